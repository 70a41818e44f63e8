// MemoFile: decryption of the whole .MB and checked blob lookup in type-2 and type-3 blocks.
#include "platform/paradox/read/MemoFile.h"

#include "platform/paradox/ByteOrder.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/ParadoxFormat.h"
#include "platform/paradox/ParallelFor.h"
#include "platform/paradox/read/FileBytes.h"

#include <string>

namespace qel::paradox {

using namespace mbfile;

MemoFile::MemoFile(std::filesystem::path path, std::optional<ByteBuffer> bytes, std::optional<EncryptionKey> key)
    : m_path(std::move(path))
    , m_key(key)
    , m_given(std::move(bytes))
{
}

void MemoFile::load() const
{
    // A failed read throws out of call_once, which then runs again on the next lookup.
    std::call_once(m_loaded, [this] {
        ByteBuffer bytes = m_given ? std::move(*m_given) : readFileBuffer(m_path);
        m_given.reset();
        m_size = bytes.size();
        bytes.resize((m_size + EncryptionChunk - 1) / EncryptionChunk * EncryptionChunk, 0);
        if (m_key) {
            const std::size_t chunks = bytes.size() / EncryptionChunk;
            parallelFor(chunks, 4096, [&](std::size_t begin, std::size_t end) {
                decryptMemo(*m_key, { bytes.data() + begin * EncryptionChunk, (end - begin) * EncryptionChunk });
            });
        }
        m_bytes = std::make_shared<const ByteBuffer>(std::move(bytes));
    });
}

std::shared_ptr<const ByteBuffer> MemoFile::storage() const
{
    load();
    return m_bytes;
}

void MemoFile::fail(const std::string& message) const
{
    throw ParadoxError(ReadError::Corrupt, m_path, message);
}

std::span<const std::uint8_t> MemoFile::blob(std::uint32_t offsetIndex, std::uint32_t length) const
{
    load();
    const std::uint64_t blockStart = offsetIndex & 0xFFFFFF00u;
    const std::uint32_t index = offsetIndex & 0xFFu;
    if (blockStart == 0 || blockStart + 3 > m_size) {
        fail("a blob reference points to offset " + std::to_string(blockStart) + ", outside the memo file of "
             + std::to_string(m_size) + " bytes");
    }
    const std::uint8_t* block = m_bytes->data() + blockStart;
    const std::uint8_t type = block[0];
    const std::uint64_t units = readLe16(block + 1);
    const std::uint64_t blockEnd = std::min<std::uint64_t>(blockStart + units * MemoBlockUnit, m_size);
    if (index == SingleBlobSlot) {
        if (type != SingleBlobBlock) {
            fail("a blob reference points to block at " + std::to_string(blockStart) + " of type "
                 + std::to_string(type) + ", not a single-blob block");
        }
        if (blockStart + SingleBlobDataOffset > blockEnd) {
            fail("the blob block at " + std::to_string(blockStart) + " is cut short");
        }
        const std::uint32_t stored = readLe32(block + 3);
        if (stored != length) {
            fail("the blob at " + std::to_string(blockStart) + " holds " + std::to_string(stored)
                 + " bytes, the record says " + std::to_string(length));
        }
        if (blockStart + SingleBlobDataOffset + length > blockEnd) {
            fail("the blob at " + std::to_string(blockStart) + " runs past the end of its block");
        }
        return { block + SingleBlobDataOffset, length };
    }
    if (type != SubAllocatedBlock) {
        fail("a blob reference points to block at " + std::to_string(blockStart) + " of type " + std::to_string(type)
             + ", not a sub-allocated block");
    }
    if (index >= SlotCount || blockStart + SlotTableOffset + (index + 1) * SlotSize > m_size) {
        fail("a blob reference names slot " + std::to_string(index) + " of the block at " + std::to_string(blockStart)
             + ", which does not exist");
    }
    const std::uint8_t* slot = block + SlotTableOffset + index * SlotSize;
    const std::uint32_t dataOffset = std::uint32_t { slot[0] } * ChunkSize;
    const std::uint32_t chunks = slot[1];
    const std::uint32_t lastUsed = slot[4];
    if (chunks == 0 || lastUsed == 0 || lastUsed > ChunkSize) {
        fail("slot " + std::to_string(index) + " of the block at " + std::to_string(blockStart) + " is empty");
    }
    const std::uint32_t stored = (chunks - 1) * ChunkSize + lastUsed;
    if (stored != length) {
        fail("the blob in slot " + std::to_string(index) + " of the block at " + std::to_string(blockStart) + " holds "
             + std::to_string(stored) + " bytes, the record says " + std::to_string(length));
    }
    if (dataOffset < SlotTableOffset + SlotCount * SlotSize || blockStart + dataOffset + length > m_size
        || dataOffset + length > MemoBlockUnit) {
        fail("the blob in slot " + std::to_string(index) + " of the block at " + std::to_string(blockStart)
             + " lies outside its block");
    }
    return { block + dataOffset, length };
}

} // namespace qel::paradox
