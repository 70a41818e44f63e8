// SharingLock: the sharing lock that keeps several processes from indexing a table that
// another one has open. Every table takes a one-byte POSIX range lock in one lock file
// ("QEL-SHARE.LCK") in the network control directory, at an offset derived from the table's
// canonical path: a shared lock while it is open, an exclusive one while an index is added.
// Locks are open-file-description locks (F_OFD_SETLK) so they conflict within one process
// too, and a request never waits: a conflict throws ParadoxError(Locked) at once.
// Usage:
//   auto hold = SharingLock::shared(netDir, "/data/MATERIAL.DB");    // while the table is open
//   auto excl = SharingLock::exclusive(netDir, "/data/MATERIAL.DB"); // while adding an index
#pragma once

#include <cstdint>
#include <filesystem>

namespace qel::paradox {

class SharingLock
{
public:
    // The name of the lock file in the network control directory (never one of the engine
    // files of other programs).
    static constexpr const char* LockFileName = "QEL-SHARE.LCK";

    // Takes a shared lock on the table. netDir: the network control directory; when empty,
    // the table's own directory. Throws ParadoxError(Locked, tablePath) when another holder has
    // the table for indexing, ParadoxError(Io, lockFile) when the lock file cannot be used.
    static SharingLock shared(const std::filesystem::path& netDir, const std::filesystem::path& tablePath);
    // Takes the exclusive lock. Throws ParadoxError(Locked, tablePath) when anyone else holds
    // the table, shared or exclusive; ParadoxError(Io, lockFile) as above.
    static SharingLock exclusive(const std::filesystem::path& netDir, const std::filesystem::path& tablePath);

    // The byte offset that stands for a table in the lock file: a stable 64-bit hash of the
    // canonical path, whose file name is folded to lower case because table names are matched
    // without regard to case. Collisions only make the locking coarser.
    static std::int64_t lockOffset(const std::filesystem::path& tablePath);
    // The lock file used for a table: netDir/QEL-SHARE.LCK, or beside the table.
    static std::filesystem::path lockFilePath(const std::filesystem::path& netDir,
                                              const std::filesystem::path& tablePath);

    SharingLock() = default; // holds nothing
    SharingLock(SharingLock&& other) noexcept;
    SharingLock& operator=(SharingLock&& other) noexcept;
    SharingLock(const SharingLock&) = delete;
    SharingLock& operator=(const SharingLock&) = delete;
    ~SharingLock();

    bool isHeld() const { return m_fd >= 0; }
    bool isExclusive() const { return m_exclusive; }
    // Gives the lock up early; the destructor does the same.
    void release() noexcept;

private:
    static SharingLock
    acquire(const std::filesystem::path& netDir, const std::filesystem::path& tablePath, bool exclusive);

    int m_fd = -1; // own open file description of the lock file; closing it drops the lock
    bool m_exclusive = false;
};

} // namespace qel::paradox
