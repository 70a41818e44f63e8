// MemoWriter: .MB layout (header block, type-3 sub-allocated blocks, type-2 single blocks).
#include "platform/paradox/write/MemoWriter.h"

#include "platform/paradox/ByteOrder.h"
#include "platform/paradox/ParadoxFormat.h"
#include "platform/paradox/cipher/Encryption.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace qel::paradox {

using namespace mbfile;

namespace {

// Data of a type-3 block starts on the first chunk after the slot table (0x150).
constexpr std::uint32_t FirstDataChunk = (SlotTableOffset + SlotCount * SlotSize + ChunkSize - 1) / ChunkSize;
// A block has 256 chunks and data starts at chunk 21, which leaves 235 chunks for values; a chunk
// number therefore fits the slot's single byte.
constexpr std::uint32_t ChunksPerBlock = MemoBlockUnit / ChunkSize;

// Bytes 3..0x2F of the header block as every .MB file written by Paradox 7 carries them.
constexpr std::uint8_t HeaderConstants[]
    = { 0x01, 0x00, 0x82, 0x73, 0x02, 0x00, 0x29, 0x00, 0x00, 0x10, 0x00, 0x10, 0x00, 0x10, 0x40,
        0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xa1, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00 };
static_assert(sizeof(HeaderConstants) == 0x2D);

} // namespace

// The header occupies the first unit, so no later block can have offset 0. That is what lets
// m_subBlockOffset use 0 for "no block yet".
MemoWriter::MemoWriter()
    : m_file(MemoBlockUnit, 0)
{
    m_file[0] = HeaderBlock;
    putLe16(&m_file[1], 1);
    std::memcpy(&m_file[3], HeaderConstants, sizeof(HeaderConstants));
}

BlobTail MemoWriter::add(std::span<const std::uint8_t> value)
{
    if (value.empty()) {
        throw std::invalid_argument("an empty blob needs no memo block");
    }
    ++m_blobCount;
    ++m_modNumber;
    // The 16-bit counter skips 0 when it wraps after 65535, because a tail with mod number 0 is
    // what a value held wholly in its record gets.
    if (m_modNumber == 0) {
        m_modNumber = 1;
    }
    BlobTail tail;
    tail.length = static_cast<std::uint32_t>(value.size());
    tail.modNumber = m_modNumber;

    if (value.size() <= SubAllocatedLimit) {
        const auto chunks = static_cast<std::uint32_t>((value.size() + ChunkSize - 1) / ChunkSize);
        // Opens a new block when there is none, its slots are used up or the chunks left are too
        // few. Two 2048-byte values need 128 chunks each: the first ends at 149, and 149 + 128
        // exceeds 256, so the second starts a new block. Earlier blocks are not revisited.
        if (m_subBlockOffset == 0 || m_subNextSlot < 0 || m_subNextChunk + chunks > ChunksPerBlock) {
            m_subBlockOffset = m_file.size();
            if (m_subBlockOffset + MemoBlockUnit > std::numeric_limits<std::uint32_t>::max()) {
                throw std::length_error("memo file too large");
            }
            m_file.resize(m_file.size() + MemoBlockUnit, 0);
            m_file[m_subBlockOffset] = SubAllocatedBlock;
            putLe16(&m_file[m_subBlockOffset + 1], 1);
            m_subNextChunk = FirstDataChunk;
            m_subNextSlot = SlotCount - 1;
        }
        // Taken only after the resize above, which may move the buffer and leave older pointers
        // dangling.
        std::uint8_t* block = &m_file[m_subBlockOffset];
        std::memcpy(block + m_subNextChunk * ChunkSize, value.data(), value.size());
        std::uint8_t* slot = block + SlotTableOffset + SlotSize * static_cast<std::uint32_t>(m_subNextSlot);
        slot[0] = static_cast<std::uint8_t>(m_subNextChunk);
        slot[1] = static_cast<std::uint8_t>(chunks);
        putLe16(slot + 2, m_modNumber);
        // Bytes used in the last chunk, 1 to 16: a 40-byte value takes 3 chunks and stores 8, a
        // 32-byte one takes 2 and stores 16.
        slot[4] = static_cast<std::uint8_t>(value.size() - (chunks - 1) * ChunkSize);
        // Blocks start on 4 KB boundaries, so the low byte of the offset is zero and free to carry
        // the slot index, 0 to 63.
        tail.offsetAndIndex = static_cast<std::uint32_t>(m_subBlockOffset) | static_cast<std::uint32_t>(m_subNextSlot);
        m_subNextChunk += chunks;
        --m_subNextSlot;
        return tail;
    }

    const std::size_t units = (SingleBlobDataOffset + value.size() + MemoBlockUnit - 1) / MemoBlockUnit;
    const std::size_t offset = m_file.size();
    // The unit count must fit the block's 16-bit field and the file end a 32-bit offset, or the
    // casts below would cut them short.
    if (units > 0xFFFF || offset + units * MemoBlockUnit > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("memo value or file too large");
    }
    m_file.resize(offset + units * MemoBlockUnit, 0);
    std::uint8_t* block = &m_file[offset];
    block[0] = SingleBlobBlock;
    putLe16(block + 1, static_cast<std::uint32_t>(units));
    putLe32(block + 3, tail.length);
    putLe16(block + 7, m_modNumber);
    std::memcpy(block + SingleBlobDataOffset, value.data(), value.size());
    tail.offsetAndIndex = static_cast<std::uint32_t>(offset) | SingleBlobSlot;
    return tail;
}

// Encrypts a copy, so the plain buffer stays intact and add can still be called afterwards.
std::vector<std::uint8_t> MemoWriter::fileBytes(std::uint32_t checksum) const
{
    std::vector<std::uint8_t> out = m_file;
    if (checksum != 0) {
        encryptMemo(EncryptionKey::fromChecksum(checksum), out);
    }
    return out;
}

} // namespace qel::paradox
