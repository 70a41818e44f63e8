// TDatabase: a connection to one catalogue directory ("QEL" in the program), belonging to a
// session. It resolves table names in its directory, opens table files with the session's
// passwords, holds a shared sharing lock on every table it opened and caches the opened tables
// until it is disconnected. Datasets attach themselves while open; disconnecting closes them.
// Usage:
//   auto* db = new TDatabase(owner); db->SetDatabaseName("QEL"); db->SetDriverName("STANDARD");
//   db->Params() = {"Path=/data/"}; db->SetConnected(true);
//   auto table = db->OpenTableFile("Material");   // MATERIAL.DB, shared, cached
#pragma once

#include <QObject>
#include <QPointer>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qel::paradox {
class ParadoxTable;
struct IndexDefinition;
} // namespace qel::paradox

namespace qel::data {

class IndexOrder;
class TDataSet;
class TSession;

class TDatabase : public QObject
{
    Q_OBJECT
public:
    explicit TDatabase(QObject* parent = nullptr);
    ~TDatabase() override;

    const std::string& DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const std::string& name);
    const std::string& SessionName() const { return m_sessionName; }
    void SetSessionName(const std::string& name);
    // "STANDARD" for Paradox tables; settable only while disconnected (throws otherwise).
    const std::string& DriverName() const { return m_driverName; }
    void SetDriverName(const std::string& name);
    // Connection parameters, one "KEY=VALUE" line each; "Path=DIR" names the directory.
    std::vector<std::string>& Params() { return m_params; }
    const std::vector<std::string>& Params() const { return m_params; }

    bool Connected() const { return m_connected; }
    // true: checks that the directory exists (throws EDatabaseError naming it otherwise).
    // false: closes every attached dataset, then drops the cached tables and their locks.
    void SetConnected(bool on);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }

    // The directory of the Path= line (the key without regard to case), with any trailing
    // '/' or '\' removed; empty when there is no such line.
    std::filesystem::path Directory() const;

    // Resolves a table name in the directory: "Material", "Material.Db" and "MATERIAL.DB" all
    // find MATERIAL.DB (".DB" is added when the name has no extension; the file is matched
    // without regard to case). Throws EDatabaseError naming the table when there is none.
    std::filesystem::path ResolveTableFile(const std::string& tableName) const;

    // Opens a table file for shared use and caches it for the connection (one instance per
    // file, also for differently spelled names). Connects first when disconnected. Takes the
    // shared sharing lock in the session's NetFileDir (the table's directory when that is
    // empty) and keeps it until disconnected; tries each session password until one fits
    // (none fitting: EDatabaseError naming the table). Failures of the file layer come back as
    // EDatabaseError with the file layer's message. Used by tables and by local SQL.
    std::shared_ptr<const paradox::ParadoxTable> OpenTableFile(const std::string& tableName);

    // The index definitions of a table this connection opened (read from its index files once;
    // they cannot change while the connection holds the table), and the order of its records
    // under one of them (built once and shared by every dataset of the connection). Tables not
    // opened through OpenTableFile are read afresh. Throw EDatabaseError.
    std::vector<paradox::IndexDefinition> IndexDefinitions(const std::shared_ptr<const paradox::ParadoxTable>& table);
    std::shared_ptr<const IndexOrder> Order(const std::shared_ptr<const paradox::ParadoxTable>& table,
                                            const paradox::IndexDefinition& def);

    // Reads a table file without caching or locking (the caller holds whatever lock it
    // needs), trying each session password until one fits.
    std::shared_ptr<const paradox::ParadoxTable> ReadTableFile(const std::filesystem::path& file) const;

    // Datasets over this connection register while open so that disconnecting closes them.
    void attachDataSet(TDataSet* dataSet);
    void detachDataSet(TDataSet* dataSet);
    int DataSetCount() const;

    TSession& session() const;

    // A connection the session made for a dataset that names a directory: it disconnects, and
    // so gives its tables and their locks up, when its last dataset closes.
    bool Temporary() const { return m_temporary; }
    void setTemporary(bool on) { m_temporary = on; }

private:
    struct OpenTable;
    OpenTable* cachedEntry(const std::shared_ptr<const paradox::ParadoxTable>& table) const;
    std::string m_databaseName;
    std::string m_sessionName = "Default";
    std::string m_driverName = "STANDARD";
    std::vector<std::string> m_params;
    bool m_connected = false;
    bool m_temporary = false;
    bool m_disconnecting = false;
    std::vector<QPointer<TDataSet>> m_dataSets;
    std::map<std::filesystem::path, std::unique_ptr<OpenTable>> m_tables; // key: resolved file
};

} // namespace qel::data
