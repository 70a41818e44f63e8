// Tests of the statement and filter texts: the criteria statement, the quick filter and the
// firm and perfume statements of the two pages, compared character for character.
#include "app/PageStatements.h"
#include "app/search/CriteriaStatement.h"

#include <gtest/gtest.h>

using namespace qel::app;

namespace {

struct CriteriaCase
{
    const char* name;
    // The initialisers in the table below fill the criteria in the order name, type, odour,
    // composition.
    SearchCriteria criteria;
    std::string expected;
};

// Test names in listings: the case's own name.
void PrintTo(const CriteriaCase& c, std::ostream* os)
{
    *os << c.name;
}

class CriteriaStatementTest : public ::testing::TestWithParam<CriteriaCase>
{
};

// The whole text is compared, so spacing, the order of the conditions and the ORDER BY clause are
// all part of the contract.
TEST_P(CriteriaStatementTest, Builds)
{
    EXPECT_EQ(criteriaStatement(GetParam().criteria), GetParam().expected);
}

// Each criterion that is not empty adds one LIKE condition, in the fixed order Name, Type, Odour,
// Composition, joined by AND; with none, WHERE is left out as well. The name is put in upper case
// and the other three in lower case, but for ASCII letters only: "éa" becomes "éA". Nothing is
// trimmed, so two blanks form a criterion of their own.
const CriteriaCase criteriaCases[] = {
    { "allEmpty", {}, "SELECT * FROM Material ORDER BY Name" },
    { "nameUpperCased", { "Rose", "", "", "" }, "SELECT * FROM Material WHERE Name LIKE '%ROSE%' ORDER BY Name" },
    { "typeLowerCased", { "", "EdT", "", "" }, "SELECT * FROM Material WHERE Type LIKE '%edt%' ORDER BY Name" },
    { "odourOnly", { "", "", "Musk", "" }, "SELECT * FROM Material WHERE Odour LIKE '%musk%' ORDER BY Name" },
    { "compositionOnly",
      { "", "", "", "Amber" },
      "SELECT * FROM Material WHERE Composition LIKE '%amber%' ORDER BY Name" },
    { "allFourInOrder",
      { "a", "B", "C", "D" },
      "SELECT * FROM Material WHERE Name LIKE '%A%' AND Type LIKE '%b%' AND Odour LIKE '%c%' AND Composition LIKE "
      "'%d%' ORDER BY Name" },
    { "skipsEmptyMiddle",
      { "x", "", "", "Y" },
      "SELECT * FROM Material WHERE Name LIKE '%X%' AND Composition LIKE '%y%' ORDER BY Name" },
    { "blanksAreACriterion", { "  ", "", "", "" }, "SELECT * FROM Material WHERE Name LIKE '%  %' ORDER BY Name" },
    { "noTrim", { " r ", "", "", "" }, "SELECT * FROM Material WHERE Name LIKE '% R %' ORDER BY Name" },
    { "quoteDoubled", { "l'eau", "", "", "" }, "SELECT * FROM Material WHERE Name LIKE '%L''EAU%' ORDER BY Name" },
    { "onlyQuotes", { "", "''", "", "" }, "SELECT * FROM Material WHERE Type LIKE '%''''%' ORDER BY Name" },
    { "injectionStaysLiteral",
      { "' OR 1=1 --", "", "", "" },
      "SELECT * FROM Material WHERE Name LIKE '%'' OR 1=1 --%' ORDER BY Name" },
    { "wildcardsPassThrough",
      { "a%b_c", "", "", "" },
      "SELECT * FROM Material WHERE Name LIKE '%A%B_C%' ORDER BY Name" },
    { "accentedSmallStaysSmall", { "éa", "", "", "" }, "SELECT * FROM Material WHERE Name LIKE '%éA%' ORDER BY Name" },
    { "accentedCapitalStaysCapital",
      { "", "ÉA", "", "" },
      "SELECT * FROM Material WHERE Type LIKE '%Éa%' ORDER BY Name" },
};

// The case names appear in the test names and serve to run a single case through a filter.
INSTANTIATE_TEST_SUITE_P(Criteria, CriteriaStatementTest, ::testing::ValuesIn(criteriaCases), [](const auto& info) {
    return std::string(info.param.name);
});

struct FilterCase
{
    const char* name;
    std::string typed;
    std::string expected;
};

// Test names in listings: the case's own name.
void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.name;
}

