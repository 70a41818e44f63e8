// Tests of record navigation: the four buttons on each page, both ends, the move words and an
// empty list.
#include "app/RecordNavigation.h"
#include "app/TMainForm.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/ui/TBitBtn.h"
#include "platform/ui/TEdit.h"
#include "tests/app/support/AppHarness.h"
#include "tests/app/support/PageStatementTexts.h"
#include "tests/app/support/StartedAppTest.h"

#include <gtest/gtest.h>

using namespace qel::app;
using namespace qel::app::testing;

namespace {

// Clicks the navigation buttons, or calls MoveRecord with a word, and reads the effect from the
// record number of the list behind the shown page. Record numbers start at 0, and an empty list
// reports -1. The statement texts of the dependent queries show whether the firm data followed a
// move.
class NavigationTest : public StartedAppTest
{
};

TEST_F(NavigationTest, PerfumeButtonsStepThroughTheListAndStopAtTheEnds)
{
    auto* list = f->qrySelect;
    ASSERT_EQ(list->RecNo(), 0);
    f->PriorButton->Click();
    EXPECT_EQ(list->RecNo(), 0);
    f->NextButton->Click();
    EXPECT_EQ(list->RecNo(), 1);
    // The firm boxes follow each move.
    EXPECT_EQ(f->qryBrand->SQL().Text(), brandStatementFor(list->Fields(0)->AsString()));
    f->LastButton->Click();
    // The list holds seven perfumes, so its last record number is 6.
    EXPECT_EQ(list->RecNo(), 6);
    f->NextButton->Click();
    EXPECT_EQ(list->RecNo(), 6);
    f->FirstButton->Click();
    EXPECT_EQ(list->RecNo(), 0);
    EXPECT_TRUE(app.messages().empty());
}

TEST_F(NavigationTest, FirstOnTheFirstRecordStillRunsTheAfterScroll)
{
    // With the query closed and its text cleared, an open query with the right statement can only
    // come from the click below, although the record number stays 0.
    f->qryBrand->Close();
    f->qryBrand->SQL().Clear();
    f->FirstButton->Click();
    EXPECT_EQ(f->qrySelect->RecNo(), 0);
    EXPECT_TRUE(f->qryBrand->Active());
    EXPECT_EQ(f->qryBrand->SQL().Text(), brandStatementFor(f->qrySelect->Fields(0)->AsString()));
}

TEST_F(NavigationTest, EachPageMovesOnlyItsOwnList)
{
    // Two steps take the perfume list off its first record, so a stray move to either end would
    // show.
    f->NextButton->Click();
    f->NextButton->Click();
    f->ShowMainPage(1);
    // Both rows are read after the page change, because showing the supplier page can move its
    // list.
    const int perfumeRow = f->qrySelect->RecNo();
    const int supplierRow = f->TableSupplierName->RecNo();
    f->LastButton->Click();
    EXPECT_EQ(f->TableSupplierName->RecNo(), f->TableSupplierName->RecordCount() - 1);
    EXPECT_EQ(f->qrySelect->RecNo(), perfumeRow);
    EXPECT_EQ(f->qrySupLink->SQL().Text(),
              supplierPerfumesStatementFor(f->TableSupplierName->FieldByName("ID")->AsString()));
    f->PriorButton->Click();
    EXPECT_EQ(f->TableSupplierName->RecNo(), f->TableSupplierName->RecordCount() - 2);
    f->FirstButton->Click();
    f->PriorButton->Click();
    EXPECT_EQ(f->TableSupplierName->RecNo(), 0);
    EXPECT_NE(supplierRow, -1);

    f->ShowMainPage(0);
    // Read again, since the clicks above have moved the supplier list.
    const int supplierNow = f->TableSupplierName->RecNo();
    f->NextButton->Click();
    EXPECT_EQ(f->TableSupplierName->RecNo(), supplierNow);
}

TEST_F(NavigationTest, OnlyTheFourSmallLetterWordsMove)
{
    // Record 1 has neighbours on both sides, so a wrongly accepted word would show: "First" would
    // give 0 and "LAST" 6.
    f->NextButton->Click();
    ASSERT_EQ(f->qrySelect->RecNo(), 1);
    for (const char* word : { "First", "LAST", "nex", "next ", "", "Prior" }) {
        MoveRecord(word);
        EXPECT_EQ(f->qrySelect->RecNo(), 1) << word;
    }
    MoveRecord("last");
    EXPECT_EQ(f->qrySelect->RecNo(), 6);
    MoveRecord("prior");
    EXPECT_EQ(f->qrySelect->RecNo(), 5);
    MoveRecord("first");
    EXPECT_EQ(f->qrySelect->RecNo(), 0);
}

TEST_F(NavigationTest, EmptyListLeavesThePageUnchanged)
{
    f->SearchField->SetText("xyz");
    ASSERT_EQ(f->qrySelect->RecordCount(), 0);
    // Taken after the filter has emptied the list, so the comparison at the end covers the button
    // clicks alone.
    const std::string brand = f->qryBrand->SQL().Text();
    for (auto* b : { f->FirstButton, f->PriorButton, f->NextButton, f->LastButton }) {
        b->Click();
        EXPECT_EQ(f->qrySelect->RecNo(), -1);
    }
    EXPECT_EQ(f->qryBrand->SQL().Text(), brand);
    EXPECT_TRUE(app.messages().empty()) << ::testing::PrintToString(app.messageTexts());
}

} // namespace
