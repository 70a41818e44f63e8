// IndexOrder: comparison of field values for index orders.
#include "platform/paradox/index/IndexOrder.h"

#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/read/ParadoxTable.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace qel::paradox {

namespace {

template <typename T> int threeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool isNumeric(const Value& v)
{
    return v.isInt() || v.isDouble() || (v.isText() && v.type() == FieldType::Bcd);
}

long double numberOf(const Value& v)
{
    if (v.isInt()) {
        return static_cast<long double>(v.toInt());
    }
    if (v.isDouble()) {
        return v.toDouble();
    }
    return std::strtold(v.toText().c_str(), nullptr);
}

} // namespace

std::string foldIndexText(std::string_view utf8)
{
    std::string out(utf8);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c - 'A' + 'a');
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // U+00C0..U+00DE are C3 80..C3 9E; their small letters are C3 A0..C3 BE.
            const auto d = static_cast<unsigned char>(out[i + 1]);
            if (d >= 0x80 && d <= 0x9E && d != 0x97) {
                out[i + 1] = static_cast<char>(d + 0x20);
            }
            ++i;
        }
    }
    return out;
}

int compareIndexValues(const Value& a, const Value& b, bool caseInsensitive)
{
    if (a.isNull() || b.isNull()) {
        return threeWay(!a.isNull(), !b.isNull());
    }
    if (isNumeric(a) && isNumeric(b)) {
        return threeWay(numberOf(a), numberOf(b));
    }
    if (a.isText() && b.isText()) {
        if (caseInsensitive) {
            return threeWay(foldIndexText(a.toText()), foldIndexText(b.toText()));
        }
        return threeWay(a.toText(), b.toText());
    }
    if (a.isBool() && b.isBool()) {
        return threeWay(a.toBool(), b.toBool());
    }
    if (a.isBytes() && b.isBytes()) {
        return threeWay(a.toBytes(), b.toBytes());
    }
    // Values of different kinds do not meet in one field; order them by kind to stay total.
    return threeWay(a.storage().index(), b.storage().index());
}

std::vector<std::size_t> indexOrder(const ParadoxTable& table, const IndexDefinition& def)
{
    const std::size_t fieldCount = table.fields().size();
    for (int f : def.fields) {
        if (f < 0 || static_cast<std::size_t>(f) >= fieldCount) {
            throw ParadoxError(ReadError::Invalid,
                               table.path(),
                               "index \"" + def.name + "\" names field " + std::to_string(f + 1)
                                   + ", which the table does not have");
        }
    }
    const std::size_t n = table.recordCount();
    const int keyFields = table.header().isKeyed() ? table.header().keyFieldCount : 0;
    // Decode (and fold) each key once rather than at every comparison.
    std::vector<std::vector<Value>> keys(n);
    for (std::size_t r = 0; r < n; ++r) {
        keys[r].reserve(def.fields.size());
        for (int f : def.fields) {
            Value v = table.value(r, static_cast<std::size_t>(f));
            if (def.caseInsensitive && v.isText() && v.type() != FieldType::Bcd) {
                v = Value(v.type(), foldIndexText(v.toText()));
            }
            keys[r].push_back(std::move(v));
        }
        // Ties go by the table's key, so the order does not hang on the file's record order.
        for (int k = 0; k < keyFields; ++k) {
            keys[r].push_back(table.value(r, static_cast<std::size_t>(k)));
        }
    }
    std::vector<std::size_t> rows(n);
    std::iota(rows.begin(), rows.end(), std::size_t { 0 });
    std::stable_sort(rows.begin(), rows.end(), [&](std::size_t x, std::size_t y) {
        for (std::size_t i = 0; i < keys[x].size(); ++i) {
            const int c = compareIndexValues(keys[x][i], keys[y][i], false);
            if (c != 0) {
                return (def.descending && i < def.fields.size()) ? c > 0 : c < 0;
            }
        }
        return false;
    });
    return rows;
}

} // namespace qel::paradox
