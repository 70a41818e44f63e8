// DbFileWriter: the low-level writer of DB-format files: keyed and unkeyed tables (.DB) and the
// secondary index tables (.Xnn, .XGn), which share the table layout. Paradox 7 layout
// (fileVersionID 12): a header of 2048 bytes (more when the fields need it) with the fixed and
// the v4+ extension parts, the field descriptors at 0x78, the field names, the fieldNumbers,
// the sort-order name and, for XG files, the index name; then data blocks that hold as many
// records as fit, each from offset 6, chained in order.
//
// The records are written exactly in the order given: a caller writing a keyed table or an
// index sorts them first (TableWriter does so for tables). A protected file (encryption != 0)
// carries FF00FF00 at 0x25 and the password checksum at 0x5C, and every data block is
// encrypted whole.
//
// Usage (an index table whose records are already in index order):
//   DbFileLayout layout;
//   layout.fileType = FileType::GroupIndex;
//   layout.fields = {{"Name", FieldType::Alpha, 60}, {"ID", FieldType::Long, 4}, {"Blk Num", FieldType::Short, 2}};
//   layout.fieldNumbers = {2, 1, 0};       // the table's field numbers of the fields (see below)
//   layout.keyFieldCount = 3;
//   layout.indexName = "nameorder";
//   RecordEncoder enc(path, layout.fields, layout.codePage, nullptr);
//   ... records.push_back(enc.encode(values)) ...
//   auto blocks = writeDbFile(path, layout, records);
#pragma once

#include "platform/paradox/ParadoxFormat.h"
#include "platform/paradox/read/TableHeader.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace qel::paradox {

struct DbFileLayout
{
    FileType fileType = FileType::UnkeyedDb;
    std::string tableName; // the name stored in the header; empty: the file name
    std::vector<FieldDef> fields; // name, type, descriptor size (offsets are computed)
    std::vector<std::uint16_t> fieldNumbers; // stored per field at 0x58 + [0x66]; empty: 1..n
    int keyFieldCount = 0; // header 0x23
    std::uint32_t blockSize = 0; // 1, 2, 3, 4, 8, 16 or 32 KB; 0: 4 KB, or more when the records need it
    std::uint16_t codePage = 1252; // 0x6A; also the code page of the stored names
    std::uint8_t sortOrder = 0; // 0x29; 0 is "ascii", byte order
    std::string sortOrderName = "ascii";
    std::string indexName; // XG files: stored at 0x58 + [0x68]
    std::uint8_t indexFieldNumber = 0; // 0x15, X files
    std::uint8_t indexFlags = 0; // 0x55, v7 X files
    std::uint32_t encryption = 0; // password checksum (passwordChecksum()); 0 unprotected
    std::uint32_t autoIncrement = 0; // 0x49: the last autoinc value issued
    std::uint32_t updateTime = 0; // 0x60; 0: the current time
};

// Where the records went: data block n (1-based) holds records [firstRecord, firstRecord + count).
struct WrittenBlock
{
    std::uint16_t blockNumber = 0;
    std::size_t firstRecord = 0;
    std::size_t recordCount = 0;
};

// How many blocks a file takes at perBlock records a block; SIZE_MAX when it cannot be built so.
using BlockCounter = std::function<std::size_t(std::size_t perBlock)>;

// The block count of recordCount records, perBlock to a block.
std::size_t blocksForRecords(std::size_t recordCount, std::size_t perBlock);

// The block size of a file of records of recordSize bytes taking blocksFor(perBlock) blocks.
// requested 0: 4 KB when a record and the whole file (at most 65535 blocks) fit, else the
// smallest of 8, 16 and 32 KB that holds them. requested non-zero: that size, which must hold
// them. Throws ParadoxError (Invalid) naming `file` for a size the format lacks, one too small
// for a record or for the file, and a file that no block size holds.
std::uint32_t chooseBlockSize(const std::filesystem::path& file,
                              std::uint32_t requested,
                              std::uint32_t recordSize,
                              const BlockCounter& blocksFor);

// Whether blocks of blockSize bytes hold recordCount records of recordSize bytes in at most
// 65535 blocks.
bool blockSizeHolds(std::uint32_t blockSize, std::uint32_t recordSize, std::size_t recordCount);

// The whole file in memory, without writing it; blocks (when given) receives the block layout.
// file: only named in errors. Throws ParadoxError (Invalid).
std::vector<std::uint8_t> buildDbFile(const std::filesystem::path& file,
                                      const DbFileLayout& layout,
                                      std::span<const std::vector<std::uint8_t>> records,
                                      std::vector<WrittenBlock>* blocks = nullptr);

// Writes the file (atomically: a temporary file renamed into place) and returns its blocks in
// chain order. records: each exactly the record size of layout.fields. Throws ParadoxError.
std::vector<WrittenBlock> writeDbFile(const std::filesystem::path& file,
                                      const DbFileLayout& layout,
                                      std::span<const std::vector<std::uint8_t>> records);

} // namespace qel::paradox
