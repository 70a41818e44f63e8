// IndexOrder: the order in which an index lists a table's records. Fields compare in index
// order; nulls come first; numbers (short, long, autoinc, date, time, money, number,
// timestamp, BCD) compare by value; logical false before true; text by its UTF-8 bytes, which
// is code point order; a case-insensitive index first folds ASCII and Latin-1 capitals to
// small letters. A descending index reverses the comparison. Ties go by the table's key
// (ascending), and for a table without a key keep the table's record order.
// Usage: std::vector<std::size_t> rows = indexOrder(*table, def); // rows in index order
#pragma once

#include "platform/paradox/index/IndexDefinition.h"
#include "platform/paradox/read/Value.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qel::paradox {

class ParadoxTable;

// Text folded the way a case-insensitive index compares it (A-Z and U+00C0..U+00DE except
// U+00D7 to their small letters; every other character as it is).
std::string foldIndexText(std::string_view utf8);

// -1, 0 or 1: how a compares with b in an ascending, case-sensitive or -insensitive index.
int compareIndexValues(const Value& a, const Value& b, bool caseInsensitive);

// The table's row numbers sorted by the index. Throws ParadoxError(Invalid) naming the table
// when a field position is out of range.
std::vector<std::size_t> indexOrder(const ParadoxTable& table, const IndexDefinition& def);

} // namespace qel::paradox
