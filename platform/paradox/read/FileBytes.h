// FileBytes: reading a whole file, its first bytes, or any range of it, with ParadoxError on failure.
// Usage: std::vector<std::uint8_t> bytes = readFileBytes(path);
#pragma once

#include "platform/paradox/ByteBuffer.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

namespace qel::paradox {

// Reads up to count bytes at offset into `into`; returns how many there were (fewer only where
// the source ends) and sets *error to an errno value (0 when all went well). May be called from
// several threads at once; never throws.
using ReadAt = std::function<std::size_t(std::uint64_t offset, std::uint8_t* into, std::size_t count, int* error)>;

// ReadAt over bytes in memory, which must outlive it.
ReadAt readFromMemory(std::span<const std::uint8_t> bytes);

// A regular file open for reading at any offset (pread), from any number of threads at once.
// Opening throws ParadoxError(MissingFile) when it does not exist, (Io) when it cannot be
// opened or is no regular file.
class ReadOnlyFile
{
public:
    explicit ReadOnlyFile(const std::filesystem::path& file);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::uint64_t size() const { return m_size; } // when it was opened

    // Reads up to count bytes at offset; returns how many there were (fewer only where the
    // file ends). The first form throws ParadoxError(Io); the second sets *error to errno (0
    // when all went well), for worker threads that must not throw.
    std::size_t readAt(std::uint64_t offset, std::uint8_t* into, std::size_t count) const;
    std::size_t readAt(std::uint64_t offset, std::uint8_t* into, std::size_t count, int* error) const noexcept;
    [[noreturn]] void throwReadError(int error) const;

private:
    std::filesystem::path m_path;
    int m_fd = -1;
    std::uint64_t m_size = 0;
};

// Reads at most maxBytes from the start of the file. fileSize receives the size of the whole
// file. Throws ParadoxError(MissingFile) when it does not exist, (Io) when it cannot be read.
std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& file,
                                        std::uint64_t maxBytes = UINT64_MAX,
                                        std::uint64_t* fileSize = nullptr);

// The whole file into a ByteBuffer (the reader's own copy of tables and memo files), with
// the same errors.
ByteBuffer readFileBuffer(const std::filesystem::path& file);

} // namespace qel::paradox
