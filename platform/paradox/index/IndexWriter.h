// IndexWriter: adds an index to a closed keyed Paradox table by writing its index files in
// the Paradox layout beside it; the table and memo files are never rewritten.
//  - primary: the .PX tree over the table's blocks (the key must be the table's first k fields
//    and unique);
//  - single-field case-sensitive ascending index named after its field: .Xnn/.Ynn, nn the
//    field number in two hex digits;
//  - any other (composite, case-insensitive, descending, named apart from its field):
//    .XGn/.YGn, n the first number from 0 that no .XGn of the table uses yet, the name stored.
// The X file holds one record per table record in index order (IndexOrder.h): the index
// fields, the table's key fields and "Blk Num", the table block holding the record (1 when the
// table's block layout cannot be read). Files of a protected table are protected the same way.
// The caller holds the table exclusively meanwhile (SharingLock::exclusive).
// Usage:
//   auto table = ParadoxTable::open(db, password);
//   auto lock = SharingLock::exclusive(netDir, db);
//   addIndex(db, *table, makeIndexDefinition(table->header(), "nameorder", {1, 0}, false, true, false));
#pragma once

#include "platform/paradox/index/IndexDefinition.h"

#include <filesystem>

namespace qel::paradox {

class ParadoxTable;

// Writes the index files and returns the definition as the index catalogue will read it back
// (with its file; a named index without text fields as case-insensitive, since both orders are
// then one). Throws ParadoxError(Invalid) naming the table for a definition it refuses
// (no fields, a field out of range or repeated, a blob field, a primary index that is not the
// table's key, a secondary index on a table without a key, an index name already used, no
// free .XGn number) and for duplicate keys of a primary index; other kinds when a file cannot
// be read or written.
IndexDefinition addIndex(const std::filesystem::path& dbFile, const ParadoxTable& table, const IndexDefinition& def);

} // namespace qel::paradox
