// TField: reads its column at the owning dataset's current record.
#include "platform/data/TField.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TDataSet.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace qel::data {

TField::TField(TDataSet* owner, int index, std::string name, TFieldType type, int size)
    : m_owner(owner)
    , m_index(index)
    , m_name(std::move(name))
    , m_type(type)
    , m_size(size)
{
}

bool TField::IsNull() const
{
    // A negative record number means there is no current record, so the cell is not asked for.
    if (!m_owner || m_owner->RecNo() < 0) {
        return true;
    }
    return m_owner->CellIsNull(m_owner->RecNo(), m_index);
}

std::string TField::AsString() const
{
    if (!m_owner || m_owner->RecNo() < 0) {
        return {};
    }
    return m_owner->CellText(m_owner->RecNo(), m_index);
}

// Tries the trimmed text as a whole number first, then as a floating-point one. Blank text gives
// 0; text that neither parse consumes completely throws.
std::int32_t TField::AsInteger() const
{
    const std::string text = AsString();
    std::size_t begin = text.find_first_not_of(" \t");
    std::size_t end = text.find_last_not_of(" \t");
    if (begin == std::string::npos) {
        return 0;
    }
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    std::int64_t whole = 0;
    auto [ptr, ec] = std::from_chars(first, last, whole);
    if (ec == std::errc() && ptr == last) {
        // Parsing in 64 bits lets "2147483648" be recognised as a whole number and rejected here,
        // instead of being cut to 32 bits.
        if (whole < std::numeric_limits<std::int32_t>::min() || whole > std::numeric_limits<std::int32_t>::max()) {
            throw EDatabaseError(DbErrorKind::BadValue,
                                 "'" + text + "' is not a valid integer value for field '" + m_name + "'");
        }
        return static_cast<std::int32_t>(whole);
    }
    double number = 0;
    // "12.5" stops the integer parse at the point and arrives here, where lround takes halves away
    // from zero: 13, and -3 for "-2.5". "1e3" gives 1000.
    auto [ptr2, ec2] = std::from_chars(first, last, number);
    // from_chars also accepts "inf" and "nan", so finiteness is checked before the range and the
    // conversion.
    if (ec2 == std::errc() && ptr2 == last && std::isfinite(number)
        && std::abs(number) <= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return static_cast<std::int32_t>(std::lround(number));
    }
    throw EDatabaseError(DbErrorKind::BadValue,
                         "'" + text + "' is not a valid integer value for field '" + m_name + "'");
}

} // namespace qel::data
