// LocalSql: the local SQL engine of one database connection: an in-memory SQLite connection in
// which every Paradox table a statement names appears as a virtual table of the "paradox"
// module (ParadoxVirtualTable), named as the statement names it ("Material", "MatSupp").
// Tables are registered on first use: a statement is prepared, and while SQLite answers
// "no such table: X", X is fetched from the table provider, registered as temp."X" and the
// statement prepared again. This needs no parsing of FROM or JOIN clauses, so sub-queries,
// aliases and joins of any shape work. A registered table whose records the database has let
// go (disconnect) is dropped and fetched again on the next statement.
// A "SELECT *" of one table whose rows come straight from one scan of it (no sorter, join or
// grouping) runs as "SELECT rowid" with the rest of the statement unchanged, and the result
// reads the rows' cells from the table's records when asked (LocalSqlResult::overRecords): the
// same rows in the same order, without SQLite stepping every cell of a whole catalogue.
// LIKE tells capitals from small letters (PRAGMA case_sensitive_like), as the catalogue's
// statements expect. Only reading statements run: anything else is refused before it runs.
// Usage:
//   LocalSql& sql = LocalSql::of(database);
//   LocalSqlResult rows = sql.query("SELECT * FROM Material ORDER BY Name");
#pragma once

#include "platform/data/LocalSqlResult.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;

namespace qel::paradox {
class ParadoxTable;
}

namespace qel::data {

class ParadoxVirtualTableData;
class TDatabase;

class LocalSql : public QObject
{
    Q_OBJECT
public:
    // Gives the table a statement names ("Material"); throws (EDatabaseError) when there is none.
    using TableProvider = std::function<std::shared_ptr<const paradox::ParadoxTable>(const std::string& name)>;

    explicit LocalSql(TableProvider provider, QObject* parent = nullptr);
    ~LocalSql() override;

    // The engine of a database connection, made on first use as a child of the database and
    // reading its tables through TDatabase::OpenTableFile.
    static LocalSql& of(TDatabase& database);

    // Runs one reading statement and returns all its rows. Throws EDatabaseError with SQLite's
    // message (or the table provider's) when the statement cannot run; a table name holding a
    // path separator is refused.
    LocalSqlResult query(const std::string& statement);

    // Number of tables currently registered; for tests.
    int registeredTableCount() const { return static_cast<int>(m_tables.size()); }

    // The database has let its tables go: the next statement fetches every table afresh, also
    // those that results still hold.
    void tablesLetGo() { m_tablesLetGo = true; }

private:
    struct Deleter
    {
        void operator()(sqlite3* db) const;
    };

    void dropExpiredTables();
    void registerTable(const std::string& name);
    void exec(const std::string& sql);
    sqlite3_stmt* prepareUserStatement(const std::string& sql, const char** tail);
    // The statement's rows as records of its one table, when it is a plain "SELECT *" of one
    // scan; nullopt otherwise.
    std::optional<LocalSqlResult> queryRecords(sqlite3_stmt* stmt, const std::string& statement);
    // Whether the statement reads nothing but one scan of one table, in that scan's order.
    bool readsOneScan(const std::string& statement);

    TableProvider m_provider;
    std::unique_ptr<sqlite3, Deleter> m_db;
    std::map<std::string, std::shared_ptr<ParadoxVirtualTableData>> m_tables; // key: name in lower case
    std::function<std::shared_ptr<ParadoxVirtualTableData>(const std::string&)> m_resolver;
    bool m_userStatement = false; // the authorizer restricts what is being prepared
    bool m_tablesLetGo = false;
    int m_prepareStatus = 0; // of the latest prepareUserStatement
};

} // namespace qel::data
