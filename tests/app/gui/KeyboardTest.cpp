// Tests of the main window under the keyboard: Tab and Shift+Tab go round every stop of the
// window in the designed order on both pages and both detail pages, and a list reached by Tab
// moves from its current record with the arrow keys at once. Real key events into the real
// window, offscreen.
#include "app/TMainForm.h"
#include "app/TestProbe.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/ui/TBitBtn.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TTabbedNotebook.h"
#include "tests/app/support/AppHarness.h"
#include "tests/app/support/StartedAppTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

using namespace qel::app;
using namespace qel::app::testing;

namespace {

// Presses real keys in the shown, active window and compares the names of the widgets that take
// the focus with lists written out by hand. ring() joins the shared toolbar names to the stops of
// one page, and each RingCase carries such a round together with the page and detail page to show.
// TabRingTest brings the window to the front, and its walk() notes where the focus lands after
// each press. ListKeysTest reuses that set-up without a parameter and checks that grid row and
// dataset record move together.
const std::vector<std::string> toolbar
    = { "FirstButton", "PriorButton", "NextButton", "LastButton", "SearchButton", "PrintButton" };

// One round from FirstButton; on the supplier page the Select button is disabled and skipped.
std::vector<std::string> ring(std::vector<std::string> tail, bool supplierPage = false, bool hideShowEnabled = false)
{
    // A copy, so the changes below stay within one case and leave the shared list whole for the
    // next call.
    std::vector<std::string> stops = toolbar;
    if (supplierPage) {
        std::erase(stops, "SearchButton");
    }
    // A disabled button is no Tab stop, and among the cases this one is enabled only on the
    // supplier page with detail page 1. That round has five toolbar names, then this one, then the
    // main notebook.
    if (hideShowEnabled) {
        stops.push_back("HideShowButton");
    }
    stops.push_back("MainTabNotebook");
    stops.insert(stops.end(), tail.begin(), tail.end());
    return stops;
}

struct RingCase
{
    // Serves as the printed parameter and as the last part of the test name, so it must be unique
    // among the cases and hold only letters, digits and underscores.
    const char* name;
    int page;
    // Applies to the detail notebook of the chosen main page, as each main page has its own.
    int detailPage;
    std::vector<std::string> stops; // one full round, from FirstButton
};

// GoogleTest finds this overload through the namespace of RingCase; without it a case would be
// printed as raw bytes.
void PrintTo(const RingCase& c, std::ostream* os)
{
    *os << c.name;
}

class TabRingTest : public StartedAppTest, public ::testing::WithParamInterface<RingCase>
{
protected:
    void SetUp() override
    {
        StartedAppTest::SetUp();
        f->Show();
        // Qt reports a focus widget only while a window of the application is active, so the wait
        // must succeed before any key is sent. A fatal failure in SetUp also keeps the test body
        // from running.
        QApplication::setActiveWindow(f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    }

    std::string focusName() const { return probeName(QApplication::focusWidget()).toStdString(); }

    // The stops visited by count presses of key from FirstButton.
    std::vector<std::string> walk(Qt::Key key, Qt::KeyboardModifiers modifiers, std::size_t count)
    {
        // The start itself is not recorded: the first entry is the stop reached by the first
        // press. Setting the focus here makes each walk independent of where the last one ended.
        f->FirstButton->setFocus(Qt::OtherFocusReason);
        std::vector<std::string> seen;
        for (std::size_t i = 0; i < count; ++i) {
            // The receiver is looked up anew for each press, because the press before has moved
            // the focus.
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
            seen.push_back(focusName());
        }
        return seen;
    }
};

TEST_P(TabRingTest, TabAndShiftTabGoRoundEveryStopInTheDesignedOrder)
{
    const RingCase& c = GetParam();
    f->ShowMainPage(c.page);
    if (c.page == 0) {
        f->DetailTabNotebook->SetPageIndex(c.detailPage);
    } else {
        f->SuppliersDetailTabNotebook->SetPageIndex(c.detailPage);
    }
    // SetPageIndex alone does not run the click event, so HideShowButton would keep the state
    // ShowMainPage gave it for the earlier detail page, and the supplierPerfumes round would miss
    // that stop.
    f->DetailClick(f); // the toolbar follows the detail page
    // For perfumeDetails this is 6 toolbar buttons, the main notebook and 12 further stops, 19 in
    // all, so each walk makes 38 presses.
    const std::size_t n = c.stops.size();

    // Two rounds forwards: every stop once per round, and back to the first.
    std::vector<std::string> expected;
    for (int round = 0; round < 2; ++round) {
        // The round is shifted by one to match walk(): it begins with the second stop and ends
        // with FirstButton.
        expected.insert(expected.end(), c.stops.begin() + 1, c.stops.end());
        expected.push_back(c.stops.front());
    }
    EXPECT_EQ(walk(Qt::Key_Tab, Qt::NoModifier, 2 * n), expected);

    // Backwards, the same stops the other way round.
    std::vector<std::string> backwards;
    for (int round = 0; round < 2; ++round) {
        // The index is unsigned, so the loop ends before 0 and the first stop is added after it.
        // With 19 stops it runs from 18, the list dbgPerfume, down to 1.
        for (std::size_t i = n - 1; i > 0; --i) {
            backwards.push_back(c.stops[i]);
        }
        backwards.push_back(c.stops.front());
    }
    // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier, so the test sends that pair.
    EXPECT_EQ(walk(Qt::Key_Backtab, Qt::ShiftModifier, 2 * n), backwards);
}

// The order of names within each ring is the expected Tab order, so a control added to or moved
// within the window needs the same change here.
INSTANTIATE_TEST_SUITE_P(Pages,
                         TabRingTest,
                         ::testing::Values(RingCase { "perfumeDetails",
                                                      0,
                                                      0,
                                                      ring({ "SearchField",
                                                             "DetailTabNotebook",
                                                             "DBMatID",
                                                             "DBMatType",
                                                             "DbMatName",
                                                             "DBMatComposition",
                                                             "DBMatLiterature",
                                                             "DbMatOdour",
                                                             "DbMatCreator",
                                                             "DbMatDesigner",
                                                             "DbMatGlassware",
                                                             "dbgPerfume" }) },
                                           RingCase { "perfumeSuppliers",
                                                      0,
                                                      1,
                                                      ring({ "SearchField",
                                                             "DetailTabNotebook",
                                                             "dbeBrndSupName",
                                                             "dbeBrndSupAddress",
                                                             "dbeBrndSupCity",
                                                             "dbeBrndSupCountry",
                                                             "dbeBrndSupPhone",
                                                             "dbeSalesSupName",
                                                             "dbeSalesSupAddress",
                                                             "dbeSalesSupCity",
                                                             "dbeSalesSupCountry",
                                                             "dbeSalesSupPhone",
                                                             "dbgPerfume" }) },
                                           RingCase { "supplierDetails",
                                                      1,
                                                      0,
                                                      ring({ "EditSupplierName",
                                                             "DBGrid1",
                                                             "SuppliersDetailTabNotebook",
                                                             "DBEditName",
                                                             "DBEditAddress",
                                                             "DBEditCity",
                                                             "DbEditCountry",
                                                             "DBEditPhone" },
                                                           true) },
                                           RingCase { "supplierPerfumes",
                                                      1,
                                                      1,
                                                      ring({ "EditSupplierName",
                                                             "DBGrid1",
                                                             "SuppliersDetailTabNotebook",
                                                             "TabDetailsMaterial",
                                                             "DBMaterialType",
                                                             "DBMaterialName",
                                                             "DBMaterialOdour",
                                                             "MaterialGrid2" },
                                                           true,
                                                           true) }),
                         [](const auto& info) { return std::string(info.param.name); });

// Derives from TabRingTest for its active window only. Its test is a TEST_F and has no parameter,
// so GetParam() must not be called in it.
class ListKeysTest : public TabRingTest
{
};

TEST_F(ListKeysTest, AListReachedByTabMovesWithTheArrowKeysAtOnce)
{
    // Right after start-up the list is on its first record; Down moves to the second.
    ASSERT_EQ(f->qrySelect->RecNo(), 0);
    // DbMatGlassware is the stop just before dbgPerfume in the perfumeDetails round, so a single
    // Tab reaches the list.
    f->DbMatGlassware->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f->dbgPerfume);
    // Grid rows and RecNo both count from 0, so they can be compared directly.
    EXPECT_EQ(f->dbgPerfume->currentIndex().row(), 0);
    QTest::keyClick(f->dbgPerfume, Qt::Key_Down);
    EXPECT_EQ(f->qrySelect->RecNo(), 1);

