// Value: one decoded field value with its own null, as the reader hands it out.
// Integers (short, long, autoinc), dates (days, 0001-01-01 = 1) and times (ms since midnight)
// are Int; money, number and timestamps (ms since 0001-01-01 00:00 counted from day 1) are
// Double; logical is Bool; alpha, memo, formatted memo and BCD (decimal text such as "-12.50")
// are Text in UTF-8; binary, OLE, graphic and bytes fields are Bytes.
#pragma once

#include "platform/paradox/ParadoxFormat.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace qel::paradox {

using Bytes = std::vector<std::uint8_t>;

class Value
{
public:
    using Storage = std::variant<std::monostate, std::int64_t, double, bool, std::string, Bytes>;

    Value() = default;
    Value(FieldType type, Storage v)
        : m_type(type)
        , m_v(std::move(v))
    {
    }

    FieldType type() const { return m_type; }
    bool isNull() const { return std::holds_alternative<std::monostate>(m_v); }
    bool isInt() const { return std::holds_alternative<std::int64_t>(m_v); }
    bool isDouble() const { return std::holds_alternative<double>(m_v); }
    bool isBool() const { return std::holds_alternative<bool>(m_v); }
    bool isText() const { return std::holds_alternative<std::string>(m_v); }
    bool isBytes() const { return std::holds_alternative<Bytes>(m_v); }

    // Typed access; the caller checks the kind first (a wrong kind throws std::bad_variant_access).
    std::int64_t toInt() const { return std::get<std::int64_t>(m_v); }
    double toDouble() const { return std::get<double>(m_v); }
    bool toBool() const { return std::get<bool>(m_v); }
    const std::string& toText() const { return std::get<std::string>(m_v); }
    const Bytes& toBytes() const { return std::get<Bytes>(m_v); }
    const Storage& storage() const { return m_v; }

    // The value as a person reads it: empty for null; dates "YYYY-MM-DD", times "HH:MM:SS.mmm",
    // timestamps "YYYY-MM-DD HH:MM:SS.mmm", logical "True"/"False", numbers in shortest round-trip
    // form, bytes in lower-case hex.
    std::string toDisplayString() const;

    bool operator==(const Value& other) const = default;

private:
    FieldType m_type = FieldType::Alpha;
    Storage m_v;
};

// Calendar helpers for the day numbers of date and timestamp fields.
struct CivilDate
{
    int year = 1;
    int month = 1;
    int day = 1;
};
CivilDate civilFromDays(std::int64_t days); // days: 0001-01-01 = 1
std::int64_t daysFromCivil(int year, int month, int day);

} // namespace qel::paradox
