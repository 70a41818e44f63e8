// FileBytes: reading a whole file, or its first bytes, into memory with ParadoxError on failure.
// Usage: std::vector<std::uint8_t> bytes = readFileBytes(path);
#pragma once

#include "platform/paradox/ByteBuffer.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace qel::paradox {

// Reads at most maxBytes from the start of the file. fileSize receives the size of the whole
// file. Throws ParadoxError(MissingFile) when it does not exist, (Io) when it cannot be read.
std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& file,
                                        std::uint64_t maxBytes = UINT64_MAX,
                                        std::uint64_t* fileSize = nullptr);

// The whole file into a ByteBuffer (the reader's own copy of tables and memo files), with
// the same errors.
ByteBuffer readFileBuffer(const std::filesystem::path& file);

} // namespace qel::paradox
