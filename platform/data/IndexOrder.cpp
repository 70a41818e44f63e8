// IndexOrder: in-memory index orders and key comparison.
#include "platform/data/IndexOrder.h"

#include "platform/data/EDatabaseError.h"
#include "platform/paradox/ParadoxTable.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

namespace qel::data {

using paradox::FieldType;

namespace {

bool isNumericType(FieldType t)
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

bool isTextType(FieldType t)
{
    return t == FieldType::Alpha || t == FieldType::Memo || t == FieldType::FormattedMemo;
}

// The first maxChars characters of UTF-8 text (continuation bytes stay with their character).
std::string cutToChars(const std::string& s, std::size_t maxChars)
{
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (chars == maxChars) {
                return s.substr(0, i);
            }
            ++chars;
        }
    }
    return s;
}

std::optional<double> parseNumber(const std::string& text)
{
    const auto b = text.find_first_not_of(" \t");
    if (b == std::string::npos) {
        return std::nullopt;
    }
    const auto e = text.find_last_not_of(" \t") + 1;
    double v = 0;
    auto [ptr, ec] = std::from_chars(text.data() + b, text.data() + e, v);
    if (ec != std::errc() || ptr != text.data() + e || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

int comparePart(const KeyPart& a, const KeyPart& b)
{
    if (a.kind != b.kind) {
        // Null first; a number and a text never meet in one well-formed index field.
        return static_cast<int>(a.kind) < static_cast<int>(b.kind) ? -1 : 1;
    }
    switch (a.kind) {
    case KeyPart::Kind::Null:
        return 0;
    case KeyPart::Kind::Number:
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    case KeyPart::Kind::Text: {
        const int c = a.text.compare(b.text);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    }
    return 0;
}

} // namespace

std::string foldCase(const std::string& utf8)
{
    bool ascii = true;
    for (unsigned char c : utf8) {
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        // The common case without a round trip through UTF-16.
        std::string out = utf8;
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c + 32);
            }
        }
        return out;
    }
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toCaseFolded().toStdString();
}

IndexOrder::IndexOrder(const paradox::ParadoxTable& table, paradox::IndexDefinition def)
    : m_table(table)
    , m_def(std::move(def))
{
    const auto& fields = m_table.fields();
    for (int f : m_def.fields) {
        if (f < 0 || f >= static_cast<int>(fields.size())) {
            throw EDatabaseError(m_table.path().string() + ": index '" + m_def.name + "' names field number "
                                 + std::to_string(f + 1) + ", which the table does not have");
        }
    }
    const std::size_t n = m_table.recordCount();
    m_keys.resize(n);
    for (std::size_t r = 0; r < n; ++r) {
        Key& key = m_keys[r];
        key.reserve(m_def.fields.size());
        for (int f : m_def.fields) {
            KeyPart part;
            const auto field = static_cast<std::size_t>(f);
            if (!m_table.isNull(r, field)) {
                const FieldType type = fields[field].type;
                if (isNumericType(type)) {
                    const paradox::Value v = m_table.value(r, field);
                    part.kind = KeyPart::Kind::Number;
                    if (v.isInt()) {
                        part.number = static_cast<double>(v.toInt());
                    } else if (v.isDouble()) {
                        part.number = v.toDouble();
                    } else if (v.isBool()) {
                        part.number = v.toBool() ? 1 : 0;
                    } else if (v.isText()) {
                        part.number = parseNumber(v.toText()).value_or(0);
                    }
                } else {
                    part.kind = KeyPart::Kind::Text;
                    part.text = m_table.text(r, field);
                    if (m_def.caseInsensitive) {
                        part.text = foldCase(part.text);
                    }
                }
            }
            key.push_back(std::move(part));
        }
    }
    m_rows.resize(n);
    std::iota(m_rows.begin(), m_rows.end(), 0);
    std::stable_sort(m_rows.begin(), m_rows.end(), [this](int a, int b) {
        const Key& ka = m_keys[static_cast<std::size_t>(a)];
        const Key& kb = m_keys[static_cast<std::size_t>(b)];
        for (std::size_t i = 0; i < ka.size(); ++i) {
            const int c = comparePart(ka[i], kb[i]);
            if (c != 0) {
                return m_def.descending ? c > 0 : c < 0;
            }
        }
        return false;
    });
}

std::string IndexOrder::fieldName(int keyField) const
{
    if (keyField < 0 || keyField >= static_cast<int>(m_def.fields.size())) {
        return {};
    }
    return m_table.fields()[static_cast<std::size_t>(m_def.fields[static_cast<std::size_t>(keyField)])].name;
}

KeyPart IndexOrder::makeKeyPart(int keyField, const std::string& text) const
{
    if (keyField < 0 || keyField >= static_cast<int>(m_def.fields.size())) {
        throw EDatabaseError(m_table.path().string() + ": more key values than index '" + m_def.name + "' has fields");
    }
    const auto& field = m_table.fields()[static_cast<std::size_t>(m_def.fields[static_cast<std::size_t>(keyField)])];
    KeyPart part;
    if (isNumericType(field.type)) {
        const auto blank = text.find_first_not_of(" \t") == std::string::npos;
        if (blank) {
            return part;
        }
        auto v = parseNumber(text);
        if (!v) {
            throw EDatabaseError("'" + text + "' is not a valid value for field '" + field.name + "' of "
                                 + m_table.path().filename().string());
        }
        part.kind = KeyPart::Kind::Number;
        part.number = *v;
        return part;
    }
    if (text.empty()) {
        return part;
    }
    part.kind = KeyPart::Kind::Text;
    part.text = (field.type == FieldType::Alpha && field.size > 0) ? cutToChars(text, field.size) : text;
    if (m_def.caseInsensitive && isTextType(field.type)) {
        part.text = foldCase(part.text);
    }
    return part;
}

Key IndexOrder::makeKey(const std::vector<std::string>& values) const
{
    Key key;
    key.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        key.push_back(makeKeyPart(static_cast<int>(i), values[i]));
    }
    return key;
}

int IndexOrder::compare(int physicalRow, const Key& key) const
{
    const Key& rowKey = m_keys[static_cast<std::size_t>(physicalRow)];
    const std::size_t n = std::min(key.size(), rowKey.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int c = comparePart(rowKey[i], key[i]);
        if (c != 0) {
            return m_def.descending ? -c : c;
        }
    }
    return 0;
}

std::size_t IndexOrder::lowerBound(const std::vector<int>& rows, const Key& key) const
{
    auto it = std::partition_point(rows.begin(), rows.end(), [&](int r) { return compare(r, key) < 0; });
    return static_cast<std::size_t>(it - rows.begin());
}

std::size_t IndexOrder::upperBound(const std::vector<int>& rows, const Key& key) const
{
    auto it = std::partition_point(rows.begin(), rows.end(), [&](int r) { return compare(r, key) <= 0; });
    return static_cast<std::size_t>(it - rows.begin());
}

} // namespace qel::data
