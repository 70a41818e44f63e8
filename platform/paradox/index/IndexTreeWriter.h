// IndexTreeWriter: writes PX-format index trees: the primary index (.PX) of a keyed table and
// the tree files (.Ynn, .YGn) over a secondary index table. Paradox 7 layout: a 2048-byte header
// with the key fields' descriptors at 0x58 and no field names, then index blocks of entries
// {key bytes, child block, record count, 0}, the three numbers shorts in the integer encoding.
// The first level has one entry per block of the table it indexes (its first key); when they do
// not fit in one block, higher levels follow until a single root block remains.
// Usage:
//   IndexTreeLayout layout;
//   layout.keyFields = {{"", FieldType::Long, 4}};
//   std::vector<IndexLeaf> leaves = {{firstKeyBytes, 1, 11}, {secondBlockKey, 2, 11}};
//   writeIndexTree("/data/MATERIAL.PX", layout, leaves);
#pragma once

#include "platform/paradox/ParadoxFormat.h"
#include "platform/paradox/read/TableHeader.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace qel::paradox {

struct IndexTreeLayout
{
    FileType fileType = FileType::PrimaryIndex; // or SecondaryIndexTree / GroupIndexTree
    std::string tableName; // stored name; empty: the file name
    std::vector<FieldDef> keyFields; // type and descriptor size of the key fields
    std::uint32_t blockSize = 0; // 0: 4 KB, or more when an entry or the tree needs it
    std::uint8_t sortOrder = 0;
    std::uint32_t encryption = 0; // password checksum of the table; 0 unprotected
};

// One block of the indexed file: the key bytes of its first record, its number, its record count.
struct IndexLeaf
{
    std::vector<std::uint8_t> key;
    std::uint16_t blockNumber = 0;
    std::uint32_t recordCount = 0;
};

// The whole file in memory, without writing it (file: only named in errors).
std::vector<std::uint8_t>
buildIndexTree(const std::filesystem::path& file, const IndexTreeLayout& layout, std::span<const IndexLeaf> leaves);

// Writes the file atomically. Throws ParadoxError (Invalid) on keys of the wrong length or a tree
// that outgrows 65535 blocks of the requested size (of any size when none is requested),
// (Io) when the file cannot be written.
void writeIndexTree(const std::filesystem::path& file,
                    const IndexTreeLayout& layout,
                    std::span<const IndexLeaf> leaves);

} // namespace qel::paradox
