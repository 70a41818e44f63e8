// TSession: passwords, network control directory and the session's connections.
#include "platform/data/TSession.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TDatabase.h"
#include "platform/paradox/AsciiCase.h"

#include <algorithm>
#include <filesystem>

namespace qel::data {

namespace {

bool looksLikePath(const std::string& name)
{
    return name.find('/') != std::string::npos || name.find('\\') != std::string::npos;
}

} // namespace

TSession::TSession() = default;

TSession::~TSession()
{
    // Connections made for a path die with the session; they must not call back into it.
    for (auto& [path, db] : m_pathDatabases) {
        unregisterDatabase(db.get());
    }
    m_pathDatabases.clear();
}

void TSession::AddPassword(const std::string& password)
{
    if (password.empty() || std::find(m_passwords.begin(), m_passwords.end(), password) != m_passwords.end()) {
        return;
    }
    m_passwords.push_back(password);
}

void TSession::RemoveAllPasswords()
{
    // Overwrite before releasing so the secret does not linger in freed memory.
    for (auto& p : m_passwords) {
        std::fill(p.begin(), p.end(), '\0');
    }
    m_passwords.clear();
}

TDatabase* TSession::FindDatabase(const std::string& name) const
{
    for (const auto& db : m_databases) {
        if (db && !db->DatabaseName().empty() && paradox::equalsNoCase(db->DatabaseName(), name)) {
            return db.data();
        }
    }
    return nullptr;
}

TDatabase* TSession::databaseFor(const std::string& databaseName)
{
    if (TDatabase* db = FindDatabase(databaseName)) {
        return db;
    }
    std::error_code ec;
    if (looksLikePath(databaseName) || std::filesystem::is_directory(databaseName, ec)) {
        auto& slot = m_pathDatabases[databaseName];
        if (!slot) {
            slot = std::make_unique<TDatabase>();
            slot->Params() = { "Path=" + databaseName };
            slot->setTemporary(true);
        }
        return slot.get();
    }
    if (databaseName.empty()) {
        throw EDatabaseError(DbErrorKind::Invalid, "No database name given");
    }
    throw EDatabaseError(DbErrorKind::UnknownDatabase, "Unknown database: " + databaseName);
}

void TSession::registerDatabase(TDatabase* db)
{
    m_databases.emplace_back(db);
}

void TSession::unregisterDatabase(TDatabase* db)
{
    std::erase_if(m_databases, [db](const QPointer<TDatabase>& p) { return p.isNull() || p.data() == db; });
}

TSession& Session()
{
    // Never destroyed: connections and datasets owned by forms may outlive static destruction.
    static TSession* session = new TSession;
    return *session;
}

} // namespace qel::data
