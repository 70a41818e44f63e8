// The one case folding of names: only the ASCII letters change; every other byte (UTF-8
// sequences, single-byte code-page letters, control codes) stays as it is.
#include "platform/paradox/AsciiCase.h"

#include <gtest/gtest.h>

#include <string>

using namespace qel::paradox;

namespace {

struct CaseRow
{
    std::string text, lower, upper;
};

TEST(AsciiCase, OnlyTheAsciiLettersChange)
{
    const CaseRow rows[] = {
        { "MATERIAL.DB", "material.db", "MATERIAL.DB" },
        { "Material.Xg1", "material.xg1", "MATERIAL.XG1" },
        { "@[`{", "@[`{", "@[`{" }, // the neighbours of A-Z and a-z
        { "\xC3\x89t\xC3\xA9", "\xC3\x89t\xC3\xA9", "\xC3\x89T\xC3\xA9" }, // UTF-8 É and é
        { "\xC9\xE9", "\xC9\xE9", "\xC9\xE9" }, // Windows-1252 É and é
        { std::string("a\0B", 3), std::string("a\0b", 3), std::string("A\0B", 3) },
        { "", "", "" },
    };
    for (const CaseRow& r : rows) {
        EXPECT_EQ(lowerAscii(r.text), r.lower) << r.text;
        EXPECT_EQ(upperAscii(r.text), r.upper) << r.text;
        EXPECT_TRUE(equalsNoCase(r.text, r.lower)) << r.text;
        EXPECT_TRUE(equalsNoCase(r.upper, r.text)) << r.text;
    }
}

TEST(AsciiCase, NamesDifferingBeyondAsciiCaseAreNotEqual)
{
    const std::pair<std::string, std::string> pairs[] = {
        { "\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9" }, // É and é are different names
        { "\xC9", "\xE9" },
        { "synon.db", "synon.db " },
        { "ab", "abc" },
        { "[", "{" }, // 0x5B and 0x7B are 0x20 apart but not letters
    };
    for (const auto& [a, b] : pairs) {
        EXPECT_FALSE(equalsNoCase(a, b)) << a << " / " << b;
    }
}

} // namespace
