// IndexOrder: the order in which an index lists a table's records, the one order that the
// in-memory indexes of the dataset layer and the index files of the writer share. Fields
// compare in index order, each as an IndexField: nulls (blank values) first; numbers (short,
// long, autoinc, date, time, money, number, timestamp, BCD, and logical with false before
// true) by value; every other type as text under the table's collation (Collation.h: byte
// order for "ascii", else the language order; folded for a case-insensitive index). A
// descending index reverses the comparison of its fields. Records with equal keys keep the
// table's record order, which for a keyed table is the order of its key.
// Usage:
//   std::vector<std::size_t> rows = indexOrder(*table, def); // rows in index order
//   IndexComparator less(*table, def);
//   bool sorted = std::is_sorted(rows.begin(), rows.end(), less);
#pragma once

#include "platform/paradox/collate/Collation.h"
#include "platform/paradox/index/IndexDefinition.h"

#include <cstddef>
#include <string>
#include <vector>

namespace qel::paradox {

class ParadoxTable;

// One index field of one record as an index compares it.
struct IndexField
{
    enum class Kind { Null, Number, Text }; // in this order before one another
    Kind kind = Kind::Null;
    double number = 0;
    std::string text; // the collation key of the text (collationKey)

    bool operator==(const IndexField&) const = default;
};

// Whether an index compares values of the type as numbers.
bool isNumericIndexType(FieldType type);

// The field of the record as an index with this text collation compares it.
IndexField indexField(const ParadoxTable& table, std::size_t row, std::size_t field, TextCollation collation);

// -1, 0 or 1: a against b in ascending order.
int compareIndexFields(const IndexField& a, const IndexField& b);

// The order of one index over the records of one table, with every record's key built once.
// Throws ParadoxError(Invalid) naming the table when a field position is out of range.
class IndexComparator
{
public:
    IndexComparator(const ParadoxTable& table, const IndexDefinition& def);

    // -1, 0 or 1: record a against record b on the index fields (reversed when descending).
    int compare(std::size_t a, std::size_t b) const;
    // The strict order of the index: by compare, equal keys by record number.
    bool operator()(std::size_t a, std::size_t b) const;

private:
    std::vector<std::vector<IndexField>> m_keys; // by record
    bool m_descending = false;
};

// The table's row numbers sorted by the index.
std::vector<std::size_t> indexOrder(const ParadoxTable& table, const IndexDefinition& def);

} // namespace qel::paradox
