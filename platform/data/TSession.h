// TSession: the database session: the table passwords, the network control directory and the
// databases (connections) that belong to it. The program uses the one default session,
// reached through Session().
// Passwords are kept in memory only; nothing here logs, prints or stores them.
// Usage: Session().AddPassword(pw); Session().SetNetFileDir(dir); Session().FindDatabase("QEL");
#pragma once

#include <QPointer>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qel::data {

class TDatabase;

class TSession
{
public:
    TSession();
    ~TSession();
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    // "Default" for the default session.
    const std::string& SessionName() const { return m_name; }

    // Adds a table password; an empty or repeated one is ignored.
    void AddPassword(const std::string& password);
    void RemoveAllPasswords();
    // The passwords in the order added; for the engine's use when it opens a table.
    const std::vector<std::string>& passwords() const { return m_passwords; }

    // Network control directory holding the sharing lock file; empty means each table's own
    // directory.
    const std::string& NetFileDir() const { return m_netFileDir; }
    void SetNetFileDir(const std::string& dir) { m_netFileDir = dir; }

    // The connection with this database name (without regard to case), or nullptr.
    TDatabase* FindDatabase(const std::string& name) const;

    // The database a dataset names: a connection by name, or else, when the name is a
    // directory path, a connection of the session's own over that directory (made on first
    // use and kept). Throws EDatabaseError when neither applies.
    TDatabase* databaseFor(const std::string& databaseName);

    // Called by TDatabase on construction and destruction.
    void registerDatabase(TDatabase* db);
    void unregisterDatabase(TDatabase* db);

private:
    std::string m_name = "Default";
    std::vector<std::string> m_passwords;
    std::string m_netFileDir;
    std::vector<QPointer<TDatabase>> m_databases;
    std::map<std::string, std::unique_ptr<TDatabase>> m_pathDatabases; // key: directory as given
};

// The default session.
TSession& Session();

} // namespace qel::data
