// TDatabase: directory, table-file resolution, shared opening and the connection's cache.
#include "platform/data/TDatabase.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/EngineErrors.h"
#include "platform/data/IndexOrder.h"
#include "platform/data/LocalSql.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TSession.h"
#include "platform/paradox/AsciiCase.h"
#include "platform/paradox/FileLookup.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/index/IndexCatalog.h"
#include "platform/paradox/read/ParadoxTable.h"
#include "platform/paradox/share/SharingLock.h"

#include <algorithm>
#include <system_error>

namespace qel::data {

namespace fs = std::filesystem;

namespace {

} // namespace

// One cached table file with the data derived from it. Members are destroyed in reverse order, so
// the orders and the table reference go before the lock declared first. A caller may still hold
// the table pointer after the entry is dropped, but the entry's lock no longer covers it then.
struct TDatabase::OpenTable
{
    paradox::SharingLock lock; // shared while the connection holds the table
    std::shared_ptr<const paradox::ParadoxTable> table;
    // Unset means the index files have not been read yet, which differs from a table read and
    // found to have no indexes.
    std::optional<std::vector<paradox::IndexDefinition>> definitions;
    std::map<std::string, std::shared_ptr<const IndexOrder>> orders; // by orderKey()
};

namespace {

// Builds the cache key from everything that shapes an order. A case-insensitive ascending index
// ByName over fields 2 and 5 gives "ByName", the separator byte, then "2,5,ia". The comma after
// each number keeps fields 1 and 2 ("1,2,") apart from field 12 ("12,").
std::string orderKey(const paradox::IndexDefinition& def)
{
    std::string key = def.name + '\x1f';
    for (int f : def.fields) {
        key += std::to_string(f) + ',';
    }
    key += def.caseInsensitive ? 'i' : 's';
    key += def.descending ? 'd' : 'a';
    return key;
}

} // namespace

TDatabase::TDatabase(QObject* parent)
    : QObject(parent)
{
    // The session finds connections by name and passes over unnamed ones, so a lookup succeeds
    // only once SetDatabaseName has been called.
    Session().registerDatabase(this);
}

TDatabase::~TDatabase()
{
    try {
        SetConnected(false);
    } catch (...) {
        // Closing datasets during destruction must not throw out of a destructor.
    }
    Session().unregisterDatabase(this);
}

TSession& TDatabase::session() const
{
    return Session();
}

void TDatabase::SetDatabaseName(const std::string& name)
{
    // The name is what the session looks connections up by, so it stays fixed while connected;
    // even setting the same name again throws.
    if (m_connected) {
        throw EDatabaseError(DbErrorKind::TableBusy,
                             m_databaseName + ": Cannot change the name of a connected database");
    }
    m_databaseName = name;
}

void TDatabase::SetSessionName(const std::string& name)
{
    if (m_connected) {
        throw EDatabaseError(DbErrorKind::TableBusy,
                             m_databaseName + ": Cannot change the session of a connected database");
    }
    m_sessionName = name;
}

void TDatabase::SetDriverName(const std::string& name)
{
    if (m_connected) {
        throw EDatabaseError(DbErrorKind::TableBusy,
                             m_databaseName + ": Cannot change the driver of a connected database");
    }
    m_driverName = name;
}

// The first line whose key is "path" wins, and lines without '=' are passed over. " Path =/data/"
// gives "/data": blanks around the key are trimmed, while blanks in the value are kept.
fs::path TDatabase::Directory() const
{
    for (const auto& line : m_params) {
        auto eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        std::string key = line.substr(0, eq);
        // A key of blanks only is emptied here. The next line then finds npos, and npos + 1 wraps
        // to 0, which is a valid erase position.
        key.erase(0, key.find_first_not_of(" \t"));
        key.erase(key.find_last_not_of(" \t") + 1);
        if (paradox::lowerAscii(key) != "path") {
            continue;
        }
        std::string dir = line.substr(eq + 1);
        // The size check keeps a lone "/" as the root directory instead of reducing it to an empty
        // path.
        while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) {
            dir.pop_back();
        }
        return fs::path(dir);
    }
    return {};
}

void TDatabase::SetConnected(bool on)
{
    if (on == m_connected) {
        return;
    }
    if (on) {
        const fs::path dir = Directory();
        std::error_code ec;
        // The error_code overload reports an unreadable path as false instead of throwing, so it
        // ends in the same EDatabaseError as a missing directory. No table is opened at this
        // point.
        if (dir.empty() || !fs::is_directory(dir, ec)) {
            throw EDatabaseError(DbErrorKind::MissingFile,
                                 (m_databaseName.empty() ? std::string("Database") : m_databaseName)
                                     + ": directory not found: " + dir.string());
        }
        m_connected = true;
        return;
    }
    // Close the datasets first (they may still read their tables), then drop the tables.
    m_disconnecting = true;
    // Iterates over a copy because closing a dataset calls detachDataSet, which erases from
    // m_dataSets. The copied QPointers turn null if closing one dataset destroys another.
    // m_disconnecting stops the last detach on a temporary connection from entering this method
    // again.
    auto dataSets = m_dataSets;
    for (const auto& ds : dataSets) {
        if (ds) {
            ds->Close();
        }
    }
    m_dataSets.clear();
    m_tables.clear();
    // Results of local SQL may still hold tables; its next statement must not read them.
    if (auto* sql = findChild<LocalSql*>(QString(), Qt::FindDirectChildrenOnly)) {
        sql->tablesLetGo();
    }
    m_connected = false;
    m_disconnecting = false;
}

