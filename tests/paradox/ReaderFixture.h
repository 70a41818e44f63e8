// ReaderFixture: small Paradox tables and memo files written byte by byte by the reader's tests,
// so that block sizes, versions, encryption, memo block kinds and damage can be shown on data
// we control. Only what the reader needs is filled in; every other header byte stays zero.
// Usage: auto db = fixture::buildTable({{FieldType::Long, 4, "Id"}}, {fixture::longField(7)}, {});
#pragma once

#include "platform/paradox/ParadoxFormat.h"
#include "platform/paradox/cipher/Encryption.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qel::paradox::fixture {

using ByteVec = std::vector<std::uint8_t>;

struct Field
{
    FieldType type;
    // The size byte written to the header. For Bcd it differs from the room taken in a record; see
    // storedSize.
    std::uint8_t size;
    std::string name;
};

struct Options
{
    // Also decides whether buildTable writes the extended header, which has the code page and the
    // field numbers.
    int version = FileVersion7; // header byte 0x39
    std::uint8_t blockKb = 2; // header byte 0x05
    FileType fileType = FileType::UnkeyedDb;
    int keyFields = 0;
    // Written only to an extended header; for older versions it has no effect.
    std::uint16_t codePage = 1252;
    std::string password; // protects the table when not empty
    // Must not exceed what the block can hold, since buildTable uses the number as given.
    int recordsPerBlock = 0; // 0: as many as fit
    bool reverseChain = false; // link the blocks last to first (chain order != file order)
};

