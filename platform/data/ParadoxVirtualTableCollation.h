// ParadoxVirtualTableCollation: the text order SQL uses for columns of tables whose sort order is
// one of Paradox's language orders ("intl", "ANSIINTL", ...): the engine's language collation
// (platform/paradox/collate) with capitals counted, so that "=" under it still means the same
// bytes. Base letters first (case and accents ignored), then accents, then case.
// Usage: registerIntlCollation(db); ... "Name" CHAR(40) COLLATE paradox_intl
#pragma once

#include <string_view>

struct sqlite3;

namespace qel::data {

// Three-way comparison of two UTF-8 texts in the order described above.
int compareIntl(std::string_view a, std::string_view b);

// Registers compareIntl as the collation ParadoxVirtualTableData::IntlCollation on db.
// Returns the SQLite result code.
int registerIntlCollation(sqlite3* db);

} // namespace qel::data
