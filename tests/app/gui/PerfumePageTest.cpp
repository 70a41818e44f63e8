// Tests of the perfume page: the quick name filter, following the current perfume with the
// perfume table and the brand and sales boxes.
#include "app/TMainForm.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBMemo.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TLabel.h"
#include "tests/app/support/AppHarness.h"
#include "tests/app/support/PageStatementTexts.h"
#include "tests/app/support/StartedAppTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace qel::app;
using namespace qel::app::testing;

namespace {

class PerfumePageTest : public StartedAppTest
{
protected:
    std::set<std::string> listedNames() const
    {
        const auto names = columnValues(f->qrySelect, "Name");
        return { names.begin(), names.end() };
    }
};

struct FilterCase
{
    const char* name;
    std::string typed;
    std::string filter; // the filter text of the perfume list
    std::set<std::string> expected;
};

// Test names in listings: the case's own name.
void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.name;
}

class QuickFilterPageTest : public PerfumePageTest, public ::testing::WithParamInterface<FilterCase>
{
};

const std::set<std::string> allNames
    = { "Zephyr Blanc", "L'Heure Verte",    "ambre nuit", "\xC3\x89t\xC3\xA9 Dor\xC3\xA9",
        "Brume",        "Cuir Fum\xC3\xA9", "Ambre Nuit" };

TEST_P(QuickFilterPageTest, ListsTheNamesBeginningWithTheText)
{
    const FilterCase& c = GetParam();
    f->SearchField->SetText(QString::fromUtf8(c.typed));
    EXPECT_EQ(f->qrySelect->Filter(), c.filter);
    EXPECT_EQ(listedNames(), c.expected);
    // The list stands on its first passing record, and the count label is left alone.
    EXPECT_EQ(f->qrySelect->RecNo(), c.expected.empty() ? -1 : 0);
    EXPECT_EQ(f->lblRecCount->Caption(), "7");
    EXPECT_TRUE(app.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Texts,
    QuickFilterPageTest,
    ::testing::Values(FilterCase { "blanksOnly", "   ", "", allNames },
                      FilterCase { "lowerCase", "amb", "Name = 'amb*'", { "ambre nuit", "Ambre Nuit" } },
                      FilterCase { "upperCase", "AMBRE", "Name = 'AMBRE*'", { "ambre nuit", "Ambre Nuit" } },
                      FilterCase { "trimmedWithQuote", " l'heure ", "Name = 'l''heure*'", { "L'Heure Verte" } },
                      FilterCase { "quoteAtEnd", "l'", "Name = 'l''*'", { "L'Heure Verte" } },
                      FilterCase { "quoteAtStart", "'l", "Name = '''l*'", {} },
                      FilterCase { "onlyQuotes", "''", "Name = '''''*'", {} },
                      FilterCase { "innerBlank", "cuir f", "Name = 'cuir f*'", { "Cuir Fum\xC3\xA9" } },
                      FilterCase { "prefixOnly", "nuit", "Name = 'nuit*'", {} },
                      FilterCase { "noMatch", "xyz", "Name = 'xyz*'", {} },
                      FilterCase { "longText",
                                   "z" + std::string(400, '\'') + "x",
                                   "Name = 'z" + std::string(800, '\'') + "x*'",
                                   {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PerfumePageTest, EveryChangeReturnsToTheFirstPassingRecord)
{
    f->SearchField->SetText("amb");
    f->qrySelect->Last();
    ASSERT_EQ(f->qrySelect->RecNo(), 1);
    // A blank at the end leaves the trimmed text as it was, and still moves to the first record.
    f->SearchField->SetText("amb ");
    EXPECT_EQ(f->qrySelect->RecNo(), 0);
    f->SearchField->SetText("");
    EXPECT_EQ(f->qrySelect->RecordCount(), 7);
}

TEST_F(PerfumePageTest, ANameNoPerfumeBeginsWithEmptiesTheDetailsButKeepsTheBoxes)
{
    ASSERT_TRUE(selectPerfume("Zephyr Blanc"));
    const std::string brand = f->dbeBrndSupName->Text().toStdString();
    ASSERT_EQ(brand, "Abc Maison");
    const std::int32_t tableId = f->TableMaterial->FieldByName("ID")->AsInteger();
    f->SearchField->SetText("xyz");
    EXPECT_EQ(f->qrySelect->RecordCount(), 0);
    EXPECT_EQ(f->DbMatName->Text(), "");
    EXPECT_EQ(f->DBMatID->Text(), "");
    EXPECT_EQ(f->dbeBrndSupName->Text().toStdString(), brand);
    EXPECT_EQ(f->TableMaterial->FieldByName("ID")->AsInteger(), tableId);
}

TEST_F(PerfumePageTest, CurrentPerfumeDrivesDetailsTableAndFirmBoxes)
{
    ASSERT_TRUE(selectPerfume("Zephyr Blanc"));
    EXPECT_EQ(f->DbMatName->Text(), "Zephyr Blanc");
    EXPECT_EQ(f->DBMatID->Text(), "1");
    EXPECT_EQ(f->DbMatCreator->Text(), "Ines Varo");
    EXPECT_EQ(f->TableMaterial->FieldByName("ID")->AsInteger(), 1);
    EXPECT_EQ(f->qryBrand->SQL().Text(), brandStatementFor("1"));
    EXPECT_EQ(f->qrySales->SQL().Text(), salesStatementFor("1"));
    EXPECT_EQ(f->dbeBrndSupName->Text(), "Abc Maison");
    EXPECT_EQ(f->dbeBrndSupCity->Text(), "Lyon");
    // Two sales firms: the box shows one of them.
    const QString sales = f->dbeSalesSupName->Text();
    EXPECT_TRUE(sales == "Acacia Verre" || sales == "abe Essences") << sales.toStdString();
    EXPECT_EQ(f->qrySales->RecordCount(), 2);

    // No brand link: an empty brand box.
    ASSERT_TRUE(selectPerfume("Cuir Fum\xC3\xA9"));
    EXPECT_EQ(f->qryBrand->RecordCount(), 0);
    EXPECT_EQ(f->dbeBrndSupName->Text(), "");
    EXPECT_EQ(f->dbeSalesSupName->Text(), "");
    // A sales link to a firm that does not exist lists nothing.
    ASSERT_TRUE(selectPerfume("Brume"));
    EXPECT_EQ(f->qrySales->RecordCount(), 0);
    EXPECT_EQ(f->dbeSalesSupName->Text(), "");
}

TEST_F(PerfumePageTest, NamesDifferingOnlyInCaseLandOnTheLowerId)
{
    // "ambre nuit" is ID 3 and "Ambre Nuit" ID 7: the table stands on 3 for either.
    for (const char* name : { "Ambre Nuit", "ambre nuit" }) {
        ASSERT_TRUE(selectPerfume(name)) << name;
        EXPECT_EQ(f->TableMaterial->FieldByName("ID")->AsInteger(), 3) << name;
        // The firm boxes still follow the list's own row.
        const std::string id = f->qrySelect->Fields(0)->AsString();
        EXPECT_EQ(f->qryBrand->SQL().Text(), brandStatementFor(id)) << name;
    }
}

TEST_F(PerfumePageTest, DetailViewsTakeNoInput)
{
    ASSERT_TRUE(selectPerfume("Zephyr Blanc"));
    EXPECT_TRUE(f->DbMatName->isReadOnly());
    EXPECT_TRUE(f->DBMatComposition->isReadOnly());
    EXPECT_TRUE(f->dbeBrndSupName->isReadOnly());
}

} // namespace
