// IndexOrder: index fields of records and the order they give.
#include "platform/paradox/index/IndexOrder.h"

#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/read/ParadoxTable.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <numeric>

namespace qel::paradox {

namespace {

// Turns the records of a table into comparable keys and sorts row numbers by them. Each field
// becomes an IndexField that is null, a number or a collation key; IndexComparator builds these
// for the whole table in its constructor, and comparisons then work on the stored keys without
// going back to the table. Row numbers passed to the comparator must therefore be below the record
// count the table had at construction. indexOrder is the plain path through all of it: build the
// comparator, number the rows, sort.
bool isIntegerType(FieldType t)
{
    switch (t) {
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Time:
        return true;
    default:
        return false;
    }
}

double numberOf(const Value& v)
{
    if (v.isInt()) {
        return static_cast<double>(v.toInt());
    }
    if (v.isDouble()) {
        return v.toDouble();
    }
    if (v.isBool()) {
        return v.toBool() ? 1 : 0;
    }
    if (v.isText()) { // BCD
        return std::strtod(v.toText().c_str(), nullptr);
    }
    return 0;
}

} // namespace

bool isNumericIndexType(FieldType t)
{
    switch (t) {
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::Money:
    case FieldType::Number:
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::Timestamp:
    case FieldType::Logical:
    case FieldType::Bcd:
        return true;
    default:
        return false;
    }
}

IndexField indexField(const ParadoxTable& table, std::size_t row, std::size_t field, TextCollation collation)
{
    IndexField out;
    // A null keeps the default kind, which is the lowest one, so blanks come first in ascending
    // order.
    if (table.isNull(row, field)) {
        return out;
    }
    const FieldType type = table.fields()[field].type;
    // The integer types also satisfy isNumericIndexType, so this test has to come first for them
    // to be read through integer() rather than through a Value.
    if (isIntegerType(type)) {
        out.kind = IndexField::Kind::Number;
        out.number = static_cast<double>(table.integer(row, field));
    } else if (isNumericIndexType(type)) {
        out.kind = IndexField::Kind::Number;
        out.number = numberOf(table.value(row, field));
    } else {
        out.kind = IndexField::Kind::Text;
        out.text = collationKey(table.text(row, field), collation);
    }
    return out;
}

int compareIndexFields(const IndexField& a, const IndexField& b)
{
    // The kind follows from the field's type, so within one field the kinds differ only where one
    // side is null.
    if (a.kind != b.kind) {
        return a.kind < b.kind ? -1 : 1;
    }
    switch (a.kind) {
    case IndexField::Kind::Null:
        return 0;
    case IndexField::Kind::Number:
        return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
    case IndexField::Kind::Text:
        break;
    }
    // string::compare may return any positive or negative number. This reduces it to -1, 0 or 1: a
    // result of 7 gives 1 - 0 = 1, and -3 gives 0 - 1 = -1.
    const int c = a.text.compare(b.text);
    return (c > 0) - (c < 0);
}

IndexComparator::IndexComparator(const ParadoxTable& table, const IndexDefinition& def)
    : m_descending(def.descending)
{
    // Checked before a key is built, since indexField uses the position without a range check. The
    // message counts fields from 1, so position 4 is reported as field 5.
    const std::size_t fieldCount = table.fields().size();
    for (int f : def.fields) {
        if (f < 0 || static_cast<std::size_t>(f) >= fieldCount) {
            throw ParadoxError(ReadError::Invalid,
                               table.path(),
                               "index \"" + def.name + "\" names field " + std::to_string(f + 1)
                                   + ", which the table does not have");
        }
    }
    const TextCollation collation = textCollation(table.header(), def.caseInsensitive);
    m_keys.resize(table.recordCount());
    for (std::size_t r = 0; r < m_keys.size(); ++r) {
        m_keys[r].reserve(def.fields.size());
        for (int f : def.fields) {
            m_keys[r].push_back(indexField(table, r, static_cast<std::size_t>(f), collation));
        }
    }
}

int IndexComparator::compare(std::size_t a, std::size_t b) const
{
    const auto& x = m_keys[a];
    const auto& y = m_keys[b];
    // The first field that differs decides. Negating its result for a descending index also moves
    // nulls to the end.
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (const int c = compareIndexFields(x[i], y[i]); c != 0) {
            return m_descending ? -c : c;
        }
    }
    return 0;
}

bool IndexComparator::operator()(std::size_t a, std::size_t b) const
{
    const int c = compare(a, b);
    // std::sort is not stable, so equal keys need the row number to keep table order. The
    // tie-break is not reversed for a descending index: of equal rows 3 and 7, row 3 comes first
    // either way.
    return c != 0 ? c < 0 : a < b;
}

std::vector<std::size_t> indexOrder(const ParadoxTable& table, const IndexDefinition& def)
{
    const IndexComparator less(table, def);
    std::vector<std::size_t> rows(table.recordCount());
    std::iota(rows.begin(), rows.end(), std::size_t { 0 });
    // By reference: the sort copies its comparator, and this one holds every record's key.
    std::sort(rows.begin(), rows.end(), std::cref(less));
    return rows;
}

} // namespace qel::paradox
