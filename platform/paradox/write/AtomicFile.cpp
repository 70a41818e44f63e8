// AtomicFile: temporary file, fsync, rename.
#include "platform/paradox/write/AtomicFile.h"

#include "platform/paradox/ParadoxError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace qel::paradox {

namespace {

std::string systemError(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

void writeFileAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> bytes)
{
    // Appending to the full path keeps the temporary file in the target's directory, and so on one
    // file system, which rename requires. For process 1234, MATERIAL.DB becomes
    // MATERIAL.DB.tmp-1234.
    std::filesystem::path temp = file;
    temp += ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw ParadoxError(ReadError::Io, file, systemError("cannot create the file"));
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may accept only part of the data, so each pass resumes at the first unwritten
        // byte.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // The text is built before close and unlink, which may change errno.
            const std::string message = systemError("cannot write the file");
            ::close(fd);
            ::unlink(temp.c_str());
            throw ParadoxError(ReadError::Io, file, message);
        }
        done += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on incomplete contents.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const std::string message = systemError("cannot write the file");
        ::unlink(temp.c_str());
        throw ParadoxError(ReadError::Io, file, message);
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const std::string message = systemError("cannot rename the finished file into place");
        ::unlink(temp.c_str());
        throw ParadoxError(ReadError::Io, file, message);
    }
}

} // namespace qel::paradox
