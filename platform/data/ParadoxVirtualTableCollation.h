// ParadoxVirtualTableCollation: the text order SQL uses for columns of tables whose sort order is
// one of Paradox's language orders ("intl", "ANSIINTL", ...). It approximates them: letters
// compare without regard to case and accents first (Latin-1 and the Windows-1252 extras fold to
// their base letter), and only texts that are equal that way fall back to byte order, so that
// the collation is a total order and "=" under it still means the same bytes.
// Usage: registerIntlCollation(db); ... "Name" CHAR(40) COLLATE paradox_intl
#pragma once

#include <cstdint>
#include <string_view>

struct sqlite3;

namespace qel::data {

// Three-way comparison of two UTF-8 texts in the order described above.
int compareIntl(std::string_view a, std::string_view b);

// A 64-bit number whose order agrees with compareIntl wherever two numbers differ: the
// primary weights of the first eight characters, one byte each (zero past the end); from the
// first character whose weight needs more than a byte on, every byte is FF. Equal numbers
// decide nothing.
std::uint64_t intlPrefix(std::string_view text);

// The same for byte order (SQLite's BINARY collation): the first eight bytes, zero past the end.
std::uint64_t bytePrefix(std::string_view text);

// Registers compareIntl as the collation ParadoxVirtualTableData::IntlCollation on db.
// Returns the SQLite result code.
int registerIntlCollation(sqlite3* db);

} // namespace qel::data
