// LocalSql: connection set-up, table registration on demand and statement execution.
#include "platform/data/LocalSql.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/EngineErrors.h"
#include "platform/data/ParadoxVirtualTable.h"
#include "platform/data/ParadoxVirtualTableCollation.h"
#include "platform/data/ParadoxVirtualTableData.h"
#include "platform/data/SqlIdentifier.h"
#include "platform/data/TDatabase.h"
#include "platform/paradox/AsciiCase.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

namespace qel::data {

namespace {

// A statement names at most a handful of tables; this bounds the prepare-and-register loop.
constexpr int maxTablesPerStatement = 64;

// While a statement of the caller is prepared only reading is allowed; set-up statements of
// our own (CREATE VIRTUAL TABLE, DROP TABLE, PRAGMA) are prepared with the flag off.
int authorize(void* self, int action, const char*, const char*, const char*, const char*)
{
    if (!*static_cast<const bool*>(self)) {
        return SQLITE_OK;
    }
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

struct StatementDeleter
{
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

} // namespace

void LocalSql::Deleter::operator()(sqlite3* db) const
{
    sqlite3_close_v2(db);
}

LocalSql::LocalSql(TableProvider provider, QObject* parent)
    : QObject(parent)
    , m_provider(std::move(provider))
{
    // Memory statistics take a global lock on every allocation; nothing here reads them. The
    // call is refused (harmlessly) once SQLite has been initialised by someone else.
    static const int memStatusOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)memStatusOff;
    sqlite3* raw = nullptr;
    // One connection per database, used from the user-interface thread only: no per-call locking.
    const int rc
        = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    m_db.reset(raw);
    if (rc != SQLITE_OK) {
        throw EDatabaseError(DbErrorKind::Sql,
                             std::string("Cannot start local SQL: ") + (raw ? sqlite3_errmsg(raw) : "out of memory"));
    }
    m_resolver = [this](const std::string& name) -> std::shared_ptr<ParadoxVirtualTableData> {
        const auto it = m_tables.find(paradox::lowerAscii(name));
        if (it == m_tables.end()) {
            throw EDatabaseError(DbErrorKind::Sql, "Table " + name + " is not registered");
        }
        return it->second;
    };
    if (registerParadoxModule(m_db.get(), &m_resolver) != SQLITE_OK || registerIntlCollation(m_db.get()) != SQLITE_OK) {
        throw EDatabaseError(DbErrorKind::Sql, std::string("Cannot start local SQL: ") + sqlite3_errmsg(m_db.get()));
    }
    exec("PRAGMA case_sensitive_like = ON");
    // Sorting a whole catalogue (ORDER BY Name over every field) is the largest job here: keep
    // the sorter in memory instead of spilling to temporary files past SQLite's small default.
    exec("PRAGMA temp_store = MEMORY");
    exec("PRAGMA cache_size = -131072");
    sqlite3_set_authorizer(m_db.get(), authorize, &m_userStatement);
}

LocalSql::~LocalSql()
{
    // Virtual tables reach m_resolver while they disconnect; close before members go.
    m_db.reset();
}

LocalSql& LocalSql::of(TDatabase& database)
{
    if (auto* existing = database.findChild<LocalSql*>(QString(), Qt::FindDirectChildrenOnly)) {
        return *existing;
    }
    TDatabase* db = &database;
    return *new LocalSql([db](const std::string& name) { return db->OpenTableFile(name); }, db);
}

void LocalSql::exec(const std::string& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(m_db.get(), sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string message = err ? err : sqlite3_errmsg(m_db.get());
        sqlite3_free(err);
        throw EDatabaseError(takeModuleFailure().value_or(DbErrorKind::Sql), message);
    }
}

void LocalSql::dropExpiredTables()
{
    const bool all = std::exchange(m_tablesLetGo, false);
    for (auto it = m_tables.begin(); it != m_tables.end();) {
        if (all || it->second->expired()) {
            const std::string name = it->second->name();
            exec("DROP TABLE temp." + quoteIdentifier(name));
            it = m_tables.erase(it);
        } else {
            ++it;
        }
    }
}

void LocalSql::registerTable(const std::string& name)
{
    if (name.empty() || name.find_first_of("/\\") != std::string::npos) {
        throw EDatabaseError(DbErrorKind::Sql, "Invalid table name: " + name);
    }
    std::shared_ptr<const paradox::ParadoxTable> table;
    try {
        table = m_provider(name);
    } catch (const EDatabaseError&) {
        throw;
    } catch (const std::exception& e) {
        throw databaseError(e);
    }
    if (!table) {
        throw EDatabaseError(DbErrorKind::MissingFile, "Table not found: " + name);
    }
    m_tables[paradox::lowerAscii(name)] = std::make_shared<ParadoxVirtualTableData>(name, table);
    try {
        exec("CREATE VIRTUAL TABLE temp." + quoteIdentifier(name) + " USING paradox");
    } catch (...) {
        m_tables.erase(paradox::lowerAscii(name));
        throw;
    }
}

LocalSqlResult LocalSql::query(const std::string& statement)
{
    takeModuleFailure(); // a failure of an earlier statement is no concern of this one
    dropExpiredTables();
    // Hold every registered table for the statement's run, so none can be let go midway.
    std::vector<std::shared_ptr<const paradox::ParadoxTable>> held;
    for (const auto& [key, data] : m_tables) {
        held.push_back(data->lock());
    }

    Statement stmt;
    std::string lastMissing;
    for (int attempt = 0;; ++attempt) {
        const char* tail = nullptr;
        stmt.reset(prepareUserStatement(statement, &tail));
        if (m_prepareStatus == SQLITE_OK) {
            if (!stmt) {
                throw EDatabaseError(DbErrorKind::Sql, "Empty statement");
            }
            if (std::any_of(tail, statement.c_str() + statement.size(), [](char c) {
                    return !std::isspace(static_cast<unsigned char>(c)) && c != ';';
                })) {
                throw EDatabaseError(DbErrorKind::Sql, "Only one statement can run at a time: " + statement);
            }
            if (!sqlite3_stmt_readonly(stmt.get())) {
                throw EDatabaseError(DbErrorKind::Sql, "Only reading statements can run: " + statement);
            }
            break;
        }
        const std::string message = sqlite3_errmsg(m_db.get());
        static const std::string noSuchTable = "no such table: ";
        if (message.rfind(noSuchTable, 0) != 0 || attempt >= maxTablesPerStatement) {
            throw EDatabaseError(takeModuleFailure().value_or(DbErrorKind::Sql),
                                 message + " in statement: " + statement);
        }
        const std::string missing = message.substr(noSuchTable.size());
        if (paradox::lowerAscii(missing) == paradox::lowerAscii(lastMissing)
            || m_tables.count(paradox::lowerAscii(missing))) {
            // Registered and still missing: the statement names it in a way we cannot serve
            // (another schema, say).
            throw EDatabaseError(takeModuleFailure().value_or(DbErrorKind::Sql),
                                 message + " in statement: " + statement);
        }
        lastMissing = missing;
        registerTable(missing);
        held.push_back(m_tables[paradox::lowerAscii(missing)]->lock());
    }
    if (auto records = queryRecords(stmt.get(), statement)) {
        return std::move(*records);
    }
    LocalSqlResult::Sources sources;
    for (const auto& [key, data] : m_tables) {
        sources.push_back(data);
    }
    return LocalSqlResult::collect(stmt.get(), statement, std::move(sources));
}

sqlite3_stmt* LocalSql::prepareUserStatement(const std::string& sql, const char** tail)
{
    sqlite3_stmt* raw = nullptr;
    m_userStatement = true;
    m_prepareStatus = sqlite3_prepare_v2(m_db.get(), sql.c_str(), static_cast<int>(sql.size()), &raw, tail);
    m_userStatement = false;
    return raw;
}

namespace {

// Where the '*' of a statement that opens with "SELECT *" followed by FROM stands; npos for
// any other opening (DISTINCT, a column list, a comment).
std::size_t selectStarAt(const std::string& s)
{
    std::size_t i = 0;
    const auto blanks = [&] {
        const std::size_t from = i;
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) {
            ++i;
        }
        return i > from;
    };
    const auto word = [&](std::string_view w) {
        if (s.size() - i < w.size() || !paradox::equalsNoCase(std::string_view(s).substr(i, w.size()), w)) {
            return false;
        }
        i += w.size();
        return true;
    };
    blanks();
    if (!word("select") || !blanks() || i >= s.size() || s[i] != '*') {
        return std::string::npos;
    }
    const std::size_t star = i++;
    // A sub-query in FROM has no row numbers of a table.
    if (!blanks() || !word("from") || !blanks() || i >= s.size() || s[i] == '(') {
        return std::string::npos;
    }
    return star;
}

bool isRowidName(const char* name)
{
    return name
        && (paradox::equalsNoCase(name, "rowid") || paradox::equalsNoCase(name, "oid")
            || paradox::equalsNoCase(name, "_rowid_"));
}

} // namespace

bool LocalSql::readsOneScan(const std::string& statement)
{
    // What would open a second cursor, keep rows aside, sort them, or group them (a grouping
    // compares each row with the one before and hands rows out through a subroutine).
    static const char* const other[] = { "OpenRead",   "OpenWrite",  "OpenEphemeral", "OpenAutoindex", "OpenDup",
                                         "OpenPseudo", "SorterOpen", "AggStep",       "AggStep1",      "AggFinal",
                                         "AggValue",   "AggInverse", "InitCoroutine", "Gosub",         "Compare" };
    Statement explain(prepareUserStatement("EXPLAIN " + statement, nullptr));
    if (m_prepareStatus != SQLITE_OK || !explain) {
        return false;
    }
    int scans = 0;
    while (sqlite3_step(explain.get()) == SQLITE_ROW) {
        const auto* op = reinterpret_cast<const char*>(sqlite3_column_text(explain.get(), 1));
        if (!op) {
            continue;
        }
        if (std::strcmp(op, "VOpen") == 0) {
            ++scans;
        } else if (std::any_of(
                       std::begin(other), std::end(other), [&](const char* o) { return std::strcmp(op, o) == 0; })) {
            return false;
        }
    }
    return scans == 1;
}

std::optional<LocalSqlResult> LocalSql::queryRecords(sqlite3_stmt* stmt, const std::string& statement)
{
    const std::size_t star = selectStarAt(statement);
    const int n = sqlite3_column_count(stmt);
    if (star == std::string::npos || n == 0) {
        return std::nullopt;
    }
    const char* tableName = sqlite3_column_table_name(stmt, 0);
    const char* schema = sqlite3_column_database_name(stmt, 0);
    if (!tableName || !schema || std::strcmp(schema, "temp") != 0) {
        return std::nullopt;
    }
    const auto it = m_tables.find(paradox::lowerAscii(tableName));
    if (it == m_tables.end() || it->second->columnCount() != n) {
        return std::nullopt;
    }
    const std::shared_ptr<ParadoxVirtualTableData>& data = it->second;
    for (int c = 0; c < n; ++c) {
        const char* columnTable = sqlite3_column_table_name(stmt, c);
        const char* origin = sqlite3_column_origin_name(stmt, c);
        const auto kind = data->kind(c);
        if (!columnTable || std::strcmp(columnTable, tableName) != 0 || !origin || isRowidName(origin)
            || (kind != ParadoxVirtualTableData::Kind::Text && kind != ParadoxVirtualTableData::Kind::Integer)) {
            return std::nullopt;
        }
    }
    const std::string rowids = statement.substr(0, star) + "rowid" + statement.substr(star + 1);
    if (!readsOneScan(statement) || !readsOneScan(rowids)) {
        return std::nullopt;
    }
    Statement rowStmt(prepareUserStatement(rowids, nullptr));
    if (m_prepareStatus != SQLITE_OK || !rowStmt || sqlite3_column_count(rowStmt.get()) != 1) {
        return std::nullopt;
    }
    LocalSqlResult::RecordRows records;
    records.data = data;
    records.table = data->lock();
    if (!records.table) {
        return std::nullopt;
    }
    try {
        // A statement that reads the memos fails on a memo file that is missing or cut short, as
        // the cells SQLite steps through would; the memos themselves are read when shown.
        data->checkMemoColumns(*records.table);
    } catch (const std::exception& e) {
        throw EDatabaseError(kindOf(e, DbErrorKind::Sql), std::string(e.what()) + " in statement: " + statement);
    }
    const auto recordCount = static_cast<sqlite3_int64>(data->rowCount());
    for (;;) {
        const int rc = sqlite3_step(rowStmt.get());
        if (rc == SQLITE_DONE) {
            break;
        }
        if (rc != SQLITE_ROW) {
            throw EDatabaseError(takeModuleFailure().value_or(DbErrorKind::Sql),
                                 std::string(sqlite3_errmsg(m_db.get())) + " in statement: " + statement);
        }
        const sqlite3_int64 record = sqlite3_column_int64(rowStmt.get(), 0);
        if (record < 0 || record >= recordCount) {
            return std::nullopt; // not a record of the table: let SQLite give the cells
        }
        records.rows.push_back(static_cast<std::uint32_t>(record));
    }
    return LocalSqlResult::overRecords(stmt, std::move(records), data->lastScanColumns());
}

} // namespace qel::data
