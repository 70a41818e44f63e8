// Value: display text of decoded field values and the proleptic Gregorian day arithmetic.
#include "platform/paradox/read/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace qel::paradox {
namespace {

// Day 1 is 0001-01-01; 1970-01-01 is day 719163.
constexpr std::int64_t UnixEpochDay = 719163;

// Years are padded to four digits, so day 1 gives 0001-01-01.
std::string formatDate(std::int64_t days)
{
    const CivilDate d = civilFromDays(days);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

// Takes milliseconds since midnight and shows negative input as midnight. Hours do not wrap at 24:
// 90061001 gives 25:01:01.001.
std::string formatTime(std::int64_t ms)
{
    if (ms < 0) {
        ms = 0;
    }
    char buf[48];
    std::snprintf(buf,
                  sizeof buf,
                  "%02lld:%02lld:%02lld.%03lld",
                  static_cast<long long>(ms / 3600000),
                  static_cast<long long>(ms / 60000 % 60),
                  static_cast<long long>(ms / 1000 % 60),
                  static_cast<long long>(ms % 1000));
    return buf;
}

// to_chars writes the shortest text that reads back as the same double, and no terminating zero,
// so the length comes from res.ptr.
std::string formatDouble(double v)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string formatTimestamp(double msTotal)
{
    // Rounding to 64 bits is defined only for finite values in range; others are shown as plain
    // numbers. The limit also keeps the year within an int.
    if (!std::isfinite(msTotal) || std::fabs(msTotal) > 1e17) {
        return formatDouble(msTotal);
    }
    const auto ms = static_cast<std::int64_t>(std::llround(msTotal));
    std::int64_t days = ms / 86400000;
    std::int64_t rest = ms % 86400000;
    // Division truncates toward zero, so a negative remainder borrows a day: -1 ms becomes day -1
    // with 86399999 ms, shown as 0000-12-30 23:59:59.999.
    if (rest < 0) {
        rest += 86400000;
        --days;
    }
    return formatDate(days) + " " + formatTime(rest);
}

} // namespace

// Counts in years that begin on 1 March, which puts the leap day last. Day 719163 gives era 4, yoe
// 369, doy 306 and mp 10, hence 1970-01-01.
CivilDate civilFromDays(std::int64_t days)
{
    // Howard Hinnant's civil_from_days, shifted to this day numbering.
    std::int64_t z = days - UnixEpochDay + 719468;
    // Rounds down for negative z too, so doe stays within 0 to 146096.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = yoe + era * 400;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so they belong to the next calendar year.
    return { static_cast<int>(y + (m <= 2 ? 1 : 0)), static_cast<int>(m), static_cast<int>(d) };
}

// Inverse of civilFromDays for real dates. Nothing is validated: 30 February 2023 yields the day
// number of 2 March.
std::int64_t daysFromCivil(int year, int month, int day)
{
    const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = month > 2 ? month - 3 : month + 9;
    const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + UnixEpochDay;
}

// The stored alternative picks the overload, and the field type then tells dates and times from
// plain integers. Null gives empty text; bytes 0A FF give "0aff".
std::string Value::toDisplayString() const
{
    struct Visitor
    {
        FieldType type;
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(std::int64_t v) const
        {
            if (type == FieldType::Date) {
                return formatDate(v);
            }
            if (type == FieldType::Time) {
                return formatTime(v);
            }
            return std::to_string(v);
        }
        std::string operator()(double v) const
        {
            if (type == FieldType::Timestamp) {
                return formatTimestamp(v);
            }
            return formatDouble(v);
        }
        std::string operator()(bool v) const { return v ? "True" : "False"; }
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(const Bytes& v) const
        {
            static const char* digits = "0123456789abcdef";
            std::string out;
            out.reserve(v.size() * 2);
            for (auto b : v) {
                out += digits[b >> 4];
                out += digits[b & 15];
            }
            return out;
        }
    };
    return std::visit(Visitor { m_type }, m_v);
}

} // namespace qel::paradox
