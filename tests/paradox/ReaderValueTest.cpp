// Field byte decoding (integers, doubles, BCD), the day arithmetic and the display text.
#include "platform/paradox/read/FieldCodec.h"
#include "platform/paradox/read/Value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qel::paradox;

// Small byte sequences written by hand go through the field decoders, and the results are compared
// with known numbers and texts, without opening a table. The integer, double and BCD decoders are
// checked first, then the day arithmetic that dates and timestamps rest on, and last the display
// text, which depends on both a value's type and its content. In the integer cases the width comes
// from the length of the byte list: 7F FE becomes FF FE once its top bit is flipped, which is -2
// in two bytes.
TEST(ReaderValue, IntegersAreBigEndianWithTheTopBitInverted)
{
    const struct
    {
        std::vector<std::uint8_t> bytes;
        std::int64_t value;
    } cases[] = {
        { { 0x80, 0x00, 0x00, 0x01 }, 1 },
        { { 0x80, 0x00, 0x01, 0x00 }, 256 },
        { { 0x7F, 0xFF, 0xFF, 0xFF }, -1 },
        { { 0xFF, 0xFF, 0xFF, 0xFF }, 2147483647 },
        { { 0x00, 0x00, 0x00, 0x01 }, -2147483647 },
        { { 0x80, 0x00 }, 0 },
        { { 0x7F, 0xFE }, -2 },
        { { 0x80, 0x0B, 0x1E, 0xCF }, 728783 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeInteger(c.bytes.data(), static_cast<unsigned>(c.bytes.size())), c.value);
    }
}

TEST(ReaderValue, DoublesAndTimestamps)
{
    // For a positive double only the top bit is flipped: C0 59 becomes 40 59, the start of 100.0.
    const std::uint8_t hundred[] = { 0xC0, 0x59, 0, 0, 0, 0, 0, 0 };
    EXPECT_DOUBLE_EQ(decodeDouble(hundred), 100.0);
    // For a negative one every bit is inverted: 40 0F FF and so on becomes BF F0 00, which is
    // -1.0. This makes stored bytes sort in numeric order.
    const std::uint8_t minusOne[] = { 0x40, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF };
    EXPECT_DOUBLE_EQ(decodeDouble(minusOne), -1.0);
    // The decoded double carries a fraction of 15/128 millisecond, which must not show in the
    // text.
    const std::uint8_t stamp[] = { 0xC2, 0xCC, 0xE2, 0xD0, 0x99, 0x2A, 0xBC, 0x0F };
    const Value ts(FieldType::Timestamp, decodeDouble(stamp));
    EXPECT_EQ(ts.toDisplayString(), "2013-11-24 11:29:31.000");
}

TEST(ReaderValue, BcdText)
{
    // Builds a stored BCD field: one head byte with sign and decimals, then 32 digits packed two
    // to a byte. With two decimals the head is 82 for a positive value and 02 for a negative one.
    // The digit bytes of a negative value are inverted, so 12 50 becomes ED AF.
    auto bcd = [](bool negative, unsigned decimals, const std::string& digits32) {
        std::vector<std::uint8_t> b(17, 0);
        b[0] = static_cast<std::uint8_t>((negative ? 0 : 0x80) | decimals);
        for (int i = 0; i < 16; ++i) {
            auto nib = [&](int k) {
                const char ch = digits32[static_cast<std::size_t>(k)];
                // Letters are accepted as well, because some cases carry nibbles above 9.
                return static_cast<std::uint8_t>(ch >= 'a' ? ch - 'a' + 10 : ch - '0');
            };
            b[static_cast<std::size_t>(1 + i)] = static_cast<std::uint8_t>(nib(2 * i) << 4 | nib(2 * i + 1));
            if (negative) {
                b[static_cast<std::size_t>(1 + i)] = static_cast<std::uint8_t>(~b[static_cast<std::size_t>(1 + i)]);
            }
        }
        return b;
    };
    // Two zeros stay in "0.00", and a negative zero loses its sign. The last case keeps 15
    // significant digits: 123456789012345678... rounds to 123456789012346, followed by 17 zeros.
    const struct
    {
        bool negative;
        unsigned decimals;
        const char* digits;
        const char* text;
    } cases[] = {
        { false, 2, "00000000000000000000000000001250", "12.50" },
        { true, 2, "00000000000000000000000000001250", "-12.50" },
        { false, 0, "00000000000000000000000000000007", "7" },
        { false, 2, "00000000000000000000000000000000", "0.00" },
        { true, 2, "00000000000000000000000000000000", "0.00" },
        { false, 4, "00000000000000000000000000000005", "0.0005" },
        { false, 32, "50000000000000000000000000000000", "0.5" }, // more digits than a double holds
        { false, 32, "12299999999999999980b00e00000bf4a", "0.123" }, // noise past a double's digits
        { false, 32, "9999000000000000b810001400000141", "0.9999" },
        { false, 0, "12345678901234567890123456789012", "12345678901234600000000000000000" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The temporary byte vector lives until the end of the full expression, so its data stays
        // valid during the call.
        EXPECT_EQ(decodeBcd(bcd(c.negative, c.decimals, c.digits).data(), c.decimals), c.text);
    }
}

TEST(ReaderValue, DayNumbersCountFromTheFirstOfJanuaryOfYearOne)
{
    EXPECT_EQ(daysFromCivil(1, 1, 1), 1);
    EXPECT_EQ(daysFromCivil(1970, 1, 1), 719163);
    EXPECT_EQ(daysFromCivil(1996, 5, 4), 728783);
    EXPECT_EQ(daysFromCivil(1900, 3, 1) - daysFromCivil(1900, 2, 28), 1); // 1900 is no leap year
    EXPECT_EQ(daysFromCivil(2000, 3, 1) - daysFromCivil(2000, 2, 28), 2); // 2000 is one
    // A round trip through both conversions, on 803 days spread from year 1 to about 2190. The
    // step of 997 days makes the samples fall on varying months and days.
    for (std::int64_t d = 1; d < 800000; d += 997) {
        const CivilDate c = civilFromDays(d);
        ASSERT_EQ(daysFromCivil(c.year, c.month, c.day), d);
    }
}

TEST(ReaderValue, DisplayText)
{
    // The same integer payload reads as a date, a time or a plain number depending on the type
    // beside it. The time case is 86399999, one millisecond short of a full day. A monostate
    // payload stands for null and gives an empty text.
    const struct
    {
        Value value;
        const char* text;
    } cases[] = {
        { Value(FieldType::Date, std::int64_t { daysFromCivil(2018, 2, 1) }), "2018-02-01" },
        { Value(FieldType::Time, std::int64_t { 23 * 3600000 + 59 * 60000 + 59 * 1000 + 999 }), "23:59:59.999" },
        { Value(FieldType::Timestamp, double(daysFromCivil(2020, 2, 1)) * 86400000.0 + 3601000.0),
          "2020-02-01 01:00:01.000" },
        { Value(FieldType::Long, std::int64_t { -42 }), "-42" },
        { Value(FieldType::Number, 0.1), "0.1" },
        { Value(FieldType::Money, 100.0), "100" },
        { Value(FieldType::Number, -1.5e300), "-1.5e+300" },
        { Value(FieldType::Logical, true), "True" },
        { Value(FieldType::Logical, false), "False" },
        { Value(FieldType::Bytes, Bytes { 0x00, 0xAB, 0x10 }), "00ab10" },
        { Value(FieldType::Alpha, std::string("text")), "text" },
        { Value(FieldType::Alpha, std::monostate {}), "" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.toDisplayString(), c.text);
    }
}
