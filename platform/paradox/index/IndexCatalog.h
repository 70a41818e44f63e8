// IndexCatalog: the indexes a Paradox table already has, read from the files beside it.
// The primary index is the table's .PX file, which must agree with the table's key; a keyed
// table whose .PX is missing lists no primary index (its records are still in key order, but
// the index that a dataset selects is gone). Secondary indexes come from the .Xnn and .XGn
// files whose base name is the table's, found without regard to case. Only definitions are
// read: the engine builds its orders from the table's own records, so a stale index file
// never gives a wrong answer.
// Usage: for (const auto& def : readIndexDefinitions(dbPath, table->header())) ...
#pragma once

#include "platform/paradox/index/IndexDefinition.h"
#include "platform/paradox/read/TableHeader.h"

#include <filesystem>
#include <vector>

namespace qel::paradox {

// The table's indexes: the primary index first (when its .PX exists), then the .XGn
// indexes by n, then the .Xnn indexes by field number.
// .Xnn indexes are named after their field and are case-sensitive. .XGn indexes carry their
// name in the file and are taken as case-insensitive unless the stored order of their records
// only fits a case-sensitive comparison under the table's collation (two neighbouring records
// out of order for a case-insensitive index, equal keys going by the table's key, and in order
// for one that counts capitals). Descending: the index flags or the descending bit of a field
// number.
// Throws ParadoxError naming the index file when it is damaged or does not fit the table
// (wrong file kind, field numbers out of range, field types that differ from the table's).
std::vector<IndexDefinition> readIndexDefinitions(const std::filesystem::path& dbFile, const TableHeader& table);

// The index files beside a table, whatever their content: the .PX, .Xnn and .XGn files (not
// their .Y trees), found without regard to case, in the order of readIndexDefinitions.
std::vector<std::filesystem::path> findIndexFiles(const std::filesystem::path& dbFile);

} // namespace qel::paradox
