// Tests of the criteria search through the real dialog: the statements run, the fall-back
// warning, the buttons' outcomes, the quick filter narrowing a search, the caret rules and Clear.
#include "app/TMainForm.h"
#include "app/search/CriteriaStatement.h"
#include "app/search/TSearchClass.h"
#include "app/search/TSearchWindow.h"
#include "platform/data/TQuery.h"
#include "platform/ui/TBitBtn.h"
#include "platform/ui/TColumn.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TScreen.h"
#include "platform/ui/TTabbedNotebook.h"
#include "tests/app/support/AppHarness.h"
#include "tests/app/support/StartedAppTest.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <functional>
#include <set>

using namespace qel::app;
using namespace qel::app::testing;

namespace {

// Drives the search as a user would, from the main window's button through the dialog and back.
// The dialog is reached through the global SearchWindow, the results through the main window f.
class SearchDialogTest : public StartedAppTest
{
protected:
    // Presses the main window's Select button; inside the dialog, act runs and then button is
    // pressed (nullptr: the dialog is closed by Esc).
    void search(const SearchCriteria& criteria, std::function<qel::ui::TBitBtn*()> button)
    {
        // Has to be queued before the click below, because that click does not return until the
        // dialog is closed; the timer fires in the dialog's own event loop. The lambda captures by
        // copy, so it holds its own criteria and button function.
        QTimer::singleShot(0, [=] {
            SearchWindow->txtPerfume->SetText(QString::fromStdString(criteria.Perfume));
            SearchWindow->txtType->SetText(QString::fromStdString(criteria.Type));
            SearchWindow->txtOdour->SetText(QString::fromStdString(criteria.Odour));
            SearchWindow->txtComposition->SetText(QString::fromStdString(criteria.Composition));
            // The button function is called only after the texts are in place. An empty function
            // and one that returns null both lead to Esc.
            if (qel::ui::TBitBtn* b = button ? button() : nullptr) {
                b->Click();
            } else {
                QTest::keyClick(SearchWindow, Qt::Key_Escape);
            }
        });
        f->SearchButton->Click();
        ASSERT_FALSE(SearchWindow->Visible());
    }
    // A set drops order and duplicates. A perfume listed twice would only show in the record
    // count, which is checked apart from this.
    std::set<std::string> listedIds() const
    {
        const auto ids = columnValues(f->qrySelect, "ID");
        return { ids.begin(), ids.end() };
    }
};

// SearchWindow is read when the lambda is called, with the dialog open, and not when this variable
// is initialised.
auto selectButton = [] { return SearchWindow->SearchButton; };

// The criteria are written in the order name, type, odour, composition. The ids are those of the
// perfumes expected in the list, and their number is also the expected record count.
struct CriteriaCase
{
    const char* name;
    SearchCriteria criteria;
    std::set<std::string> ids;
};

// Test names in listings: the case's own name.
void PrintTo(const CriteriaCase& c, std::ostream* os)
{
    *os << c.name;
}

class CriteriaSearchTest : public SearchDialogTest, public ::testing::WithParamInterface<CriteriaCase>
{
};

// Checks both the statement's text and what it finds, so a wrong statement that happens to list
// the right perfumes still fails. No message may appear, since each case has at least one match.
TEST_P(CriteriaSearchTest, RunsTheCriteriaStatement)
{
    const CriteriaCase& c = GetParam();
    search(c.criteria, selectButton);
    EXPECT_TRUE(app.messages().empty()) << ::testing::PrintToString(app.messageTexts());
    EXPECT_EQ(f->qrySelect->SQL().Text(), criteriaStatement(c.criteria));
    EXPECT_EQ(listedIds(), c.ids);
    EXPECT_EQ(f->lblRecCount->Caption(), QString::number(c.ids.size()));
    // After a search the grid is set up again: only column 1 is visible, at its width of 1000, and
    // the cursor is back to the default.
    for (int i = 0; i < f->dbgPerfume->ColumnCount(); ++i) {
        EXPECT_EQ(f->dbgPerfume->Columns(i)->Visible(), i == 1);
    }
    EXPECT_EQ(f->dbgPerfume->Columns(1)->Width(), 1000);
    EXPECT_EQ(qel::ui::Screen.Cursor(), qel::ui::crDefault);
}

// The apostrophe in "l'h" would end an SQL string literal too early if it were put in as it
// stands; in capitals it finds "L'Heure Verte". In a LIKE pattern the underscore matches any one
// character, so "eau_de" finds "eau de".
INSTANTIATE_TEST_SUITE_P(
    Criteria,
    CriteriaSearchTest,
    ::testing::Values(
        // Type, odour and composition are matched in small letters.
        CriteriaCase { "typeInCapitals", { "", "EAU DE P", "", "" }, { "2", "6", "7" } },
        CriteriaCase { "typeInSmall", { "", "eau de p", "", "" }, { "2", "6", "7" } },
        CriteriaCase { "odourAndComposition", { "", "", "amber", "LABDANUM" }, { "3", "7" } },
        // The name is matched in capitals: only names holding capitals there.
        CriteriaCase { "nameWithQuote", { "l'h", "", "", "" }, { "2" } },
        CriteriaCase { "allEmptyRunsAll", {}, { "1", "2", "3", "4", "5", "6", "7" } },
        CriteriaCase { "underscoreIsAWildcard", { "", "eau_de", "", "" }, { "1", "2", "5", "6", "7" } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchDialogTest, WindowAfterASearch)
{
    search({ "", "eau de p", "", "" }, selectButton);
    // Asserted because the perfume selected further down has to be among the listed ones.
    ASSERT_EQ(f->qrySelect->RecordCount(), 3);
    f->Show();
    const QImage shot = AppHarness::screenshot(f, "main-after-search");
    EXPECT_EQ(shot.size(), f->size());
    ASSERT_TRUE(selectPerfume("L'Heure Verte"));
    f->DetailTabNotebook->SetPageIndex(1);
    AppHarness::screenshot(f, "main-perfume-suppliers");
    f->ShowMainPage(1);
    f->SuppliersDetailTabNotebook->SetPageIndex(1);
    // The test calls the handler itself, with the notebook as the sender, after changing the page
    // from code.
    f->DetailClick(f->SuppliersDetailTabNotebook);
    AppHarness::screenshot(f, "main-supplier-perfumes");
    EXPECT_EQ(f->HideShowButton->Caption(), "Hide details");
}

TEST_F(SearchDialogTest, NoMatchWarnsAndFallsBackToAllRecords)
{
    // "AMBRE" in capitals appears in no name, so nothing qualifies.
    search({ "ambre", "", "", "" }, selectButton);
    // Comparing the whole list of messages also proves that the warning appears just once. The \r
    // is part of the expected text.
    EXPECT_EQ(
        app.messageTexts(),
        std::vector<std::string> { "There are no records with the specified criteria.\rRestore to all records." });
    EXPECT_EQ(app.messages()[0].type, qel::ui::TMsgDlgType::mtWarning);
    EXPECT_EQ(f->qrySelect->SQL().Text(), AllRecordsStatement);
    EXPECT_EQ(f->qrySelect->RecordCount(), 7);
    EXPECT_EQ(f->lblRecCount->Caption(), "7");
}

TEST_F(SearchDialogTest, QuickFilterNarrowsTheSearchToo)
{
    f->SearchField->SetText("amb");
    search({ "", "eau", "", "" }, selectButton);
    // Perfume 3 also begins with the prefix, but its type is an extrait, so only 7 passes both the
    // criteria and the quick filter.
    EXPECT_EQ(listedIds(), std::set<std::string> { "7" });
    EXPECT_EQ(f->SearchField->Text(), "amb");
    EXPECT_TRUE(app.messages().empty());

    // Nothing passes both: one warning, then every perfume beginning with the prefix.
    search({ "", "cologne", "", "" }, selectButton);
    // The first search left no message, so this one belongs to the second. The fall-back drops the
    // criteria but keeps the prefix, which is why 2 perfumes are listed and not all 7.
    EXPECT_EQ(app.messageTexts().size(), 1u);
    EXPECT_EQ(listedIds(), (std::set<std::string> { "3", "7" }));
    EXPECT_EQ(f->lblRecCount->Caption(), "2");
}

TEST_F(SearchDialogTest, SelectAllIgnoresTheCriteriaAndCloseRunsNothing)
{
    search({ "", "extrait", "", "" }, selectButton);
    ASSERT_EQ(listedIds(), std::set<std::string> { "3" });
    // The dialog still holds "extrait", which alone would list one perfume; getting 7 shows that
    // this button does not look at the texts.
    search({ "", "extrait", "", "" }, [] { return SearchWindow->SearchAllButton; });
    EXPECT_EQ(f->qrySelect->SQL().Text(), AllRecordsStatement);
    EXPECT_EQ(f->qrySelect->RecordCount(), 7);

    // Narrows the list again before the dialog is closed without a search. If the all-records
    // statement were still in place, a wrong reset to it would go unnoticed.
    search({ "", "extrait", "", "" }, selectButton);
    const std::string statement = f->qrySelect->SQL().Text();
    search({ "", "cologne", "", "" }, [] { return SearchWindow->CloseButton; });
    EXPECT_EQ(f->qrySelect->SQL().Text(), statement);
    search({ "", "cologne", "", "" }, nullptr); // Esc
    EXPECT_EQ(f->qrySelect->SQL().Text(), statement);
    EXPECT_EQ(f->lblRecCount->Caption(), "1");
    // The dialog keeps its texts between uses.
    EXPECT_EQ(SearchWindow->txtType->Text(), "cologne");
}

TEST_F(SearchDialogTest, CaretGoesToTheFirstEditWithTextAndClearEmptiesAll)
{
    // Collects what is seen while the dialog is open, to be checked after it has closed. Capturing
    // it by reference is sound, because the click that opens the dialog returns only after the
    // lambda has pressed a closing button.
    struct Seen
    {
        QWidget* focus = nullptr;
        bool openAfterClear = false;
        QWidget* focusAfterClear = nullptr;
        SearchCriteria afterClear;
    } seen;
    SearchWindow->txtOdour->SetText(" ");
    SearchWindow->txtComposition->SetText("x");
    QTimer::singleShot(0, [&] {
        // focusWidget() gives the dialog's own focus child and does not depend on the window being
        // the active one on the desktop.
        seen.focus = SearchWindow->focusWidget();
        SearchWindow->ClearButton->Click();
        seen.openAfterClear = SearchWindow->isVisible();
        seen.focusAfterClear = SearchWindow->focusWidget();
        seen.afterClear = SearchWindow->Criteria();
        // Closes the dialog. Clear leaves it open, so without this the click on the main window's
        // button would never return.
        SearchWindow->SearchButton->Click();
    });
    f->SearchButton->Click();
    EXPECT_EQ(seen.focus, SearchWindow->txtOdour); // a blank counts as text
    EXPECT_TRUE(seen.openAfterClear);
    EXPECT_EQ(seen.focusAfterClear, SearchWindow->txtType);
    // The four texts joined are empty only if each of them is.
    EXPECT_EQ(seen.afterClear.Perfume + seen.afterClear.Type + seen.afterClear.Odour + seen.afterClear.Composition, "");
    // Select after Clear runs the all-records statement.
    EXPECT_EQ(f->qrySelect->SQL().Text(), AllRecordsStatement);

    // All empty: the caret goes to the name edit.
    QTimer::singleShot(0, [&] {
        // The texts are still empty from the Clear above, as the dialog keeps its contents between
        // uses, so this opening covers the case with no text at all.
        seen.focus = SearchWindow->focusWidget();
        SearchWindow->CloseButton->Click();
    });
    f->SearchButton->Click();
    EXPECT_EQ(seen.focus, SearchWindow->txtPerfume);
}

} // namespace
