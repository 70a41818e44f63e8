// ParadoxVirtualTableCollation: the text order SQL uses for columns of tables whose sort order is
// one of Paradox's language orders ("intl", "ANSIINTL", ...). It approximates them: letters
// compare without regard to case and accents first (Latin-1 and the Windows-1252 extras fold to
// their base letter), and only texts that are equal that way fall back to byte order, so that
// the collation is a total order and "=" under it still means the same bytes.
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
