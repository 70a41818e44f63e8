// The engine's collation: which sort orders are language orders, the case folding, the levels
// of the language order, and collation keys that order exactly as the comparison does, also
// for malformed UTF-8 and texts holding zero bytes.
#include "platform/paradox/collate/Collation.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace qel::paradox;

namespace {

constexpr TextCollation Ascii { .languageOrder = false, .caseInsensitive = false };
constexpr TextCollation AsciiNoCase { .languageOrder = false, .caseInsensitive = true };
constexpr TextCollation Language { .languageOrder = true, .caseInsensitive = false };
constexpr TextCollation LanguageNoCase { .languageOrder = true, .caseInsensitive = true };

int sign(int v)
{
    return (v > 0) - (v < 0);
}

TEST(Collation, TellsLanguageOrdersFromByteOrder)
{
    const struct
    {
        std::uint8_t order;
        const char* name;
        bool language;
    } cases[] = {
        { 0x00, "ascii", false },   { 0x00, "ASCII", false },   { 0x62, "ANSIINTL", true }, { 0xB7, "intl", true },
        { 0x11, "ANSII850", true }, { 0x4C, "DBWINUS0", true }, { 0x82, "nordan", true },   { 0x00, "", false },
        { 0x62, "", true },         { 0x62, "asciix", false }, // the name decides over the byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isLanguageOrder(c.order, c.name), c.language);
        TableHeader h;
        h.sortOrder = c.order;
        h.sortOrderName = c.name;
        EXPECT_EQ(isLanguageOrder(h), c.language);
        EXPECT_EQ(textCollation(h, true), (TextCollation { c.language, true }));
    }
}

TEST(Collation, FoldsAsciiAndLatin1CapitalsOnly)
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
        EXPECT_EQ(foldCase(c.in), c.out) << c.in;
    }
}

TEST(Collation, OrdersTextByLevels)
{
    const struct
    {
        const char* a;
        const char* b;
        int ascii, asciiNoCase, language, languageNoCase;
    } cases[] = {
        { "", "", 0, 0, 0, 0 },
        { "", "a", -1, -1, -1, -1 },
        { "Z", "a", -1, 1, 1, 1 }, // capitals first only in byte order
        { "Rose", "rose", -1, 0, -1, 0 },
        { "\xC3\x89toile", "Zinc", 1, 1, -1, -1 }, // Étoile: base letter e
        { "\xC3\x91"
          "and\xC3\xBA",
          "Nandu",
          1,
          1,
          1,
          1 }, // Ñandú after Nandu: accents
        { "\xC3\x91"
          "and\xC3\xBA",
          "Nandv",
          1,
          1,
          -1,
          -1 },
        { "cote", "c\xC3\xB4te", -1, -1, -1, -1 },
        { "C\xC3\xB4te", "c\xC3\xB4te", -1, 0, -1, 0 },
        { "ae", "A\xC3\xA9", 1, -1, -1, -1 }, // the accent decides before the capital
        { "\xC3\x9F", "t", 1, 1, -1, -1 }, // ß weighs as s
        { "\xC5\x92uvre", "Ouvre", 1, 1, 1, 1 }, // Œ as o, then the accent level
        { "\xC5\x92uvre", "Ouvrf", 1, 1, -1, -1 },
        { "_x", "ab", -1, -1, -1, -1 },
        { "a b", "ab", -1, -1, -1, -1 }, // blanks weigh, below letters
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        const std::pair<TextCollation, int> expected[] = { { Ascii, c.ascii },
                                                           { AsciiNoCase, c.asciiNoCase },
                                                           { Language, c.language },
                                                           { LanguageNoCase, c.languageNoCase } };
        for (const auto& [collation, e] : expected) {
            EXPECT_EQ(compareText(c.a, c.b, collation), e);
            EXPECT_EQ(compareText(c.b, c.a, collation), -e);
            EXPECT_EQ(sign(collationKey(c.a, collation).compare(collationKey(c.b, collation))), e);
        }
    }
}

// Texts of pieces mixing ASCII, accented letters, capitals, multi-byte characters, broken
// sequences, zero bytes and an overlong zero, so that prefixes end anywhere in a character.
std::string randomText(std::mt19937& rng)
{
    static const std::vector<std::string> pieces = {
        "a",
        "A",
        "e",
        "\xC3\xA9",
        "\xC3\x89",
        "\xC3",
        "\x80",
        "\xE2\x82\xAC",
        "\xE2\x82",
        "z",
        " ",
        "\xC3\x9F",
        std::string(1, '\0'),
        "\x01",
        "\xC0\x80",
        "\xC5\x93",
        "s",
        "\xF0\x9F\x8C\xB9",
    };
    std::string out;
    const int n = static_cast<int>(rng() % 7);
    for (int i = 0; i < n; ++i) {
        out += pieces[rng() % pieces.size()];
    }
    return out;
}

TEST(Collation, KeysOrderAsTheComparisonAndSharedPrefixesAsTheirTails)
{
    std::mt19937 rng(7);
    const std::vector<std::string> prefixes = { "",
                                                "Amber ",
                                                "\xC3\xA9",
                                                "\xE2\x82\xAC"
                                                "5 " };
    for (int round = 0; round < 4000; ++round) {
        const std::string a = randomText(rng);
        const std::string b = randomText(rng);
        for (TextCollation collation : { Ascii, AsciiNoCase, Language, LanguageNoCase }) {
            SCOPED_TRACE(testing::PrintToString(a) + " | " + testing::PrintToString(b) + " language "
                         + std::to_string(collation.languageOrder) + " no case "
                         + std::to_string(collation.caseInsensitive));
            const int c = compareText(a, b, collation);
            ASSERT_EQ(sign(collationKey(a, collation).compare(collationKey(b, collation))), c);
            ASSERT_EQ(compareText(b, a, collation), -c);
            for (const std::string& p : prefixes) {
                ASSERT_EQ(compareText(p + a, p + b, collation), c);
            }
            if (!collation.caseInsensitive) {
                ASSERT_EQ(c == 0, a == b) << "capitals count: only equal texts are equal";
            }
        }
    }
}

} // namespace
