// MemoWriter: builds a .MB file in memory for the blob fields of a table being written.
// Values of up to SubAllocatedLimit bytes share 4 KB type-3 blocks (64 slots each, data in
// 16-byte chunks); longer ones get type-2 blocks of their own spanning as many 4 KB units as
// they need. The file opens with the type-0 header block. Values that fit in a field's leader
// never reach the MemoWriter: the record holds them alone.
// Usage:
//   MemoWriter mb;
//   BlobTail tail = mb.add(bytes);       // goes into the record's last 10 bytes of the field
//   auto file = mb.fileBytes(password);  // encrypted whole when a checksum is given
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qel::paradox {

// The 10 bytes that close every blob field: where the value lives, its length, its mod number.
struct BlobTail
{
    std::uint32_t offsetAndIndex = 0; // block offset | slot index (0xFF: a type-2 block)
    std::uint32_t length = 0;
    std::uint16_t modNumber = 0;
};

class MemoWriter
{
public:
    static constexpr std::uint32_t SubAllocatedLimit = 2048;

    MemoWriter();

    // Stores one value (non-empty) and says where it went. Throws std::length_error when the file
    // would outgrow the 32-bit offsets of the format.
    BlobTail add(std::span<const std::uint8_t> value);

    // Every 4 KB unit written so far, header included. checksum: the table's stored password
    // checksum, 0 for an unprotected table; the whole file is then encrypted.
    std::vector<std::uint8_t> fileBytes(std::uint32_t checksum) const;

    std::size_t blobCount() const { return m_blobCount; }

private:
    std::vector<std::uint8_t> m_file;
    std::size_t m_subBlockOffset = 0; // the type-3 block being filled, 0 when none
    std::uint32_t m_subNextChunk = 0; // next free 16-byte chunk in it
    int m_subNextSlot = -1; // next free slot, counting down from 63
    std::size_t m_blobCount = 0;
    std::uint16_t m_modNumber = 0;
};

} // namespace qel::paradox
