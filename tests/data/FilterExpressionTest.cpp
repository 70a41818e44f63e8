// FilterExpressionTest: the filter language as a table of cases over one small record layout,
// malformed filters that must raise an error naming the text, and binding of field names.
#include "platform/data/FilterExpression.h"
#include "platform/paradox/AsciiCase.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

using qel::data::EFilterError;
using qel::data::FilterExpression;
using qel::data::FilterOperand;

namespace {

// The record layout every case binds against: Name (text), Type (text), Price (number), Note (text).
struct Row
{
    std::optional<std::string> name;
    std::optional<std::string> type;
    std::optional<std::string> price; // decimal text of a numeric field; nullopt for null
    std::optional<std::string> note;
};

int fieldIndex(std::string_view name)
{
    static const std::array<std::string_view, 4> names = { "Name", "Type", "Price", "Note" };
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (qel::paradox::equalsNoCase(name, names[i])) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool test(const std::string& filter, const Row& row, bool ci, bool partial = true)
{
    FilterExpression f = FilterExpression::parse(filter);
    f.bind(fieldIndex);
    return f.matches(
        [&](int field) {
            const std::optional<std::string>* cells[] = { &row.name, &row.type, &row.price, &row.note };
            const std::optional<std::string>& cell = *cells[field];
            return FilterOperand { cell ? std::string_view(*cell) : std::string_view(), !cell.has_value(), field == 2 };
        },
        ci,
        partial);
}

struct Case
{
    const char* filter;
    Row row;
    bool caseInsensitive;
    bool expected;
};

const Row rose { "Rose d'Or", "EDT", "12.5", std::nullopt };
const Row quote { "l'eau bleue", "EDP", "9", "x" };
const Row blank { std::nullopt, "", std::nullopt, std::nullopt };
const Row accents { "Éclat", "edt", "100", "ça" };
const Row quotes { "'''x", "", std::nullopt, std::nullopt };
const Row starInside { "a*bc", "", std::nullopt, std::nullopt };

const Case cases[] = {
    // Prefix test with a trailing asterisk, with and without regard to case.
    { "Name = 'Ro*'", rose, false, true },
    { "Name = 'ro*'", rose, false, false },
    { "Name = 'ro*'", rose, true, true },
    { "Name = 'ROSE D''OR*'", rose, true, true },
    { "Name = 'Rose d''Or'", rose, false, true },
    { "Name = 'Rose'", rose, false, false }, // without * the whole value must match
    { "Name = 'Rose d''Or and more*'", rose, true, false },
    { "Name = '*'", rose, false, true },
    { "Name = 'l''eau*'", quote, true, true },
    { "Name = 'L''EAU*'", quote, true, true },
    { "Name = 'L''EAU*'", quote, false, false },
    { "Name <> 'Ro*'", rose, false, false },
    { "Name <> 'Ro*'", quote, false, true },
    // Only a trailing asterisk is special; others compare unchanged.
    { "Name = 'R*se*'", rose, false, false },
    { "Name = '*Or'", rose, false, false },
    { "Name = 'Ro**'", rose, false, false }, // only the last asterisk is the prefix mark
    { "Name = '''''''*'", quotes, false, true }, // a text made only of quotes, each doubled
    { "Name = '''''''''*'", quotes, false, false },
    { "Name = 'a*b*'", starInside, false, true },
    // Latin-1 letters fold too when case is ignored.
    { "Name = 'écl*'", accents, true, true },
    { "Name = 'écl*'", accents, false, false },
    { "Note = 'ÇA'", accents, true, true },
    // Ordering comparisons on text and on numbers.
    { "Type < 'EDU'", rose, false, true },
    { "Type >= 'EDT'", rose, false, true },
    { "Type > 'EDT'", rose, false, false },
    { "Type <= 'edt'", accents, true, true },
    { "Price > 9", rose, false, true },
    { "Price > '9'", rose, false, true }, // "12.5" > "9" as text would be false
    { "Price < 100", accents, false, false }, // numeric, not text order
    { "Price = 100", accents, false, true },
    { "Price >= -1.5", quote, false, true },
    { "Price > 0", blank, false, false }, // a blank number is below every number
    { "Price < 0", blank, false, true },
    // Null text reads as empty text.
    { "Name = ''", blank, false, true },
    { "Name <> ''", blank, false, false },
    { "Name = ''", rose, false, false },
    // and / or / not with parentheses and precedence (and binds tighter than or).
    { "Name = 'Ro*' and Type = 'EDT'", rose, false, true },
    { "Name = 'Ro*' and Type = 'EDP'", rose, false, false },
    { "Name = 'x*' or Type = 'EDT'", rose, false, true },
    { "not Name = 'Ro*'", rose, false, false },
    { "NOT (Name = 'x*' OR Type = 'EDP')", rose, false, true },
    { "Type = 'EDP' or Type = 'EDT' and Price > 50", rose, false, false },
    { "(Type = 'EDP' or Type = 'EDT') and Price > 10", rose, false, true },
    { "not not Type = 'EDT'", rose, false, true },
    // Field names in brackets or double quotes, and in any case.
    { "[Name] = 'Ro*'", rose, false, true },
    { "\"type\" = 'EDT'", rose, false, true },
    { "NAME = 'Ro*'", rose, false, true },
    // Blank text passes every record.
    { "", blank, false, true },
    { "   ", rose, false, true },
};

class FilterCases : public ::testing::TestWithParam<Case>
{
};

TEST_P(FilterCases, MatchesAsExpected)
{
    const Case& c = GetParam();
    EXPECT_EQ(test(c.filter, c.row, c.caseInsensitive), c.expected) << c.filter << " ci=" << c.caseInsensitive;
}

INSTANTIATE_TEST_SUITE_P(Table, FilterCases, ::testing::ValuesIn(cases));

TEST(FilterExpression, PartialCompareOffTakesAsteriskLiterally)
{
    const Row star { "Ro*", "", std::nullopt, std::nullopt };
    EXPECT_FALSE(test("Name = 'Ro*'", rose, false, false));
    EXPECT_TRUE(test("Name = 'Ro*'", star, false, false));
}

TEST(FilterExpression, LongConstantsWithQuotesEverywhere)
{
    // The quick filter doubles every quote of a typed text of any length.
    std::string typed;
    for (int i = 0; i < 300; ++i) {
        typed += (i % 7 == 0) ? '\'' : static_cast<char>('a' + i % 26);
    }
    std::string doubled;
    for (char c : typed) {
        doubled += c;
        if (c == '\'') {
            doubled += '\'';
        }
    }
    const Row longName { typed + " and more", "", std::nullopt, std::nullopt };
    EXPECT_TRUE(test("Name = '" + doubled + "*'", longName, true));
    EXPECT_FALSE(test("Name = '" + doubled + "x*'", longName, true));
}

TEST(FilterExpression, MalformedFiltersRaiseErrorNamingTheText)
{
    const char* bad[] = {
        "Name = 'abc", // unterminated constant
        "Name = 'abc''", // the doubled quote leaves it open
        "Name 'abc'", // no operator
        "Name =", // no constant
        "= 'abc'", // no field
        "Name = 'a' and", // dangling and
        "Name = 'a' Type = 'b'", // missing connective
        "(Name = 'a'", // missing )
        "Name = 'a')", // stray )
        "Name == 'a'", // unknown operator
        "Name =< 'a'",
        "Name = 'a' ; drop", // stray character
        "Name = 1.2.3", // malformed number
        "[Name = 'a'", // unterminated bracket
        "[] = 'a'",
        "not",
        "()",
    };
    for (const char* text : bad) {
        try {
            (void)FilterExpression::parse(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const EFilterError& e) {
            EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
        }
    }
}

TEST(FilterExpression, DeepNestingIsRefusedNotOverflowed)
{
    std::string deep(100000, '(');
    deep += "Name = 'a'";
    deep += std::string(100000, ')');
    EXPECT_THROW((void)FilterExpression::parse(deep), EFilterError);
    std::string nots;
    for (int i = 0; i < 100000; ++i) {
        nots += "not ";
    }
    EXPECT_THROW((void)FilterExpression::parse(nots + "Name = 'a'"), EFilterError);
}

TEST(FilterExpression, UnknownFieldRaisesOnBind)
{
    FilterExpression f = FilterExpression::parse("Name = 'a' and Colour = 'red'");
    try {
        f.bind(fieldIndex);
        FAIL() << "bound an unknown field";
    } catch (const EFilterError& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find("Colour"), std::string::npos) << msg;
        EXPECT_NE(msg.find("Name = 'a' and Colour = 'red'"), std::string::npos) << msg;
    }
}

TEST(FilterExpression, UnboundFilterRefusesToMatch)
{
    const FilterExpression f = FilterExpression::parse("Name = 'a'");
    EXPECT_THROW((void)f.matches([](int) { return FilterOperand {}; }, false), std::logic_error);
}

TEST(FilterExpression, ReportsFieldNamesAndText)
{
    const FilterExpression f = FilterExpression::parse("[Name] = 'a' or \"Type\" = 'b'");
    EXPECT_EQ(f.fieldNames(), (std::vector<std::string> { "Name", "Type" }));
    EXPECT_EQ(f.text(), "[Name] = 'a' or \"Type\" = 'b'");
    EXPECT_FALSE(f.empty());
    EXPECT_TRUE(FilterExpression::parse(" ").empty());
    EXPECT_TRUE(FilterExpression().empty());
}

} // namespace
