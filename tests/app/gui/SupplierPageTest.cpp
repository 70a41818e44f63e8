// Tests of the supplier page: the incremental name search, the rebuild of the supplier's
// perfumes on every move, the perfumes grid set-up, the hide/show cycle of the perfume pane,
// and an empty supplier table.
#include "app/TMainForm.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/ui/TBitBtn.h"
#include "platform/ui/TColumn.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TImage.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TTabbedNotebook.h"
#include "tests/app/support/AppHarness.h"
#include "tests/app/support/PageStatementTexts.h"

#include <gtest/gtest.h>

using namespace qel::app;
using namespace qel::app::testing;

namespace {

// A name that fills the 60-character name field: between "abe Essences" and "Acacia Verre".
const std::string fullWidthName = "Ab" + std::string(58, 'x');

// The small catalogue, plus a firm without links, one whose name fills its field, and a link
// to a perfume that does not exist.
HarnessOptions supplierCatalogue()
{
    HarnessOptions o;
    o.catalogue->suppliers.push_back({ 15, "Zeta Solo", "5 Lane", "York", "England", "0190" });
    o.catalogue->suppliers.push_back({ 16, fullWidthName, "6 Row", "Hull", "England", "0148" });
    o.catalogue->links.push_back({ 8, 14, "S" });
    return o;
}

class SupplierPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start()) << ::testing::PrintToString(app.messageTexts());
        f = app.form();
        f->ShowMainPage(1);
    }
    std::string current() const { return f->TableSupplierName->FieldByName("Name")->AsString(); }
    std::string currentId() const { return f->TableSupplierName->FieldByName("ID")->AsString(); }
    AppHarness app { supplierCatalogue() };
    TMainForm* f = nullptr;
};

struct SearchCase
{
    const char* typed;
    const char* expected;
};

// Test names in listings: the case's own name.
void PrintTo(const SearchCase& c, std::ostream* os)
{
    *os << c.typed;
}

class SupplierSearchTest : public SupplierPageTest, public ::testing::WithParamInterface<SearchCase>
{
};

