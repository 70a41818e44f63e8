// TableHold: this program's exclusive use of a catalogue table, taken through the session's
// sharing locks (TSession::NetFileDir), so that no other program opens the table while the
// holder changes the files beside it; the index rebuild deletes old index files under one.
// Released when the object goes.
// Usage:
//   if (auto hold = TableHold::exclusive(directory, "material.db")) { ... } // else: in use elsewhere
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace qel::paradox {
class SharingLock;
}

namespace qel::data {

class TableHold
{
public:
    // The hold of the table file `name` in `directory`, found without regard to case. Nothing
    // when another program has the table open or indexes it, or the lock cannot be taken. A
    // table that does not exist needs no lock: the hold is then empty.
    static std::optional<TableHold> exclusive(const std::filesystem::path& directory, const std::string& name);

    TableHold(TableHold&&) noexcept;
    TableHold& operator=(TableHold&&) noexcept;
    ~TableHold();

    // Whether a table file was found and is held (false for a table that does not exist).
    bool holdsTable() const { return m_lock != nullptr; }

private:
    TableHold() = default;

    std::unique_ptr<paradox::SharingLock> m_lock;
};

} // namespace qel::data
