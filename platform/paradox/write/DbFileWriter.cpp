// DbFileWriter: header composition and block layout of DB-format files.
#include "platform/paradox/write/DbFileWriter.h"

#include "platform/paradox/ByteOrder.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/cipher/Encryption.h"
#include "platform/paradox/write/AtomicFile.h"
#include "platform/paradox/write/CodePageEncoder.h"
#include "platform/paradox/write/FieldEncoder.h"

#include <cstdint>
#include <cstring>
#include <ctime>

namespace qel::paradox {

namespace {

constexpr std::uint32_t HeaderUnit = 2048;
constexpr std::uint32_t EncryptionMarker = 0xFF00FF00; // 0x25 of every v4+ DB/X file

// Rejects a zero byte as well as unencodable text: the names are stored zero-terminated one after
// another, so an embedded zero would end a name early and shift those behind it.
std::string encodeName(const std::filesystem::path& file, const CodePageEncoder& enc, const std::string& name)
{
    auto bytes = enc.encode(name);
    if (!bytes || bytes->find('\0') != std::string::npos) {
        throw ParadoxError(ReadError::Invalid, file, "name not representable in the code page: \"" + name + "\"");
    }
    return *bytes;
}

} // namespace

// Division rounded up: 101 records at 50 a block take 3 blocks, and no records take 0. SIZE_MAX
// for perBlock 0 fails each later comparison with MaxBlockCount.
std::size_t blocksForRecords(std::size_t recordCount, std::size_t perBlock)
{
    return perBlock == 0 ? SIZE_MAX : (recordCount + perBlock - 1) / perBlock;
}

// Delegates the counting to blocksFor, so a caller can apply its own rule for filling blocks; this
// function only turns a block size into records per block and compares the result with the limit.
std::uint32_t chooseBlockSize(const std::filesystem::path& file,
                              std::uint32_t requested,
                              std::uint32_t recordSize,
                              const BlockCounter& blocksFor)
{
    // For 100-byte records a 4096-byte block has 4090 bytes after its header and holds 40. The
    // size test comes first because the unsigned subtraction would otherwise wrap for a block
    // smaller than its header.
    const auto blocksAt = [&](std::uint32_t blockSize) {
        return blockSize < recordSize + DataBlockHeaderSize ? SIZE_MAX
                                                            : blocksFor((blockSize - DataBlockHeaderSize) / recordSize);
    };
    if (requested == 0) {
        // 4 KB first, so that every table that fits keeps the size Paradox gives it by default.
        for (std::uint32_t kb : { 4u, 8u, 16u, 32u }) {
            // With 100-byte records, 4 KB blocks reach 65535 * 40 = 2621400 records; one more
            // moves the file to 8 KB blocks, which hold 81 each.
            if (blocksAt(kb * 1024) <= MaxBlockCount) {
                return kb * 1024;
            }
        }
        // Reached only when no size fitted; this separates a record that is too long from a file
        // with too many records.
        if (recordSize + DataBlockHeaderSize > 32 * 1024) {
            throw ParadoxError(
                ReadError::Invalid, file, "record of " + std::to_string(recordSize) + " bytes too large");
        }
        throw ParadoxError(ReadError::Invalid,
                           file,
                           "too many records of " + std::to_string(recordSize)
                               + " bytes for any block size: even 32 KB blocks would need more than 65535");
    }
    bool known = false;
    // An explicit request may also name 1, 2 or 3 KB, which the automatic choice does not try.
    for (std::uint32_t kb : { 1u, 2u, 3u, 4u, 8u, 16u, 32u }) {
        known = known || requested == kb * 1024;
    }
    if (!known) {
        throw ParadoxError(ReadError::Invalid, file, "block size " + std::to_string(requested) + " not in the format");
    }
    // blocksAt would reject this case too, but with the message about too many records.
    if (requested < recordSize + DataBlockHeaderSize) {
        throw ParadoxError(ReadError::Invalid,
                           file,
                           "block size " + std::to_string(requested) + " cannot hold a record of "
                               + std::to_string(recordSize) + " bytes");
    }
    if (blocksAt(requested) > MaxBlockCount) {
        throw ParadoxError(
            ReadError::Invalid, file, "too many records for 65535 blocks of " + std::to_string(requested) + " bytes");
    }
    return requested;
}

// Applies the same arithmetic as chooseBlockSize but answers instead of throwing. The first
// condition must stay first: it guards the unsigned subtraction in the second.
bool blockSizeHolds(std::uint32_t blockSize, std::uint32_t recordSize, std::size_t recordCount)
{
    return blockSize >= recordSize + DataBlockHeaderSize
        && blocksForRecords(recordCount, (blockSize - DataBlockHeaderSize) / recordSize) <= MaxBlockCount;
}

// Works in three stages: check the layout and records, compose the variable header part in a
// separate buffer, then fill the fixed fields and the data blocks. The variable part comes first
// because its length decides the header size and its positions are stored in the fixed fields.
std::vector<std::uint8_t> buildDbFile(const std::filesystem::path& file,
                                      const DbFileLayout& layout,
                                      std::span<const std::vector<std::uint8_t>> records,
                                      std::vector<WrittenBlock>* blocksOut)
{
    const std::size_t n = layout.fields.size();
    if (n == 0 || n > 255) {
        throw ParadoxError(ReadError::Invalid, file, "a table needs 1 to 255 fields");
    }
    if (layout.keyFieldCount < 0 || static_cast<std::size_t>(layout.keyFieldCount) > n) {
        throw ParadoxError(ReadError::Invalid, file, "more key fields than fields");
    }
    if (!layout.fieldNumbers.empty() && layout.fieldNumbers.size() != n) {
        throw ParadoxError(ReadError::Invalid, file, "fieldNumbers must give one number per field");
    }
    std::uint32_t recordSize = 0;
    for (const auto& f : layout.fields) {
        recordSize += writtenFieldSize(f.type, f.size);
    }
    // The record size is stored in 16 bits.
    if (recordSize == 0 || recordSize > 0xFFFF) {
        throw ParadoxError(ReadError::Invalid, file, "bad record size");
    }
    // The block loop copies recordSize bytes from each record, so a shorter one would be read past
    // its end.
    for (const auto& r : records) {
        if (r.size() != recordSize) {
            throw ParadoxError(ReadError::Invalid, file, "a record is not " + std::to_string(recordSize) + " bytes");
        }
    }
    if (records.size() > 0xFFFFFFFFu) {
        throw ParadoxError(ReadError::Invalid, file, "too many records");
    }
    const std::uint32_t blockSize = chooseBlockSize(file, layout.blockSize, recordSize, [&](std::size_t perBlock) {
        return blocksForRecords(records.size(), perBlock);
    });
    const std::size_t perBlock = (blockSize - DataBlockHeaderSize) / recordSize;
    const std::size_t blockCount = blocksForRecords(records.size(), perBlock);

    // Variable part of the header.
    const CodePageEncoder enc(layout.codePage);
    std::vector<std::uint8_t> var;
    auto append = [&var](const void* p, std::size_t len) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        var.insert(var.end(), b, b + len);
    };
    for (const auto& f : layout.fields) {
        const std::uint8_t desc[2] = { static_cast<std::uint8_t>(f.type), f.size };
        append(desc, 2);
    }
    // Four bytes for the table name and four for each field name; they stay zero but must be
    // present, as what follows is located after them.
    var.resize(var.size() + 4 + 4 * n, 0); // table-name and field-name pointers: run-time values
    std::string tableName = layout.tableName.empty() ? file.filename().string() : layout.tableName;
    tableName = encodeName(file, enc, tableName);
    // The length is cut after encoding, so the limit counts stored bytes, and one byte remains for
    // the terminating zero.
    if (tableName.size() >= TableNameSizeV7) {
        tableName.resize(TableNameSizeV7 - 1);
    }
    std::vector<std::uint8_t> nameArea(TableNameSizeV7, 0);
    std::memcpy(nameArea.data(), tableName.data(), tableName.size());
    append(nameArea.data(), nameArea.size());
    for (const auto& f : layout.fields) {
        const std::string name = encodeName(file, enc, f.name);
        // The extra byte copies the terminating zero of c_str.
        append(name.c_str(), name.size() + 1);
    }
    // Position from the start of the file: var is later copied to ExtendedPartEnd. It must be
    // taken before the numbers are appended.
    const std::size_t fieldNumbersPos = header::ExtendedPartEnd + var.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t num[2];
        putLe16(num, layout.fieldNumbers.empty() ? static_cast<std::uint32_t>(i + 1) : layout.fieldNumbers[i]);
        append(num, 2);
    }
    const std::size_t sortNamePos = header::ExtendedPartEnd + var.size();
    append(layout.sortOrderName.c_str(), layout.sortOrderName.size() + 1);
    // Zero stands for no index name and is stored as such in the header.
    std::size_t indexNamePos = 0;
    if (!layout.indexName.empty()) {
        indexNamePos = header::ExtendedPartEnd + var.size();
        const std::string name = encodeName(file, enc, layout.indexName);
        append(name.c_str(), name.size() + 1);
    }
    const std::size_t realHeaderSize = header::ExtendedPartEnd + var.size();
    // Rounds up to whole units: 2049 bytes become 4096. The data blocks start at this rounded
    // size, while the unrounded one is stored separately.
    const std::size_t headerSize = (realHeaderSize + HeaderUnit - 1) / HeaderUnit * HeaderUnit;
    // 0xF800 is 31 * 2048, the largest multiple of the unit that a 16-bit field can hold.
    if (headerSize > 0xF800) {
        throw ParadoxError(ReadError::Invalid, file, "header too large");
    }

    // The zero fill matters: header bytes not set below and the unused tail of each block keep it.
    std::vector<std::uint8_t> out(headerSize + blockCount * blockSize, 0);
    std::uint8_t* h = out.data();
    putLe16(h + header::RecordSize, recordSize);
    putLe16(h + header::HeaderSize, static_cast<std::uint32_t>(headerSize));
    h[header::FileTypeByte] = static_cast<std::uint8_t>(layout.fileType);
    h[header::MaxTableSize] = static_cast<std::uint8_t>(blockSize / 1024);
    putLe32(h + header::NumRecords, static_cast<std::uint32_t>(records.size()));
    putLe16(h + header::BlocksInUse, static_cast<std::uint32_t>(blockCount));
    putLe16(h + header::TotalBlocks, static_cast<std::uint32_t>(blockCount));
    // Block numbers start at 1, so an empty file has 0 for both first and last block.
    putLe16(h + header::FirstBlock, blockCount ? 1 : 0);
    putLe16(h + header::LastBlock, static_cast<std::uint32_t>(blockCount));
    h[header::IndexFieldNumber] = layout.indexFieldNumber;
    putLe16(h + header::NumFields, static_cast<std::uint32_t>(n));
    putLe16(h + header::PrimaryKeyFields, static_cast<std::uint32_t>(layout.keyFieldCount));
    putLe32(h + header::Encryption1, EncryptionMarker);
    h[header::SortOrder] = layout.sortOrder;
    h[header::FileVersionId] = FileVersion7;
    putLe16(h + header::MaxBlocks, static_cast<std::uint32_t>(blockCount));
    h[0x3E] = 0x1F; // constant in every v7 file seen
    h[0x3F] = 0x0F;
    putLe32(h + header::AutoInc, layout.autoIncrement);
    putLe16(h + header::RealHeaderSize, static_cast<std::uint32_t>(realHeaderSize));
    h[header::IndexFlags] = layout.indexFlags;
    h[0x56] = 0x20; // constant in every v7 file seen
    h[0x58] = FileVersion7; // the version again, twice, as Paradox writes it
    h[0x59] = 1;
    h[0x5A] = FileVersion7;
    h[0x5B] = 1;
    putLe32(h + header::Encryption2, layout.encryption);
    putLe32(h + header::UpdateTime,
            layout.updateTime ? layout.updateTime : static_cast<std::uint32_t>(std::time(nullptr)));
    putLe16(h + header::HiFieldId, static_cast<std::uint32_t>(n + 1));
    // Stored offsets count from FixedPartEnd, not from the start of the file, so that base is
    // subtracted here and for the two names below.
    putLe16(h + header::FieldNumbersOffset, static_cast<std::uint32_t>(fieldNumbersPos - header::FixedPartEnd));
    putLe16(h + header::IndexNameOffset,
            indexNamePos ? static_cast<std::uint32_t>(indexNamePos - header::FixedPartEnd) : 0);
    putLe16(h + header::CodePage, layout.codePage);
    h[0x6C] = 1;
    h[0x6D] = 1;
    putLe16(h + 0x6E, static_cast<std::uint32_t>(sortNamePos - header::FixedPartEnd)); // sort-order name
    std::memcpy(h + header::ExtendedPartEnd, var.data(), var.size());

    std::vector<WrittenBlock> blocks;
    blocks.reserve(blockCount);
    const auto key = EncryptionKey::fromChecksum(layout.encryption);
    for (std::size_t b = 0; b < blockCount; ++b) {
        const std::size_t first = b * perBlock;
        // Only the last block may be partly filled: 101 records at 50 a block give counts of 50,
        // 50 and 1. Since blockCount is rounded up, count is at least 1.
        const std::size_t count = std::min(perBlock, records.size() - first);
        std::uint8_t* block = out.data() + headerSize + b * blockSize;
        const auto number = static_cast<std::uint32_t>(b + 1);
        // Links to the next and previous block by number; 0 marks either end of the chain.
        putLe16(block, b + 1 < blockCount ? number + 1 : 0);
        putLe16(block + 2, b > 0 ? number - 1 : 0);
        // Holds the offset of the last record from the first, not the bytes used: three 100-byte
        // records give 200, and a single record gives 0.
        putLe16(block + 4, static_cast<std::uint32_t>((count - 1) * recordSize));
        for (std::size_t r = 0; r < count; ++r) {
            std::memcpy(block + DataBlockHeaderSize + r * recordSize, records[first + r].data(), recordSize);
        }
        // Must come after the links and records are in place, because the whole block is
        // encrypted, header included. The cipher also takes the block number, so a block cannot
        // simply be moved to another position.
        if (layout.encryption != 0) {
            encryptDataBlock(key, number, std::span(block, blockSize));
        }
        blocks.push_back({ static_cast<std::uint16_t>(number), first, count });
    }
    if (blocksOut) {
        *blocksOut = std::move(blocks);
    }
    return out;
}

// The complete image is built before the disk is touched, so a layout or record error leaves an
// existing file unchanged.
std::vector<WrittenBlock> writeDbFile(const std::filesystem::path& file,
                                      const DbFileLayout& layout,
                                      std::span<const std::vector<std::uint8_t>> records)
{
    std::vector<WrittenBlock> blocks;
    const auto bytes = buildDbFile(file, layout, records, &blocks);
    writeFileAtomically(file, bytes);
    return blocks;
}

} // namespace qel::paradox