// The quick filter has rules of its own: unlike the criteria statement it trims the typed text and
// keeps its case.
class QuickFilterTest : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(QuickFilterTest, Builds)
{
    EXPECT_EQ(quickFilterText(GetParam().typed), GetParam().expected);
}

// 601 characters with a quote in the middle. Doubling that quote makes 602, so the case shows that
// long input is neither cut nor left unescaped.
const std::string longText = std::string(300, 'a') + "'" + std::string(300, 'b');

// The text is trimmed at both ends, its quotes are doubled, and "*" is added inside the closing
// quote. Three quotes therefore become six, which makes seven in a row with the opening one. If
// nothing is left after trimming, the filter is empty and not "Name = '*'". Control characters
// count as blanks, but the bytes of "é" do not, although they would be negative in a signed char.
const FilterCase filterCases[] = {
    { "empty", "", "" },
    { "blanksOnly", "   ", "" },
    { "controlCharactersOnly", std::string("\t\r\n\x01 ", 5), "" },
    { "plain", "rose", "Name = 'rose*'" },
    { "caseKept", "ROSE", "Name = 'ROSE*'" },
    { "trimmedBothEnds", " l'eau ", "Name = 'l''eau*'" },
    { "innerBlanksKept", " a  b ", "Name = 'a  b*'" },
    { "quoteAtStart", "'x", "Name = '''x*'" },
    { "quoteAtEnd", "x'", "Name = 'x''*'" },
    { "onlyQuotes", "'''", "Name = '''''''*'" },
    { "longText", longText, "Name = '" + std::string(300, 'a') + "''" + std::string(300, 'b') + "*'" },
    { "tabTrimmed", "\trose\t", "Name = 'rose*'" },
    { "highBytesNotTrimmed", "é", "Name = 'é*'" },
};

INSTANTIATE_TEST_SUITE_P(QuickFilter, QuickFilterTest, ::testing::ValuesIn(filterCases), [](const auto& info) {
    return std::string(info.param.name);
});

// The key goes into the statement as a bare number without quotes, which is why its text has to be
// a valid integer.
TEST(PageStatementsTest, FirmStatements)
{
    EXPECT_EQ(brandStatement("17"),
              "Select m1.ID,m1.Name,m1.Address,m1.City,m1.Country,m1.Phone from Supplier m1, MatSupp m2 where m1.ID = "
              "m2.SupplierID and m2.SupplierType = 'B' and m2.MaterialID = 17");
    // A negative key is accepted, and its sign is carried over unchanged.
    EXPECT_EQ(salesStatement("-3"),
              "Select m1.ID,m1.Name,m1.Address,m1.City,m1.Country,m1.Phone from Supplier m1, MatSupp m2 where m1.ID = "
              "m2.SupplierID and m2.SupplierType = 'S' and m2.MaterialID = -3");
    // 2147483647 is the largest 32-bit signed value and must still pass. The results are sorted by
    // supplier type first and by name within each type.
    EXPECT_EQ(supplierPerfumesStatement("2147483647"),
              "Select m1.Name,m2.SupplierType AS Brand_Sales,m1.ID,m1.Type,m1.Odour from Material m1, MatSupp m2 where "
              "m1.ID = m2.MaterialID and m2.SupplierID = 2147483647 order by m2.SupplierType, m1.Name");
}

// An empty statement is the sign of refusal, so callers have to expect "" for any key that is not
// a plain 32-bit integer.
TEST(PageStatementsTest, KeyThatIsNoIntegerBuildsNothing)
{
    // The whole text must be the number: a leading plus, a blank at either end, a fraction or
    // trailing words are each refused. 2147483648 is one above the largest value accepted.
    for (const char* key : { "", "1 OR 1=1", "abc", "+5", "1.5", "2147483648", " 7", "7 " }) {
        // The key is streamed into the failure message because all the keys share one test.
        EXPECT_EQ(brandStatement(key), "") << key;
        EXPECT_EQ(salesStatement(key), "") << key;
        EXPECT_EQ(supplierPerfumesStatement(key), "") << key;
    }
}

} // namespace
