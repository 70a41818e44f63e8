// MemoFile: a Paradox .MB file read once into memory (decrypted when its table is protected),
// and the lookup of the blobs that memo, binary, formatted memo, OLE and graphic fields refer to.
// Blocks come in 4 KB units: type 2 holds one blob, type 3 up to 64 small ones in slots.
// The file is read and decrypted on the first blob lookup, so tables whose memos are not read
// never pay for them; lookups may run on several threads at once.
// Usage: MemoFile mb(path, std::nullopt, key); auto data = mb.blob(offsetIndex, length);
#pragma once

#include "platform/paradox/ByteBuffer.h"
#include "platform/paradox/cipher/Encryption.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace qel::paradox {

class MemoFile
{
public:
    // bytes: the file's contents, or nullopt to read them from path when first needed.
    // key: set when the table is protected; the whole file is then decrypted on first use.
    MemoFile(std::filesystem::path path, std::optional<ByteBuffer> bytes, std::optional<EncryptionKey> key);

    const std::filesystem::path& path() const { return m_path; }

    // The bytes of the blob that a field's tail refers to (offsetIndex: block offset | slot index,
    // length: the length the tail states). Throws ParadoxError(Corrupt) naming the .MB when the
    // reference does not lead to a blob of that length inside the file, (Io) when it cannot be read.
    std::span<const std::uint8_t> blob(std::uint32_t offsetIndex, std::uint32_t length) const;

    // Keeps the bytes blob() points into alive, also after this object is gone (the file is
    // read when it has not been yet).
    std::shared_ptr<const ByteBuffer> storage() const;

private:
    [[noreturn]] void fail(const std::string& message) const;
    void load() const;

    std::filesystem::path m_path;
    std::optional<EncryptionKey> m_key;
    mutable std::once_flag m_loaded;
    mutable std::optional<ByteBuffer> m_given; // bytes handed in, until loaded
    mutable std::shared_ptr<const ByteBuffer> m_bytes; // padded to whole 256-byte chunks
    mutable std::size_t m_size = 0; // bytes the file really holds
};

} // namespace qel::paradox
