// FileBytes: pread() loops over a file descriptor; no iostreams.
#include "platform/paradox/read/FileBytes.h"

#include "platform/paradox/ParadoxError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace qel::paradox {

// Supplies file content by offset, from memory or from a descriptor, with the same contract: the
// count of bytes obtained is returned and the error goes to an int, 0 meaning none. A count below
// the request without an error means the data ended. ReadOnlyFile adds a throwing variant on top,
// which the whole-file helpers use. The memory reader captures the span, not the bytes, so the
// memory must outlive it.
ReadAt readFromMemory(std::span<const std::uint8_t> bytes)
{
    return [bytes](std::uint64_t offset, std::uint8_t* into, std::size_t count, int* error) noexcept {
        const std::size_t n = offset < bytes.size() ? std::min<std::size_t>(count, bytes.size() - offset) : 0;
        std::memcpy(into, bytes.data() + offset, n);
        *error = 0;
        return n;
    };
}

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path& file)
    : m_path(file)
{
    m_fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        // Saved at once, because later calls may overwrite errno before the message is built.
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) {
            throw ParadoxError(ReadError::MissingFile, file, "the file does not exist");
        }
        throw ParadoxError(ReadError::Io, file, std::string("cannot open the file: ") + std::strerror(err));
    }
    struct stat st
    {
    };
    // The destructor does not run for an object whose constructor throws, so both failure paths
    // from here on close the descriptor themselves.
    if (::fstat(m_fd, &st) != 0) {
        const int err = errno;
        ::close(m_fd);
        throw ParadoxError(ReadError::Io, file, std::string("cannot read the file: ") + std::strerror(err));
    }
    // Opening a directory for reading succeeds, so it has to be turned away here.
    if (!S_ISREG(st.st_mode)) {
        ::close(m_fd);
        throw ParadoxError(ReadError::Io, file, "not a regular file");
    }
    // The size as of opening; the file may change afterwards, so readers still have to handle a
    // short count.
    m_size = static_cast<std::uint64_t>(st.st_size);
}

ReadOnlyFile::~ReadOnlyFile()
{
    ::close(m_fd);
}

std::size_t ReadOnlyFile::readAt(std::uint64_t offset, std::uint8_t* into, std::size_t count, int* error) const noexcept
{
    std::size_t done = 0;
    while (done < count) {
        // pread takes its own offset and leaves the file position alone, so several threads can
        // read through one descriptor.
        const ssize_t n = ::pread(m_fd, into + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            // A signal interrupted the call before it read anything; the same request is simply
            // repeated.
            if (errno == EINTR) {
                continue;
            }
            *error = errno;
            return done;
        }
        if (n == 0) {
            break; // the file ends here (it may have shrunk since it was opened)
        }
        done += static_cast<std::size_t>(n);
    }
    *error = 0;
    // May be less than count even though error is 0. readBlocks recognises a file that shrank by
    // exactly this.
    return done;
}

std::size_t ReadOnlyFile::readAt(std::uint64_t offset, std::uint8_t* into, std::size_t count) const
{
    int error = 0;
    // Bytes read before a failure are in the buffer, but the exception drops their count.
    const std::size_t done = readAt(offset, into, count, &error);
    if (error != 0) {
        throwReadError(error);
    }
    return done;
}

void ReadOnlyFile::throwReadError(int error) const
{
    throw ParadoxError(ReadError::Io, m_path, std::string("cannot read the file: ") + std::strerror(error));
}

namespace {

// Reads at most maxBytes of the file into a container of the caller's type.
template <typename Buffer>
Buffer readInto(const std::filesystem::path& file, std::uint64_t maxBytes, std::uint64_t* fileSize)
{
    const ReadOnlyFile in(file);
    if (fileSize) {
        *fileSize = in.size();
    }
    Buffer bytes;
    // With maxBytes 2048, a 10000-byte file yields its first 2048 bytes while fileSize still
    // reports 10000.
    bytes.resize(static_cast<std::size_t>(std::min(in.size(), maxBytes)));
    bytes.resize(in.readAt(0, bytes.data(), bytes.size())); // shorter when the file shrank meanwhile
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
    // The limit exceeds every possible size, so the whole file is read.
    return readInto<ByteBuffer>(file, UINT64_MAX, nullptr);
}

} // namespace qel::paradox
