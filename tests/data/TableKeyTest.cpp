// The byte code of index keys: comparing two codes byte by byte must give the order of the
// keys field by field (blank first, numbers by value, text by bytes), and a key of the first
// fields must compare equal to every longer key that starts with the same values.
#include "platform/data/IndexKey.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace qel::data;

namespace {

KeyPart blank()
{
    return {};
}
KeyPart num(double v)
{
    return { KeyPart::Kind::Number, v, {} };
}
KeyPart text(std::string s)
{
    return { KeyPart::Kind::Text, 0, std::move(s) };
}

int order(const Key& a, const Key& b)
{
    const int c = a.bytes().compare(b.bytes());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

TEST(TableKey, CodesOrderLikeTheirKeys)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        Key a;
        Key b;
        int expected;
    };
    const Case cases[] = {
        { { blank() }, { num(-inf) }, -1 },
        { { blank() }, { text("") }, -1 },
        { { num(-1e300) }, { num(-1) }, -1 },
        { { num(-1) }, { num(-0.5) }, -1 },
        { { num(-0.0) }, { num(0.0) }, 0 },
        { { num(0) }, { num(1e-300) }, -1 },
        { { num(2) }, { num(10) }, -1 }, // by value, not as text
        { { num(123456789) }, { num(123456789) }, 0 },
        { { text("") }, { text("a") }, -1 },
        { { text("a") }, { text("ab") }, -1 },
        { { text("a") }, { text(std::string("a\0", 2)) }, -1 },
        { { text(std::string("a\0b", 3)) }, { text("a") }, 1 },
        { { text("B") }, { text("a") }, -1 }, // bytes: capitals first
        { { text("z") }, { text("\xC3\xA9") }, -1 },
        { { num(1), text("b") }, { num(2), text("a") }, -1 },
        { { num(1), blank() }, { num(1), text("") }, -1 },
        { { text("ab"), num(1) }, { text("abc"), num(0) }, -1 }, // the first field decides
        { { text("ab"), num(2) }, { text("ab"), num(1) }, 1 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(order(c.a, c.b), c.expected) << c.a.bytes().size() << "/" << c.b.bytes().size();
        EXPECT_EQ(order(c.b, c.a), -c.expected);
    }
}

TEST(TableKey, AKeyOfTheFirstFieldsIsAPrefixOfEveryKeyStartingWithThem)
{
    const Key partial { text("ab") };
    const Key full { text("ab"), num(7) };
    const Key other { text("abc"), num(7) };
    EXPECT_EQ(full.bytes().compare(0, partial.bytes().size(), partial.bytes()), 0);
    EXPECT_NE(other.bytes().compare(0, partial.bytes().size(), partial.bytes()), 0);
    EXPECT_EQ(partial.size(), 1u);
    EXPECT_EQ(full.size(), 2u);
}

} // namespace
