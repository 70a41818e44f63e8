// TableHold: the exclusive sharing lock of one table, or none when the table is missing.
#include "platform/data/TableHold.h"

#include "platform/data/TSession.h"
#include "platform/paradox/FileLookup.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/share/SharingLock.h"

namespace qel::data {

std::optional<TableHold> TableHold::exclusive(const std::filesystem::path& directory, const std::string& name)
{
    TableHold hold;
    const auto file = paradox::findFileNoCase(directory, name);
    if (!file) {
        // A filled optional around a hold without a lock: the caller's test succeeds, while
        // holdsTable() is false.
        return hold;
    }
    try {
        hold.m_lock
            = std::make_unique<paradox::SharingLock>(paradox::SharingLock::exclusive(Session().NetFileDir(), *file));
    } catch (const paradox::ParadoxError&) {
        // Every ParadoxError while locking counts as "in use", so the caller gets no reason.
        return std::nullopt;
    }
    return hold;
}

// Defaulted here because SharingLock is incomplete in the header, and unique_ptr needs the full
// type to delete it.
TableHold::TableHold(TableHold&&) noexcept = default;
TableHold& TableHold::operator=(TableHold&&) noexcept = default;
TableHold::~TableHold() = default;

} // namespace qel::data
