// MemoFile: a Paradox .MB file, read (and decrypted when its table is protected) a 4 KB unit at
// a time as blobs are asked for, and the lookup of the blobs that memo, binary, formatted memo,
// OLE and graphic fields refer to.
// Blocks come in 4 KB units: type 2 holds one blob, type 3 up to 64 small ones in slots.
// The file is opened on the first blob lookup, so tables whose memos are not read never pay for
// them; each unit is read once and stays in memory, at a fixed place, so the views blob() hands
// out stay valid while storage() is held. Once a good part of the file has been asked for (a
// scan of a whole memo column), the rest is read in one parallel pass. Lookups may run on
// several threads at once.
// Usage: MemoFile mb(path, std::nullopt, key); auto data = mb.blob(offsetIndex, length);
#pragma once

#include "platform/paradox/ByteBuffer.h"
#include "platform/paradox/cipher/Encryption.h"
#include "platform/paradox/read/FileBytes.h"

#include <atomic>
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
    // key: set when the table is protected; the units read are then decrypted.
    MemoFile(std::filesystem::path path, std::optional<ByteBuffer> bytes, std::optional<EncryptionKey> key);
    ~MemoFile();

    const std::filesystem::path& path() const { return m_path; }

    // The bytes of the blob that a field's tail refers to (offsetIndex: block offset | slot index,
    // length: the length the tail states). Throws ParadoxError(Corrupt) naming the .MB when the
    // reference does not lead to a blob of that length inside the file, (Io) when it cannot be read.
    std::span<const std::uint8_t> blob(std::uint32_t offsetIndex, std::uint32_t length) const;

    // Checks, without reading the file's blocks, that a reference leads inside the file: blob()
    // of a reference that passes can still find a damaged block, but never a file cut short.
    // Throws as blob() does.
    void checkReference(std::uint32_t offsetIndex, std::uint32_t length) const;

    // Keeps the bytes blob() points into alive, also after this object is gone (the file is
    // opened when it has not been yet).
    std::shared_ptr<const ByteBuffer> storage() const;

private:
    [[noreturn]] void fail(const std::string& message) const;
    void open() const;
    // Makes bytes [begin, end) of the file (clipped to it) readable in m_bytes.
    void need(std::uint64_t begin, std::uint64_t end) const;
    // Reads and decrypts units [first, last) that are not read yet; m_fill is held.
    void fillUnits(std::size_t first, std::size_t last) const;
    void fillRun(std::size_t first, std::size_t last, int* error) const noexcept;
    [[noreturn]] void throwReadError(int error) const;

    std::filesystem::path m_path;
    std::optional<TableCipher> m_cipher;
    mutable std::once_flag m_opened;
    mutable std::optional<ByteBuffer> m_given; // bytes handed in
    mutable std::unique_ptr<ReadOnlyFile> m_file; // or the file they come from
    mutable ReadAt m_read;
    mutable std::shared_ptr<ByteBuffer> m_bytes; // whole units; only the units read are filled
    mutable std::unique_ptr<std::atomic<bool>[]> m_ready; // per unit: read and decrypted
    mutable std::size_t m_units = 0;
    mutable std::size_t m_size = 0; // bytes the file really holds
    mutable std::mutex m_fill; // one filler at a time
    mutable std::size_t m_filled = 0; // units read, under m_fill
    mutable bool m_whole = false; // the pass over the whole file was made
};

} // namespace qel::paradox