    // After a move from code, Tab from the last detail control lands on the list, on that record.
    ASSERT_TRUE(selectPerfume("Cuir Fum\xC3\xA9"));
    const int start = f->qrySelect->RecNo();
    // The Up presses below end one record above the start, so the start must not be the first
    // record.
    ASSERT_GT(start, 0);
    f->DbMatGlassware->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f->dbgPerfume);
    EXPECT_EQ(f->dbgPerfume->currentIndex().row(), start);
    QTest::keyClick(f->dbgPerfume, Qt::Key_Down);
    EXPECT_EQ(f->qrySelect->RecNo(), start + 1);
    // The Down press left the list on start + 1, so two presses are needed to reach start - 1.
    QTest::keyClick(f->dbgPerfume, Qt::Key_Up);
    QTest::keyClick(f->dbgPerfume, Qt::Key_Up);
    EXPECT_EQ(f->qrySelect->RecNo(), start - 1);
    EXPECT_EQ(f->qrySelect->FieldByName("Name")->AsString(), f->TableMaterial->FieldByName("Name")->AsString());

    // The supplier list, after a move from code.
    f->ShowMainPage(1);
    // The row is chosen after ShowMainPage, which can itself move this list to a firm of the
    // current perfume. Last and then Prior leave one record below for the Down key: with four
    // firms, row 2 moves to row 3.
    f->TableSupplierName->Last();
    f->TableSupplierName->Prior();
    const int supplierRow = f->TableSupplierName->RecNo();
    // EditSupplierName comes directly before DBGrid1 in both supplier rounds.
    f->EditSupplierName->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f->DBGrid1);
    QTest::keyClick(f->DBGrid1, Qt::Key_Down);
    EXPECT_EQ(f->TableSupplierName->RecNo(), supplierRow + 1);
}

} // namespace
