// FileBytes: one read() loop over a file descriptor; no iostreams.
#include "platform/paradox/read/FileBytes.h"

#include "platform/paradox/ParadoxError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace qel::paradox {

namespace {

// Opens the file, checks it is a regular one, and reads at most maxBytes of it into a
// container of the caller's type.
template <typename Buffer>
Buffer readInto(const std::filesystem::path& file, std::uint64_t maxBytes, std::uint64_t* fileSize)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) {
            throw ParadoxError(ReadError::MissingFile, file, "the file does not exist");
        }
        throw ParadoxError(ReadError::Io, file, std::string("cannot open the file: ") + std::strerror(err));
    }
    struct FdCloser
    {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer { fd };

    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0) {
        throw ParadoxError(ReadError::Io, file, std::string("cannot read the file: ") + std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) {
        throw ParadoxError(ReadError::Io, file, "not a regular file");
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (fileSize) {
        *fileSize = size;
    }
    Buffer bytes;
    bytes.resize(static_cast<std::size_t>(std::min(size, maxBytes)));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw ParadoxError(ReadError::Io, file, std::string("cannot read the file: ") + std::strerror(errno));
        }
        if (n == 0) {
            bytes.resize(done); // the file shrank while we read it
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return bytes;
}

} // namespace

std::vector<std::uint8_t>
readFileBytes(const std::filesystem::path& file, std::uint64_t maxBytes, std::uint64_t* fileSize)
{
    return readInto<std::vector<std::uint8_t>>(file, maxBytes, fileSize);
}

ByteBuffer readFileBuffer(const std::filesystem::path& file)
{
    return readInto<ByteBuffer>(file, UINT64_MAX, nullptr);
}

} // namespace qel::paradox
