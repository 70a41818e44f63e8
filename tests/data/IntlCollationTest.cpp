// IntlCollationTest: the language text order used by SQL on intl tables: base letters first,
// then accents, then capitals (which leave only equal texts equal), malformed and cut-off UTF-8,
// and texts sharing a prefix (which the comparison skips) ordering as their differing tails do.
#include "platform/data/ParadoxVirtualTableCollation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace qel::data {
namespace {

int sign(int v)
{
    return (v > 0) - (v < 0);
}

struct Case
{
    const char* a;
    const char* b;
    int expected; // sign of compareIntl(a, b)
};

TEST(IntlCollation, OrdersByLettersThenAccentsThenCase)
{
    const Case cases[] = {
        { "", "", 0 },
        { "abc", "abc", 0 },
        { "abc", "abcd", -1 },
        { "b", "abc", 1 },
        { "ABC", "abc", -1 }, // same letters and accents: capitals first
        { "rose", "Rose", 1 },
        { "Rose", "rosf", -1 }, // case does not count before the tie-break
        { "Ros\xC3\xA9", "Rosf", -1 }, // é weighs as e
        { "Ros\xC3\xA9", "Rose", 1 }, // equal letters: the accent decides
        { "rose", "Ros\xC3\xA9", -1 }, // the accent before the capital
        { "C\xC3\xB4te", "c\xC3\xB4te", -1 },
        { "Ros\xC3\xA0", "Ros\xC3\x9F", -1 }, // à (a) before ß (s), though C3 A0 > C3 9F
        { "\xC3\xA0", "\xC3\x9F", -1 }, // the same without a prefix
        { "x\xC3\xA9z", "x\xC3\x89y", 1 }, // é and É both weigh as e; z after y
        { "\xC5\x92uvre", "Ouvre", 1 }, // Œ weighs as o; then the accent level
        { "\xC5\x92uvre", "Ouvrf", -1 },
        { "a\xE2\x82", "a\xE2\x82\xAC", -1 }, // a cut-off sequence: its lead byte stands alone
        { "a\x80", "a\x80", 0 }, // a lone continuation byte stands for itself
        { "a\x80"
          "b",
          "a\x80"
          "c",
          -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(sign(compareIntl(c.a, c.b)), c.expected);
        EXPECT_EQ(sign(compareIntl(c.b, c.a)), -c.expected);
    }
}

// Texts made of pieces that mix ASCII, accented letters, multi-byte characters and broken
// sequences, so that shared prefixes end anywhere inside a character.
std::string randomText(std::mt19937& rng)
{
    static const std::vector<std::string> pieces = {
        "a", "B", "e", "\xC3\xA9", "\xC3\x89", "\xC3", "\x80", "\xE2\x82\xAC", "\xE2\x82", "z", " ", "\xC3\x9F",
    };
    std::string out;
    const int n = static_cast<int>(rng() % 6);
    for (int i = 0; i < n; ++i) {
        out += pieces[rng() % pieces.size()];
    }
    return out;
}

TEST(IntlCollation, SharedPrefixesOrderAsTheirTails)
{
    std::mt19937 rng(11);
    const std::vector<std::string> prefixes = { "",
                                                "Amber ",
                                                "\xC3\xA9",
                                                "Ros\xC3\xA9 ",
                                                "\xE2\x82\xAC"
                                                "5 " };
    for (int round = 0; round < 3000; ++round) {
        const std::string a = randomText(rng);
        const std::string b = randomText(rng);
        const int tail = sign(compareIntl(a, b));
        for (const std::string& p : prefixes) {
            SCOPED_TRACE(p + a + " | " + p + b);
            ASSERT_EQ(sign(compareIntl(p + a, p + b)), tail);
        }
        ASSERT_EQ(sign(compareIntl(b, a)), -tail);
        ASSERT_EQ(compareIntl(a, b) == 0, a == b); // a total order: equal means the same bytes
    }
}

TEST(IntlCollation, SortsConsistently)
{
    std::mt19937 rng(5);
    std::vector<std::string> texts;
    for (int i = 0; i < 400; ++i) {
        texts.push_back("Name " + randomText(rng));
    }
    std::sort(
        texts.begin(), texts.end(), [](const std::string& x, const std::string& y) { return compareIntl(x, y) < 0; });
    // Every pair, not only neighbours: a comparison that is no order shows up here.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            ASSERT_LE(compareIntl(texts[i], texts[j]), 0) << texts[i] << " | " << texts[j];
        }
    }
}

} // namespace
} // namespace qel::data
