// ParadoxFormat: constants of the Paradox file formats (.DB, .PX, .Xnn/.Ynn, .XGn/.YGn, .MB),
// named as in the format notes. Offsets are into the file header; all control structures are
// little-endian, field data is big-endian with the sign bit flipped.
#pragma once

#include <cstdint>

namespace qel::paradox {

// Header byte 0x04.
enum class FileType : std::uint8_t {
    KeyedDb = 0,
    PrimaryIndex = 1,
    UnkeyedDb = 2,
    SecondaryIndexNotMaintained = 3,
    SecondaryIndexTree = 4, // Ynn
    SecondaryIndex = 5, // Xnn maintained
    GroupIndexNotMaintained = 6,
    GroupIndexTree = 7, // YGn
    GroupIndex = 8, // XGn maintained
};

// Field descriptor type codes.
enum class FieldType : std::uint8_t {
    Alpha = 0x01,
    Date = 0x02,
    Short = 0x03,
    Long = 0x04,
    Money = 0x05,
    Number = 0x06,
    Logical = 0x09,
    Memo = 0x0C,
    Blob = 0x0D,
    FormattedMemo = 0x0E,
    Ole = 0x0F,
    Graphic = 0x10,
    Time = 0x14,
    Timestamp = 0x15,
    AutoInc = 0x16,
    Bcd = 0x17,
    Bytes = 0x18,
};

// Memo, binary, formatted memo, OLE and graphic fields: the record holds a 10-byte tail (and a
// leader of the value) and the value itself lives in the table's .MB file.
constexpr bool isBlobType(FieldType t)
{
    switch (t) {
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
        return true;
    default:
        return false;
    }
}

namespace header {
inline constexpr std::uint32_t RecordSize = 0x00; // u16
inline constexpr std::uint32_t HeaderSize = 0x02; // u16
inline constexpr std::uint32_t FileTypeByte = 0x04; // u8
inline constexpr std::uint32_t MaxTableSize = 0x05; // u8, block size in KB
inline constexpr std::uint32_t NumRecords = 0x06; // u32
inline constexpr std::uint32_t BlocksInUse = 0x0A; // u16
inline constexpr std::uint32_t TotalBlocks = 0x0C; // u16
inline constexpr std::uint32_t FirstBlock = 0x0E; // u16
inline constexpr std::uint32_t LastBlock = 0x10; // u16
inline constexpr std::uint32_t IndexFieldNumber = 0x15; // u8
inline constexpr std::uint32_t IndexRoot = 0x1E; // u16
inline constexpr std::uint32_t IndexLevels = 0x20; // u8
inline constexpr std::uint32_t NumFields = 0x21; // u16
inline constexpr std::uint32_t PrimaryKeyFields = 0x23; // u16
inline constexpr std::uint32_t Encryption1 = 0x25; // u32
inline constexpr std::uint32_t SortOrder = 0x29; // u8
inline constexpr std::uint32_t ChangeCount2 = 0x2E; // u8
inline constexpr std::uint32_t WriteProtected = 0x38; // u8
inline constexpr std::uint32_t FileVersionId = 0x39; // u8
inline constexpr std::uint32_t MaxBlocks = 0x3A; // u16
inline constexpr std::uint32_t AutoInc = 0x49; // u32
inline constexpr std::uint32_t FirstFreeBlock = 0x4D; // u16
inline constexpr std::uint32_t RealHeaderSize = 0x51; // u16
inline constexpr std::uint32_t IndexFlags = 0x55; // u8 (v7 X files)
inline constexpr std::uint32_t Encryption2 = 0x5C; // u32 (v4+)
inline constexpr std::uint32_t UpdateTime = 0x60; // u32
inline constexpr std::uint32_t HiFieldId = 0x64; // u16
inline constexpr std::uint32_t FieldNumbersOffset = 0x66; // u16, minus 0x58
inline constexpr std::uint32_t IndexNameOffset = 0x68; // u16, minus 0x58 (XG files)
inline constexpr std::uint32_t CodePage = 0x6A; // u16
inline constexpr std::uint32_t FixedPartEnd = 0x58;
inline constexpr std::uint32_t ExtendedPartEnd = 0x78;
} // namespace header

inline constexpr int FileVersion30 = 3;
inline constexpr int FileVersion35 = 4;
inline constexpr int FileVersion7 = 12;
inline constexpr int ExtendedHeaderMinVersion = 5; // v4.x and later carry 0x58..0x77

inline constexpr std::uint32_t DataBlockHeaderSize = 6;
inline constexpr std::uint32_t MaxBlockCount = 0xFFFF; // block numbers and counts are u16
inline constexpr std::uint32_t MemoBlockUnit = 4096;
inline constexpr std::uint32_t BlobTailSize = 10;
inline constexpr std::uint32_t EncryptionChunk = 256;
inline constexpr std::uint32_t TableNameSizeV4 = 79;
inline constexpr std::uint32_t TableNameSizeV7 = 261;
inline constexpr std::uint16_t DefaultCodePage = 437; // v3 files record none

// .MB files: blocks of MemoBlockUnit bytes, each opening with its type byte and a u16 count of
// units. A blob tail names its block's offset and, in the low byte, a slot or SingleBlobSlot.
// clang-format off
namespace mbfile {
inline constexpr std::uint8_t HeaderBlock = 0;        // the file's first block
inline constexpr std::uint8_t SingleBlobBlock = 2;    // one blob; u32 length at 3, u16 mod number at 7
inline constexpr std::uint8_t SubAllocatedBlock = 3;  // up to SlotCount small blobs in ChunkSize chunks
inline constexpr std::uint32_t SingleBlobDataOffset = 9;
inline constexpr std::uint32_t SlotTableOffset = 12;  // the slots follow a 12-byte block header
inline constexpr std::uint32_t SlotSize = 5;          // chunk offset, chunks, u16 mod number, bytes in last chunk
inline constexpr std::uint32_t SlotCount = 64;
inline constexpr std::uint32_t ChunkSize = 16;
inline constexpr std::uint32_t SingleBlobSlot = 0xFF; // slot byte of a tail that names a single-blob block
} // namespace mbfile
// clang-format on

} // namespace qel::paradox
