// MemoFile: a Paradox .MB file read once into memory (decrypted when its table is protected),
// and the lookup of the blobs that memo, binary, formatted memo, OLE and graphic fields refer to.
// Blocks come in 4 KB units: type 2 holds one blob, type 3 up to 64 small ones in slots.
// Usage: MemoFile mb(path, std::move(bytes), key); auto data = mb.blob(offsetIndex, length);
#pragma once

#include "platform/paradox/Encryption.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace qel::paradox {

class MemoFile
{
public:
    // key: set when the table is protected; the whole file is then decrypted here.
    MemoFile(std::filesystem::path path, std::vector<std::uint8_t> bytes, std::optional<EncryptionKey> key);

    const std::filesystem::path& path() const { return m_path; }
    std::size_t size() const { return m_size; }

    // The bytes of the blob that a field's tail refers to (offsetIndex: block offset | slot index,
    // length: the length the tail states). Throws ParadoxError(Corrupt) naming the .MB when the
    // reference does not lead to a blob of that length inside the file.
    std::span<const std::uint8_t> blob(std::uint32_t offsetIndex, std::uint32_t length) const;

private:
    [[noreturn]] void fail(const std::string& message) const;

    std::filesystem::path m_path;
    std::vector<std::uint8_t> m_bytes; // padded to whole 256-byte chunks
    std::size_t m_size = 0;            // bytes the file really holds
};

} // namespace qel::paradox
