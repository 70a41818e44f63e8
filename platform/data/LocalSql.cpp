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
    for (auto it = m_tables.begin(); it != m_tables.end();) {
        if (it->second->expired()) {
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
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        m_userStatement = true;
        const int rc
            = sqlite3_prepare_v2(m_db.get(), statement.c_str(), static_cast<int>(statement.size()), &raw, &tail);
        m_userStatement = false;
        stmt.reset(raw);
        if (rc == SQLITE_OK) {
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
    LocalSqlResult::Sources sources;
    for (const auto& [key, data] : m_tables) {
        sources.push_back(data);
    }
    return LocalSqlResult::collect(stmt.get(), statement, std::move(sources));
}

} // namespace qel::data
