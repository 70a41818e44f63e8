// ParadoxVirtualTableCollation: the text order SQL uses for columns of tables whose sort order is
// one of Paradox's language orders ("intl", "ANSIINTL", ...): the engine's language collation
// (platform/paradox/collate) with capitals counted, so that "=" under it still means the same
// bytes. Base letters first (case and accents ignored), then accents, then case.
// Usage: registerIntlCollation(db); ... "Name" CHAR(40) COLLATE paradox_intl
#pragma once

#include <cstdint>
#include <string_view>

struct sqlite3;

namespace qel::data {

// Three-way comparison of two UTF-8 texts in the order described above.
int compareIntl(std::string_view a, std::string_view b);

// A 64-bit number whose order agrees with compareIntl wherever two numbers differ (the base
// letters of the first eight characters, paradox::baseLetterPrefix). Equal numbers decide
// nothing.
std::uint64_t intlPrefix(std::string_view text);

// The same for byte order (SQLite's BINARY collation): the first eight bytes, zero past the end.
std::uint64_t bytePrefix(std::string_view text);

// Registers compareIntl as the collation ParadoxVirtualTableData::IntlCollation on db.
// Returns the SQLite result code.
int registerIntlCollation(sqlite3* db);

} // namespace qel::data
