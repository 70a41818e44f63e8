// The comparison behind index orders: nulls first, numbers by value across the numeric
// types, text by code point or folded for case-insensitive indexes, logical false first.
#include "platform/paradox/index/IndexOrder.h"

#include <gtest/gtest.h>

using namespace qel::paradox;

namespace {

Value text(const char* s)
{
    return Value(FieldType::Alpha, std::string(s));
}

} // namespace

TEST(IndexOrder, FoldsAsciiAndLatin1CapitalsOnly)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        { "Rose ABSOLUE", "rose absolue" },
        { "\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9" }, // ÉTÉ -> été
        { "\xC3\x80\xC3\x9E", "\xC3\xA0\xC3\xBE" }, // ÀÞ -> àþ
        { "\xC3\x97\xC3\x9F", "\xC3\x97\xC3\x9F" }, // × and ß stay
        { "\xC4\x80 \xCE\x91", "\xC4\x80 \xCE\x91" }, // beyond Latin-1: left as it is
        { "\xC3", "\xC3" }, // a cut sequence is left alone
        { "12-[]_", "12-[]_" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(foldIndexText(c.in), c.out) << c.in;
    }
}

TEST(IndexOrder, ComparesValuesByKind)
{
    const Value null;
    const struct
    {
        Value a;
        Value b;
        bool caseInsensitive;
        int expected;
    } cases[] = {
        { null, Value(FieldType::Long, std::int64_t { -5 }), false, -1 },
        { null, text(""), false, -1 },
        { null, null, false, 0 },
        { Value(FieldType::Long, std::int64_t { -5 }), Value(FieldType::Long, std::int64_t { 3 }), false, -1 },
        { Value(FieldType::Short, std::int64_t { 2 }), Value(FieldType::Number, 2.5), false, -1 },
        { Value(FieldType::Money, 3.0), Value(FieldType::Long, std::int64_t { 3 }), false, 0 },
        { Value(FieldType::Bcd, std::string("-12.50")), Value(FieldType::Bcd, std::string("3")), false, -1 },
        { Value(FieldType::Bcd, std::string("10.5")), Value(FieldType::Number, 9.0), false, 1 },
        { text("B"), text("a"), false, -1 },
        { text("B"), text("a"), true, 1 },
        { text("apple"), text("APPLE"), true, 0 },
        { text("\xC3\x89t\xC3\xA9"), text("\xC3\xA9T\xC3\xA9"), true, 0 },
        { text("ab"), text("abc"), true, -1 },
        { Value(FieldType::Logical, false), Value(FieldType::Logical, true), false, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a.toDisplayString() + " vs " + c.b.toDisplayString());
        EXPECT_EQ(compareIndexValues(c.a, c.b, c.caseInsensitive), c.expected);
        EXPECT_EQ(compareIndexValues(c.b, c.a, c.caseInsensitive), -c.expected);
    }
}
