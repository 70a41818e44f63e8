// IndexFileEntries: what an index file lists, in the order it lists it, for checking that a
// file holds the order its sort order stamps (and for reading an order from a file).
//  - .PX/.Ynn/.YGn trees: the leaf entries, found by walking from the root block down the
//    levels; each holds the key bytes of the first record of one block of the indexed file,
//    that block's number and its record count.
//  - .Xnn/.XGn: records in chain order; for a keyed table each names its table record by the
//    table's key fields, which follow the index fields.
// Blocks of protected files are decrypted with the key stored in their headers.
// Usage:
//   for (const IndexTreeEntry& e : readIndexTreeLeaves(pxFile)) use(e.key, e.block, e.records);
//   std::vector<std::size_t> rows = indexFileRows(xFile, *table); // table rows in file order
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace qel::paradox {

class ParadoxTable;

struct IndexTreeEntry
{
    std::vector<std::uint8_t> key;
    std::uint16_t block = 0; // block of the indexed file
    std::uint16_t records = 0; // records in it, as the entry states

    bool operator==(const IndexTreeEntry&) const = default;
};

// The leaf entries of a PX-format tree in key order. Throws ParadoxError naming the file when it
// is no tree file, or on a block outside the file, a loop, or a level count the tree does not have.
std::vector<IndexTreeEntry> readIndexTreeLeaves(const std::filesystem::path& file);

// The table's row numbers (its record order, as ParadoxTable reads it) in the order the index
// file lists them: for a .PX, the records of the blocks its leaves point to, leaf by leaf; for an
// .Xnn/.XGn, the record each entry names by the table's key. Throws ParadoxError naming the file
// (Corrupt) when a .PX leaf's key or count is not its block's, or an entry names no record of
// the table; (Invalid) for a file that is neither, or entries over a table without a key.
std::vector<std::size_t> indexFileRows(const std::filesystem::path& indexFile, const ParadoxTable& table);

} // namespace qel::paradox
