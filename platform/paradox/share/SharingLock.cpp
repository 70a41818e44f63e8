// SharingLock: open-file-description range locks in the network control directory's lock file.
#include "platform/paradox/share/SharingLock.h"

#include "platform/paradox/AsciiCase.h"
#include "platform/paradox/ParadoxError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace qel::paradox {

namespace {

namespace fs = std::filesystem;

// FNV-1a: stable across builds and processes, which std::hash does not promise.
std::uint64_t fnv1a(const std::string& s)
{
    // Multiplication wraps modulo 2^64, which the hash relies on. Every process has to compute the
    // same value, so changing either constant would move the lock bytes and stop old and new
    // builds from conflicting.
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace

// Two spellings of one table must give one offset: /data/MATERIAL.DB and /data/material.db both
// hash the key /data/material.db. Only the directory part is resolved through symbolic links; the
// file name is merely folded.
std::int64_t SharingLock::lockOffset(const fs::path& tablePath)
{
    std::error_code ec;
    fs::path absolute = fs::absolute(tablePath, ec);
    // A failed lookup falls back to the less resolved path instead of throwing.
    if (ec) {
        absolute = tablePath;
    }
    fs::path dir = fs::weakly_canonical(absolute.parent_path(), ec);
    if (ec) {
        dir = absolute.parent_path();
    }
    const std::string key = (dir / lowerAscii(absolute.filename().string())).string();
    // Keep the range inside a positive off_t, away from its very end.
    return static_cast<std::int64_t>(fnv1a(key) >> 2);
}

fs::path SharingLock::lockFilePath(const fs::path& netDir, const fs::path& tablePath)
{
    fs::path dir = netDir;
    // Two holders conflict only if they reach the same lock file, so programs sharing a table need
    // the same netDir, or all an empty one.
    if (dir.empty()) {
        dir = fs::absolute(tablePath).parent_path();
    }
    return dir / LockFileName;
}

SharingLock SharingLock::shared(const fs::path& netDir, const fs::path& tablePath)
{
    return acquire(netDir, tablePath, false);
}

SharingLock SharingLock::exclusive(const fs::path& netDir, const fs::path& tablePath)
{
    return acquire(netDir, tablePath, true);
}

SharingLock SharingLock::acquire(const fs::path& netDir, const fs::path& tablePath, bool exclusive)
{
    const fs::path lockFile = lockFilePath(netDir, tablePath);
    // A write lock needs a descriptor open for writing and a read lock one open for reading, hence
    // O_RDWR for both. O_CLOEXEC keeps an executed child from inheriting the description and
    // holding the lock on.
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        throw ParadoxError(
            ReadError::Io, lockFile, std::string("cannot open the sharing lock file: ") + std::strerror(errno));
    }
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    // The byte may lie far past the end of the file; POSIX allows locking there, and the file does
    // not grow.
    fl.l_start = static_cast<off_t>(lockOffset(tablePath));
    fl.l_len = 1;
    fl.l_pid = 0; // required by F_OFD_SETLK
    if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        // Saved first because close may overwrite errno.
        const int err = errno;
        ::close(fd);
        if (err == EAGAIN || err == EACCES) {
            throw ParadoxError(ReadError::Locked,
                               tablePath,
                               exclusive ? "the table is in use by another program"
                                         : "the table is being indexed by another program");
        }
        throw ParadoxError(ReadError::Io, lockFile, std::string("cannot lock the table: ") + std::strerror(err));
    }
    SharingLock lock;
    lock.m_fd = fd;
    lock.m_exclusive = exclusive;
    return lock;
}

SharingLock::SharingLock(SharingLock&& other) noexcept
    : m_fd(other.m_fd)
    , m_exclusive(other.m_exclusive)
{
    // The source must forget the descriptor, or its destructor would close it and drop the lock
    // just moved.
    other.m_fd = -1;
    other.m_exclusive = false;
}

SharingLock& SharingLock::operator=(SharingLock&& other) noexcept
{
    // Without this test a self-move would release the lock it is meant to keep.
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        m_exclusive = other.m_exclusive;
        other.m_fd = -1;
        other.m_exclusive = false;
    }
    return *this;
}

SharingLock::~SharingLock()
{
    release();
}

void SharingLock::release() noexcept
{
    // The test makes a second call harmless, so the destructor can run after an early release or a
    // move.
    if (m_fd >= 0) {
        ::close(m_fd); // closing the last descriptor of the description drops its locks
        m_fd = -1;
    }
    m_exclusive = false;
}

} // namespace qel::paradox