inline void putLe16(ByteVec& b, std::size_t at, std::uint32_t v)
{
    // Low byte first. Bits above the sixteenth are dropped, which lets callers pass wider or
    // negative numbers.
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void putLe32(ByteVec& b, std::size_t at, std::uint32_t v)
{
    putLe16(b, at, v & 0xFFFF);
    putLe16(b, at + 2, v >> 16);
}

inline std::uint16_t storedSize(const Field& f)
{
    // A Bcd field takes 17 bytes in the record whatever its size byte says, so record sizes must
    // be summed through this function.
    return f.type == FieldType::Bcd ? 17 : f.size;
}

// Field encoders: big-endian with the top bit inverted.
inline ByteVec intField(std::int64_t v, unsigned n)
{
    ByteVec out(n);
    // Negative numbers go through two's complement, so cutting to n bytes keeps the sign. n must
    // be from 1 to 8.
    auto u = static_cast<std::uint64_t>(v);
    for (unsigned i = 0; i < n; ++i) {
        out[n - 1 - i] = static_cast<std::uint8_t>(u >> (8 * i));
    }
    // Flipping the sign bit makes byte order follow numeric order. In 4 bytes, 7 becomes 80 00 00
    // 07 and -3 becomes 7F FF FF FD. Zero becomes 80 00 00 00, distinct from an all-zero field.
    out[0] ^= 0x80;
    return out;
}
inline ByteVec longField(std::int64_t v)
{
    return intField(v, 4);
}
inline ByteVec shortField(std::int64_t v)
{
    return intField(v, 2);
}

inline ByteVec doubleField(double d)
{
    auto u = std::bit_cast<std::uint64_t>(d);
    // A positive number gets its top bit set, a negative one has all bits inverted, so that larger
    // negatives sort lower. 1.5 goes from 3FF8... to BFF8..., and -10 from C024... to 3FDBFF....
    u = (u >> 63) ? ~u : (u | (std::uint64_t { 1 } << 63));
    ByteVec out(8);
    for (int i = 0; i < 8; ++i) {
        out[7 - i] = static_cast<std::uint8_t>(u >> (8 * i));
    }
    return out;
}

inline ByteVec alphaField(const std::string& s, unsigned size)
{
    ByteVec out(size, 0);
    // Longer text is cut and shorter text is padded with zeros. The bytes go in unconverted, so
    // the caller supplies them in the table's code page.
    std::copy_n(s.begin(), std::min<std::size_t>(s.size(), size), out.begin());
    return out;
}

// A blob field: leader bytes, then {offset|index, length, mod}.
inline ByteVec blobField(unsigned size, const ByteVec& leader, std::uint32_t offsetIndex, std::uint32_t length)
{
    ByteVec out(size, 0);
    // The last 10 bytes are the tail, so size must be at least 10. A field of 30 has room for 20
    // leader bytes, a field of 10 for none.
    std::copy_n(leader.begin(), std::min<std::size_t>(leader.size(), size - 10), out.begin());
    putLe32(out, size - 10, offsetIndex);
    putLe32(out, size - 6, length);
    putLe16(out, size - 2, 1);
    return out;
}

inline ByteVec concat(std::initializer_list<ByteVec> parts)
{
    ByteVec out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// A whole table file. records: each recordSize bytes.
inline ByteVec buildTable(const std::vector<Field>& fields, const std::vector<ByteVec>& records, const Options& o)
{
    std::uint32_t recordSize = 0;
    for (const auto& f : fields) {
        recordSize += storedSize(f);
    }
    const bool extended = o.version >= ExtendedHeaderMinVersion;
    const std::uint32_t headerSize = 2048;
    // Fixed, whatever the fields need: their descriptors and names have to fit in these 2048
    // bytes.
    const std::uint32_t blockSize = o.blockKb * 1024u;
    // Each block loses 6 bytes to its own header. There must be at least one field, or this
    // divides by zero.
    const std::uint32_t fit = (blockSize - 6) / recordSize;
    const std::uint32_t perBlock = o.recordsPerBlock > 0 ? static_cast<std::uint32_t>(o.recordsPerBlock) : fit;
    // Rounds up: 30 records at 7 per block give 5 blocks, the last with 2. No records means no
    // blocks, and the file is the header alone.
    const std::uint32_t blocks
        = records.empty() ? 0 : static_cast<std::uint32_t>((records.size() + perBlock - 1) / perBlock);

    ByteVec b(headerSize + blocks * blockSize, 0);
    putLe16(b, header::RecordSize, recordSize);
    putLe16(b, header::HeaderSize, headerSize);
    b[header::FileTypeByte] = static_cast<std::uint8_t>(o.fileType);
    b[header::MaxTableSize] = o.blockKb;
    putLe32(b, header::NumRecords, static_cast<std::uint32_t>(records.size()));
    putLe16(b, header::BlocksInUse, blocks);
    putLe16(b, header::TotalBlocks, blocks);
    // Block numbers start at 1, and 0 means there is none. With five blocks the chain runs 1 to 5,
    // or 5 to 1 when reversed.
    putLe16(b, header::FirstBlock, blocks == 0 ? 0 : (o.reverseChain ? blocks : 1));
    putLe16(b, header::LastBlock, blocks == 0 ? 0 : (o.reverseChain ? 1 : blocks));
    putLe16(b, header::NumFields, static_cast<std::uint32_t>(fields.size()));
    putLe16(b, header::PrimaryKeyFields, static_cast<std::uint32_t>(o.keyFields));
    b[header::FileVersionId] = static_cast<std::uint8_t>(o.version);
    b[header::SortOrder] = 0x4C;
    // Zero stands for an unprotected table, both in the header and in the test before
    // encryptDataBlock.
    const std::uint32_t checksum = o.password.empty() ? 0 : passwordChecksum(o.password);
    if (extended) {
        // In an extended header the checksum moves to Encryption2, and Encryption1 holds this
        // fixed value whether or not the table is protected.
        putLe32(b, header::Encryption1, 0xFF00FF00);
        putLe32(b, header::Encryption2, checksum);
        putLe16(b, header::CodePage, o.codePage);
    } else {
        putLe32(b, header::Encryption1, checksum);
    }
    std::size_t pos = extended ? header::ExtendedPartEnd : header::FixedPartEnd;
    for (const auto& f : fields) {
        b[pos++] = static_cast<std::uint8_t>(f.type);
        b[pos++] = f.size;
    }
    // This stretch, 20 bytes for four fields, and the table name after it are left zero. Their
    // sizes still count, because the field names are placed by position.
    pos += 4 + 4 * fields.size();
    pos += o.version >= FileVersion7 ? TableNameSizeV7 : TableNameSizeV4;
    for (const auto& f : fields) {
        std::copy(f.name.begin(), f.name.end(), b.begin() + static_cast<std::ptrdiff_t>(pos));
        // The extra byte is the terminating NUL, already there from the zero fill.
        pos += f.name.size() + 1;
    }
    if (extended) {
        // Stored relative to FixedPartEnd, and taken before pos moves on past the numbers.
        putLe16(b, header::FieldNumbersOffset, static_cast<std::uint32_t>(pos - header::FixedPartEnd));
        for (std::size_t i = 0; i < fields.size(); ++i) {
            putLe16(b, pos, static_cast<std::uint32_t>(i + 1));
            pos += 2;
        }
        std::memcpy(b.data() + pos, "DBWINUS0", 8);
    }

    for (std::uint32_t blk = 1; blk <= blocks; ++blk) {
        const std::size_t start = headerSize + (blk - 1) * blockSize;
        // Reversed, the last block in the file gets the first records: with 30 records at 7 per
        // block, block 5 holds 0 to 6 and block 1 holds 28 and 29. Following the chain still gives
        // the original order.
        const std::size_t first = (o.reverseChain ? blocks - blk : blk - 1) * perBlock;
        const std::size_t count = std::min<std::size_t>(perBlock, records.size() - first);
        // The chain ends at 0. Reversed, blk - 1 reaches it by itself at block 1.
        const std::uint32_t next = o.reverseChain ? blk - 1 : (blk == blocks ? 0 : blk + 1);
        const std::uint32_t prev = o.reverseChain ? (blk == blocks ? 0 : blk + 1) : blk - 1;
        putLe16(b, start, next);
        putLe16(b, start + 2, prev);
        // Stores the offset of the last record, not the number of bytes used: one record gives 0,
        // seven give 6 * recordSize.
        putLe16(b, start + 4, static_cast<std::uint32_t>((count - 1) * recordSize));
        for (std::size_t r = 0; r < count; ++r) {
            // Copies recordSize bytes without looking at the vector's length, so every record must
            // have exactly that size.
            std::memcpy(b.data() + start + 6 + r * recordSize, records[first + r].data(), recordSize);
        }
        if (checksum != 0) {
            // Comes last, when the block is complete, and covers its 6-byte header too. The block
            // number takes part, so equal blocks are enciphered under different numbers. The table
            // header stays plain.
            encryptDataBlock(EncryptionKey::fromChecksum(checksum), blk, { b.data() + start, blockSize });
        }
    }
    return b;
}

// A memo file: a header block, then the blocks the test adds.
class MemoBuilder
{
public:
    MemoBuilder()
        : m_bytes(4096, 0)
    {
        m_bytes[0] = 0;
        // The header block's own length, counted in 4096-byte units.
        putLe16(m_bytes, 1, 1);
    }

    // A type-2 block holding one blob; returns the tail's offset|index value.
    std::uint32_t addSingle(const ByteVec& data)
    {
        const std::size_t start = m_bytes.size();
        // Nine header bytes plus the data, rounded up to whole units: 5000 bytes take 2, and 4087
        // is the most that fits in 1.
        const std::size_t units = (9 + data.size() + 4095) / 4096;
        m_bytes.resize(start + units * 4096, 0);
        m_bytes[start] = 2;
        putLe16(m_bytes, start + 1, static_cast<std::uint32_t>(units));
        putLe32(m_bytes, start + 3, static_cast<std::uint32_t>(data.size()));
        putLe16(m_bytes, start + 7, 1);
        std::copy(data.begin(), data.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(start + 9));
        // Blocks start at multiples of 4096, so the low byte is free for an index. 0xFF there
        // means the blob has the block to itself; the first one added gives 0x10FF.
        return static_cast<std::uint32_t>(start) | 0xFF;
    }

    // A type-3 block with the given small blobs in slots 0..n-1; returns their offset|index values.
    std::vector<std::uint32_t> addSubAllocated(const std::vector<ByteVec>& blobs)
    {
        const std::size_t start = m_bytes.size();
        // Always a single unit. There may be at most 64 blobs, and rounded up to 16 bytes each
        // they must fit in the 3760 bytes after the slots.
        m_bytes.resize(start + 4096, 0);
        m_bytes[start] = 3;
        putLe16(m_bytes, start + 1, 1);
        std::size_t at = 336; // data after the 12-byte header and 64 slots, 16-byte aligned
        std::vector<std::uint32_t> refs;
        for (std::size_t i = 0; i < blobs.size(); ++i) {
            const auto& d = blobs[i];
            const std::size_t chunks = (d.size() + 15) / 16;
            const std::size_t slot = start + 12 + 5 * i;
            m_bytes[slot] = static_cast<std::uint8_t>(at / 16);
            m_bytes[slot + 1] = static_cast<std::uint8_t>(chunks);
            putLe16(m_bytes, slot + 2, 1);
            // The length of the last chunk, 1 to 16. A 19-byte blob takes 2 chunks and stores 3
            // here; with the data at 336 its slot begins with 21 and 2.
            m_bytes[slot + 4] = static_cast<std::uint8_t>(d.size() - (chunks - 1) * 16);
            std::copy(d.begin(), d.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(start + at));
            at += chunks * 16;
            refs.push_back(static_cast<std::uint32_t>(start) | static_cast<std::uint32_t>(i));
        }
        return refs;
    }

    ByteVec bytes(const std::string& password = {}) const
    {
        // Encrypts a copy, so one builder can supply both the plain and the protected form of the
        // same memo file.
        ByteVec out = m_bytes;
        if (!password.empty()) {
            encryptMemo(EncryptionKey::fromChecksum(passwordChecksum(password)), out);
        }
        return out;
    }

private:
    ByteVec m_bytes;
};

} // namespace qel::paradox::fixture