TEST_P(SupplierSearchTest, MovesToTheNearestName)
{
    f->EditSupplierName->SetText(GetParam().typed);
    EXPECT_EQ(current(), GetParam().expected);
    // The perfumes follow the supplier now current.
    EXPECT_EQ(f->qrySupLink->SQL().Text(), supplierPerfumesStatementFor(currentId()));
    EXPECT_EQ(f->DBEditName->Text().toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Names,
                         SupplierSearchTest,
                         ::testing::Values(SearchCase { "ab", "Abc Maison" },
                                           SearchCase { "AB", "Abc Maison" },
                                           SearchCase { "abe", "abe Essences" },
                                           SearchCase { "abz", "Acacia Verre" },
                                           SearchCase { "a", "Aaron Flacons" },
                                           SearchCase { "zzzz", "Zeta Solo" },
                                           SearchCase { " ab", "Aaron Flacons" }));

TEST_F(SupplierPageTest, EveryChangeRebuildsThePerfumes)
{
    f->EditSupplierName->SetText("ab");
    ASSERT_EQ(current(), "Abc Maison");
    // Cleared by hand: a further letter that keeps the same firm builds the query again.
    f->qrySupLink->Close();
    f->qrySupLink->SQL().Clear();
    f->EditSupplierName->SetText("abc");
    EXPECT_EQ(current(), "Abc Maison");
    EXPECT_TRUE(f->qrySupLink->Active());
    EXPECT_EQ(f->qrySupLink->SQL().Text(), supplierPerfumesStatementFor("11"));
    // Deleting the whole text goes back to the first firm.
    f->EditSupplierName->SetText("");
    EXPECT_EQ(current(), "Aaron Flacons");
    EXPECT_EQ(f->qrySupLink->SQL().Text(), supplierPerfumesStatementFor("14"));
}

TEST_F(SupplierPageTest, SearchDoesNothingWhileSyncIsOffButStillRebuilds)
{
    const std::string before = current();
    ASSERT_NE(before, "Abc Maison");
    f->qrySupLink->Close();
    f->qrySupLink->SQL().Clear();
    f->SyncEnabled = false;
    f->EditSupplierName->SetText("ab");
    f->SyncEnabled = true;
    EXPECT_EQ(current(), before);
    EXPECT_EQ(f->qrySupLink->SQL().Text(), supplierPerfumesStatementFor(currentId()));
}

TEST_F(SupplierPageTest, OverlongSearchTextIsCutToTheNameField)
{
    ASSERT_EQ(f->TableSupplierName->FieldByName("Name")->Size(), 60);
    f->EditSupplierName->SetText(QString::fromStdString(fullWidthName));
    EXPECT_EQ(current(), fullWidthName) << "exact";
    f->EditSupplierName->SetText(QString::fromStdString(fullWidthName.substr(0, 50)));
    EXPECT_EQ(current(), fullWidthName) << "prefix";
    // Cut to 60 characters the text is that firm's name; whole, it would sort after it.
    f->EditSupplierName->SetText(QString::fromStdString(fullWidthName + "zzz"));
    EXPECT_EQ(current(), fullWidthName);
    f->EditSupplierName->SetText(QString::fromStdString(fullWidthName.substr(0, 59) + "y"));
    EXPECT_EQ(current(), "Acacia Verre");
}

TEST_F(SupplierPageTest, PerfumesListBrandsFirstWithOnlyNameAndLetterSeen)
{
    f->EditSupplierName->SetText("acacia");
    ASSERT_EQ(current(), "Acacia Verre");
    // Firm 12: brand of ambre nuit (3), sales of Zephyr Blanc (1) and Ambre Nuit (7).
    EXPECT_EQ(columnValues(f->qrySupLink, "Brand_Sales"), (std::vector<std::string> { "B", "S", "S" }));
    EXPECT_EQ(columnValues(f->qrySupLink, "Name")[0], "ambre nuit");
    ASSERT_EQ(f->MaterialGrid2->ColumnCount(), 5);
    EXPECT_EQ(f->MaterialGrid2->Columns(0)->Width(), 232);
    EXPECT_EQ(f->MaterialGrid2->Columns(1)->Alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    for (int i = 2; i < 5; ++i) {
        EXPECT_EQ(f->MaterialGrid2->Columns(i)->Width(), 0) << i;
    }
    EXPECT_EQ(f->DBMaterialName->Text(), "ambre nuit");
    EXPECT_EQ(f->DBMaterialType->Text(), "extrait");
    EXPECT_EQ(f->DBMaterialOdour->Text(), "warm amber");
}

TEST_F(SupplierPageTest, FirmWithoutLinksAndLinkToAMissingPerfume)
{
    f->EditSupplierName->SetText("zeta");
    ASSERT_EQ(current(), "Zeta Solo");
    EXPECT_TRUE(f->qrySupLink->Active());
    EXPECT_EQ(f->qrySupLink->RecordCount(), 0);
    EXPECT_EQ(f->DBMaterialName->Text(), "");
    // Aaron Flacons: brand of L'Heure Verte, and a sales link to perfume 8, which is missing.
    f->EditSupplierName->SetText("aa");
    ASSERT_EQ(current(), "Aaron Flacons");
    EXPECT_EQ(columnValues(f->qrySupLink, "Name"), std::vector<std::string> { "L'Heure Verte" });
}

TEST_F(SupplierPageTest, HideShowCycleReturnsToTheStart)
{
    const QImage hide = f->HideBmp->Picture().toImage();
    const QImage show = f->ShowBmp->Picture().toImage();
    ASSERT_NE(hide, show);
    f->SuppliersDetailTabNotebook->SetPageIndex(1);
    f->SuppliersDetailTabNotebook->OnClick(f->SuppliersDetailTabNotebook);
    ASSERT_TRUE(f->HideShowButton->Enabled());

    f->HideShowButton->Click();
    EXPECT_FALSE(f->TabDetailsMaterial->Visible());
    EXPECT_EQ(f->HideShowButton->Caption(), "Show details");
    EXPECT_EQ(f->HideShowButton->Glyph().toImage(), show);

    // A visit to the perfume page keeps the pane hidden; the button is disabled there.
    f->ShowMainPage(0);
    EXPECT_FALSE(f->HideShowButton->Enabled());
    EXPECT_FALSE(f->TabDetailsMaterial->Visible());
    f->HideShowButton->SetEnabled(true);
    f->HideShowButton->Click(); // on the perfume page a press only disables the button
    EXPECT_FALSE(f->HideShowButton->Enabled());
    EXPECT_FALSE(f->TabDetailsMaterial->Visible());

    f->ShowMainPage(1);
    EXPECT_EQ(f->HideShowButton->Caption(), "Show details");
    f->HideShowButton->Click();
    EXPECT_TRUE(f->TabDetailsMaterial->Visible());
    EXPECT_EQ(f->HideShowButton->Caption(), "Hide details");
    EXPECT_EQ(f->HideShowButton->Glyph().toImage(), hide);
}

TEST_F(SupplierPageTest, SupplierViewsTakeNoInput)
{
    EXPECT_TRUE(f->DBEditName->isReadOnly());
    EXPECT_TRUE(f->DBMaterialName->isReadOnly());
    const std::string before = current();
    f->DBGrid1->setFocus();
    EXPECT_EQ(current(), before);
}

TEST(SupplierPageEmptyTest, EmptySupplierTableShowsNothingAndStaysSafe)
{
    HarnessOptions o;
    o.catalogue->suppliers.clear();
    AppHarness app(o);
    ASSERT_TRUE(app.start()) << ::testing::PrintToString(app.messageTexts());
    TMainForm* f = app.form();
    EXPECT_FALSE(f->qrySupLink->Active());
    ASSERT_TRUE(selectPerfume("Zephyr Blanc"));
    f->ShowMainPage(1);
    EXPECT_EQ(f->lblRecCount->Caption(), "0");
    f->EditSupplierName->SetText("ab");
    f->EditSupplierName->SetText("");
    for (auto* b : { f->FirstButton, f->NextButton, f->PriorButton, f->LastButton }) {
        b->Click();
    }
    EXPECT_FALSE(f->qrySupLink->Active());
    EXPECT_EQ(f->qrySupLink->SQL().Count(), 0);
    EXPECT_EQ(f->DBEditName->Text(), "");
    EXPECT_TRUE(app.messages().empty()) << ::testing::PrintToString(app.messageTexts());
}

} // namespace
