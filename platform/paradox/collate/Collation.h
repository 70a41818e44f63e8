// Collation: how the engine orders text under a table's sort order. It is the one rule behind
// the in-memory index orders, the entries of the index files the writer produces and the text
// order of SQL, so that a file stamped with a sort order lists its entries in that order.
//  - The ascii order (and a header that names no order and has order byte 0) is byte order
//    over the UTF-8 text, which is code point order; a case-insensitive comparison first folds
//    the text with foldCase.
//  - Every other sort order is a language order ("intl", "ANSIINTL", "ANSII850", "DBWINUS0",
//    "nordan", ...). Text compares in up to three levels: first by base letters (case and
//    accents ignored: Latin-1 letters and the Windows-1252 extras Œ Š Ž Ÿ weigh as their
//    base letter in lower case), then by the folded text (accents: an unaccented letter
//    comes before its accented forms), then, when capitals count, by the text itself (case:
//    a capital before its small letter), which also makes only equal texts compare equal.
// A null or empty text sorts before every other text (the empty key is the smallest).
// Usage:
//   const TextCollation c = textCollation(table.header(), def.caseInsensitive);
//   std::string key = collationKey(text, c); // keys compare bytewise as the texts collate
//   int order = compareText(a, b, c);        // the same without building keys
#pragma once

#include "platform/paradox/read/TableHeader.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qel::paradox {

// Whether a sort order is a language order rather than byte order ("ascii..."). The name
// decides, without regard to case; a header without a name has byte order only for order
// byte 0.
bool isLanguageOrder(std::uint8_t sortOrder, std::string_view sortOrderName);
bool isLanguageOrder(const TableHeader& header);

struct TextCollation
{
    bool languageOrder = false; // false: byte order
    bool caseInsensitive = false;

    bool operator==(const TextCollation&) const = default;
};

// The collation of a table's text under one index (or, with caseInsensitive false, of the
// table's text as such, as SQL compares it).
TextCollation textCollation(const TableHeader& header, bool caseInsensitive);

// A-Z and U+00C0..U+00DE except U+00D7 to their small letters; every other character (and a
// malformed byte) as it is.
std::string foldCase(std::string_view utf8);

// A byte string whose bytewise order (memcmp, a shorter prefix first) is the order of the texts
// under the collation; equal keys for texts the collation takes as equal.
std::string collationKey(std::string_view utf8, TextCollation collation);

// -1, 0 or 1: a against b under the collation; always the sign of comparing their keys.
int compareText(std::string_view a, std::string_view b, TextCollation collation);

// A number whose order agrees with the first level of the language orders wherever two numbers
// differ: the base-letter weights of the first eight characters, one byte each (zero past the
// end); from the first character whose weight needs more than a byte on, every byte is FF.
// Equal numbers decide nothing.
std::uint64_t baseLetterPrefix(std::string_view utf8);

} // namespace qel::paradox