fs::path TDatabase::ResolveTableFile(const std::string& tableName) const
{
    if (tableName.empty()) {
        throw EDatabaseError(DbErrorKind::Invalid, "No table name given");
    }
    std::string file = tableName;
    // "Material" becomes "Material.DB", while a name that already has an extension is searched for
    // as given.
    if (fs::path(file).extension().empty()) {
        file += ".DB";
    }
    const fs::path dir = Directory();
    std::optional<fs::path> found;
    try {
        found = paradox::findFileNoCase(dir, file);
    } catch (const std::exception& e) {
        throw databaseError(e, tableName + ": ");
    }
    if (!found) {
        throw EDatabaseError(DbErrorKind::MissingFile, "Table does not exist: " + (dir / file).string());
    }
    return *found;
}

std::shared_ptr<const paradox::ParadoxTable> TDatabase::OpenTableFile(const std::string& tableName)
{
    SetConnected(true);
    const fs::path file = ResolveTableFile(tableName);
    std::error_code ec;
    // The canonical path is the cache key, so different spellings or symbolic links that lead to
    // one file share an entry and its lock. If it cannot be computed, the resolved path serves as
    // the key.
    fs::path key = fs::weakly_canonical(file, ec);
    if (ec) {
        key = file;
    }
    if (auto it = m_tables.find(key); it != m_tables.end()) {
        return it->second->table;
    }
    // The entry joins m_tables only after both locking and reading succeed. On an exception it is
    // destroyed here, so no half-open table stays cached and the next call starts afresh.
    auto entry = std::make_unique<OpenTable>();
    try {
        // The lock comes first, so a table that another process is indexing fails at once.
        entry->lock = paradox::SharingLock::shared(session().NetFileDir(), key);
        entry->table = ReadTableFile(key);
    } catch (const paradox::ParadoxError& e) {
        throw databaseError(e);
    }
    auto table = entry->table;
    m_tables.emplace(key, std::move(entry));
    return table;
}

std::shared_ptr<const paradox::ParadoxTable> TDatabase::ReadTableFile(const fs::path& file) const
{
    std::vector<std::string> candidates = session().passwords();
    // With no session passwords, one blank candidate makes the loop run once and keeps
    // candidates[0] valid.
    if (candidates.empty()) {
        candidates.emplace_back();
    }
    try {
        for (std::size_t i = 0;; ++i) {
            try {
                return paradox::ParadoxTable::open(file, candidates[i]);
            } catch (const paradox::ParadoxError& e) {
                // Only a wrong password moves on to the next candidate; other failures leave at
                // once. With two passwords, a mismatch at i = 0 retries, and one at i = 1 rethrows
                // because i + 1 equals 2. The loop therefore needs no end condition.
                if (e.kind() != paradox::ReadError::WrongPassword || i + 1 == candidates.size()) {
                    throw;
                }
            }
        }
    } catch (const paradox::ParadoxError& e) {
        throw databaseError(e);
    }
}

// Matches by pointer identity, not by path. A table from ReadTableFile, or one kept from before a
// disconnect, yields null, and the callers then compute their result without storing it. The
// returned pointer is valid until the connection drops its tables.
TDatabase::OpenTable* TDatabase::cachedEntry(const std::shared_ptr<const paradox::ParadoxTable>& table) const
{
    for (const auto& [path, entry] : m_tables) {
        if (entry->table == table) {
            return entry.get();
        }
    }
    return nullptr;
}

std::vector<paradox::IndexDefinition>
TDatabase::IndexDefinitions(const std::shared_ptr<const paradox::ParadoxTable>& table)
{
    OpenTable* entry = cachedEntry(table);
    if (entry && entry->definitions) {
        return *entry->definitions;
    }
    std::vector<paradox::IndexDefinition> defs;
    try {
        defs = paradox::readIndexDefinitions(table->path(), table->header());
    } catch (const paradox::ParadoxError& e) {
        throw databaseError(e);
    }
    // Stored only after a successful read, so a failed one is tried again on the next call.
    if (entry) {
        entry->definitions = defs;
    }
    return defs;
}

std::shared_ptr<const IndexOrder> TDatabase::Order(const std::shared_ptr<const paradox::ParadoxTable>& table,
                                                   const paradox::IndexDefinition& def)
{
    OpenTable* entry = cachedEntry(table);
    const std::string key = orderKey(def);
    if (entry) {
        if (auto it = entry->orders.find(key); it != entry->orders.end()) {
            return it->second;
        }
    }
    // Built before anything is stored, so an exception leaves the cache as it was. Datasets share
    // ownership of the order and can keep using it after the entry is gone.
    auto order = std::make_shared<const IndexOrder>(table, def);
    if (entry) {
        entry->orders.emplace(key, order);
    }
    return order;
}

void TDatabase::attachDataSet(TDataSet* dataSet)
{
    // Attaching twice keeps a single entry, so one detach is enough to remove the dataset.
    if (std::find(m_dataSets.begin(), m_dataSets.end(), dataSet) == m_dataSets.end()) {
        m_dataSets.emplace_back(dataSet);
    }
}

void TDatabase::detachDataSet(TDataSet* dataSet)
{
    // Also sweeps out pointers to datasets destroyed without detaching; otherwise they would keep
    // the list from becoming empty and a temporary connection from disconnecting.
    std::erase_if(m_dataSets, [dataSet](const QPointer<TDataSet>& p) { return p.isNull() || p.data() == dataSet; });
    if (m_temporary && !m_disconnecting && m_dataSets.empty()) {
        SetConnected(false);
    }
}

int TDatabase::DataSetCount() const
{
    // Destroyed datasets leave null pointers until the next detach, so the size of the list could
    // be too high.
    return static_cast<int>(
        std::count_if(m_dataSets.begin(), m_dataSets.end(), [](const auto& p) { return !p.isNull(); }));
}

} // namespace qel::data
