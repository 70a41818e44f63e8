// Tests of the main window's frame: the first-show state, the page logic table, the
// supplier-list jump to the current perfume's first firm, clearing of the other page's search
// text, help, about and exit.
#include "app/TAboutBox.h"
#include "app/TMainForm.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TBitBtn.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TImage.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TMenuItem.h"
#include "platform/ui/TTabbedNotebook.h"
#include "tests/app/support/AppHarness.h"
#include "tests/app/support/StartedAppTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <fstream>

using namespace qel::app;
using namespace qel::app::testing;

namespace {

std::string currentSupplierName(TMainForm* f)
{
    return f->TableSupplierName->FieldByName("Name")->AsString();
}

// The user's click on a notebook tab: the page changes, then the click event runs.
void clickTab(qel::ui::TTabbedNotebook* notebook, int page)
{
    notebook->SetPageIndex(page);
    notebook->OnClick(notebook);
}

class MainWindowTest : public StartedAppTest
{
};

TEST_F(MainWindowTest, FirstShowHasThePerfumePageStates)
{
    EXPECT_EQ(f->Caption(), "QEL");
    EXPECT_EQ(f->PrintButton->Caption(), "&Print Perfume");
    EXPECT_TRUE(f->MenuPrintMaterial->Enabled());
    EXPECT_FALSE(f->MenuPrintSupplier->Enabled());
    EXPECT_TRUE(f->SearchButton->Enabled());
    EXPECT_FALSE(f->HideShowButton->Enabled());
    EXPECT_EQ(f->HideShowButton->Caption(), "Hide details");
    EXPECT_EQ(f->HideShowButton->Glyph().toImage(), f->HideBmp->Picture().toImage());
    EXPECT_TRUE(f->TabDetailsMaterial->Visible());
    EXPECT_EQ(f->lblRecCount->Caption(), "7");
    EXPECT_TRUE(f->SyncEnabled);
    for (auto* b : { f->FirstButton, f->PriorButton, f->NextButton, f->LastButton }) {
        EXPECT_TRUE(b->Enabled());
    }
}

struct PageCase
{
    const char* name;
    int page;
    int supplierDetailPage;
    bool paneVisible;
    const char* printCaption;
    bool printPerfume;
    bool hideShowEnabled;
    const char* hideShowCaption;
    bool searchEnabled;
    const char* count; // record count shown
};

// Test names in listings: the case's own name.
void PrintTo(const PageCase& c, std::ostream* os)
{
    *os << c.name;
}

class PageLogicTest : public MainWindowTest, public ::testing::WithParamInterface<PageCase>
{
};

TEST_P(PageLogicTest, ControlsFollowThePage)
{
    const PageCase& c = GetParam();
    f->SuppliersDetailTabNotebook->SetPageIndex(c.supplierDetailPage);
    if (!c.paneVisible) {
        f->TabDetailsMaterial->SetVisible(false);
    }
    f->ShowMainPage(c.page);
    EXPECT_EQ(f->MainTabNotebook->PageIndex(), c.page);
    EXPECT_EQ(f->PrintButton->Caption(), c.printCaption);
    EXPECT_EQ(f->MenuPrintMaterial->Enabled(), c.printPerfume);
    EXPECT_EQ(f->MenuPrintSupplier->Enabled(), !c.printPerfume);
    EXPECT_EQ(f->HideShowButton->Enabled(), c.hideShowEnabled);
    EXPECT_EQ(f->HideShowButton->Caption(), c.hideShowCaption);
    EXPECT_EQ(f->SearchButton->Enabled(), c.searchEnabled);
    EXPECT_EQ(f->lblRecCount->Caption(), c.count);
}

INSTANTIATE_TEST_SUITE_P(
    Pages,
    PageLogicTest,
    ::testing::Values(
        PageCase { "perfumePage", 0, 0, true, "&Print Perfume", true, false, "Hide details", true, "7" },
        // On the perfume page the caption is left as it was, also with the pane hidden.
        PageCase { "perfumePagePaneHidden", 0, 1, false, "&Print Perfume", true, false, "Hide details", true, "7" },
        PageCase { "supplierDetails", 1, 0, true, "&Print Supplier", false, false, "Hide details", false, "4" },
        PageCase { "supplierPerfumes", 1, 1, true, "&Print Supplier", false, true, "Hide details", false, "4" },
        PageCase { "supplierPerfumesPaneHidden",
                   1,
                   1,
                   false,
                   "&Print Supplier",
                   false,
                   true,
                   "Show details",
                   false,
                   "4" },
        PageCase { "supplierDetailsPaneHidden",
                   1,
                   0,
                   false,
                   "&Print Supplier",
                   false,
                   false,
                   "Show details",
                   false,
                   "4" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, SupplierPageJumpsToTheFirstLinkedFirm)
{
    // Zephyr Blanc (ID 1) is linked to 11 (brand), 12 and 13 (sales): the lowest ID wins.
    ASSERT_TRUE(selectPerfume("Zephyr Blanc"));
    EXPECT_EQ(currentSupplierName(f), "Aaron Flacons");
    clickTab(f->MainTabNotebook, 1);
    EXPECT_EQ(f->TableSupplierName->FieldByName("ID")->AsInteger(), 11);
    EXPECT_EQ(f->TableSupplierName->IndexName(), "SupName");
    EXPECT_EQ(f->lblRecCount->Caption(), "4");
    // The firm's perfumes follow the jump.
    EXPECT_NE(f->qrySupLink->SQL().Text().find("m2.SupplierID = 11 "), std::string::npos);

    // The user moves the list; showing the page again jumps back.
    f->TableSupplierName->Last();
    EXPECT_NE(f->TableSupplierName->FieldByName("ID")->AsInteger(), 11);
    f->Suppliers1->Click();
    EXPECT_EQ(f->TableSupplierName->FieldByName("ID")->AsInteger(), 11);

    // The list is still in name order: its first firm is Aaron Flacons.
    f->TableSupplierName->First();
    EXPECT_EQ(currentSupplierName(f), "Aaron Flacons");
}

TEST_F(MainWindowTest, NoJumpForPerfumesWithoutAFirmToShow)
{
    f->TableSupplierName->Last();
    const std::string before = currentSupplierName(f);
    // Cuir Fumé has no links; Brume's one link names the missing firm 99.
    for (const char* perfume : { "Cuir Fum\xC3\xA9", "Brume" }) {
        f->ShowMainPage(0);
        ASSERT_TRUE(selectPerfume(perfume)) << perfume;
        f->ShowMainPage(1);
        EXPECT_EQ(currentSupplierName(f), before) << perfume;
    }
    EXPECT_TRUE(app.messages().empty());
}

TEST_F(MainWindowTest, DetailNotebookClicksNeverMoveTheSupplierList)
{
    ASSERT_TRUE(selectPerfume("Zephyr Blanc"));
    f->ShowMainPage(1);
    f->TableSupplierName->Last();
    const std::string before = currentSupplierName(f);
    clickTab(f->SuppliersDetailTabNotebook, 1);
    EXPECT_EQ(currentSupplierName(f), before);
    EXPECT_TRUE(f->HideShowButton->Enabled());
    clickTab(f->SuppliersDetailTabNotebook, 0);
    EXPECT_EQ(currentSupplierName(f), before);
    EXPECT_FALSE(f->HideShowButton->Enabled());
    EXPECT_TRUE(f->SyncEnabled);
    // A page change without the click event leaves the button as it was.
    f->SuppliersDetailTabNotebook->SetPageIndex(1);
    EXPECT_FALSE(f->HideShowButton->Enabled());
}

TEST_F(MainWindowTest, ShowingAPageClearsTheOtherPagesSearchText)
{
    f->SearchField->SetText("amb");
    ASSERT_EQ(f->qrySelect->RecordCount(), 2);
    // The quick filter does not touch the count.
    EXPECT_EQ(f->lblRecCount->Caption(), "7");
    f->ShowMainPage(1);
    EXPECT_EQ(f->SearchField->Text(), "");
    EXPECT_EQ(f->qrySelect->RecordCount(), 7);
    EXPECT_EQ(f->qrySelect->Filter(), "");

    f->EditSupplierName->SetText("ac");
    EXPECT_EQ(currentSupplierName(f), "Acacia Verre");
    // Shown again, the supplier page keeps its own text.
    f->ShowMainPage(1);
    EXPECT_EQ(f->EditSupplierName->Text(), "ac");
    f->ShowMainPage(0);
    EXPECT_EQ(f->EditSupplierName->Text(), "");
    // The emptied search moved the list back to its first firm.
    EXPECT_EQ(currentSupplierName(f), "Aaron Flacons");
}

TEST_F(MainWindowTest, UserCannotDragTheWindowBelowItsMinimum)
{
    f->Show();
    ASSERT_EQ(f->Width(), 590);
    ASSERT_EQ(f->Height(), 451);
    // At the designed size: the minimum is the designed width and one pixel less than the height.
    EXPECT_EQ(f->minTrackClientSize(), QSize(f->width(), f->height() - 1));
}

TEST_F(MainWindowTest, HelpOpensTheConfiguredFileOnly)
{
    std::vector<QUrl> opened;
    qel::ui::Application.setUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    // No help file configured: nothing is shown and nothing reported.
    f->Contents1->Click();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(app.messages().empty());
    EXPECT_EQ(f->Contents1->ShortCut(), QKeySequence("F1"));
    qel::ui::Application.setUrlOpener({});
}

TEST(MainWindowHelpTest, ConfiguredHelpFileIsShown)
{
    HarnessOptions o;
    o.configuration = "[Database]\nPath={dir}\n[Help]\nFile Name={dir}/qel-help.html\n";
    AppHarness app(o);
    std::ofstream(app.catalogueDir() / "qel-help.html") << "<p>help</p>";
    ASSERT_TRUE(app.start());
    EXPECT_EQ(app.form()->HelpFileName.str(), (app.catalogueDir() / "qel-help.html").string());
    std::vector<QUrl> opened;
    qel::ui::Application.setUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    app.form()->Contents1->Click();
    qel::ui::Application.setUrlOpener({});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toLocalFile().toStdString(), (app.catalogueDir() / "qel-help.html").string());
}

TEST_F(MainWindowTest, AboutBoxOpensModallyWithTheFocusOnOk)
{
    for (int round = 0; round < 2; ++round) {
        bool sawFocus = false;
        QString product;
        QTimer::singleShot(0, [&] {
            sawFocus = AboutBox->isVisible() && AboutBox->focusWidget() == AboutBox->OKButton;
            product = AboutBox->ProductName->Caption();
            // The first time by the button, the second by Enter (OK is the default button).
            if (round == 0) {
                AboutBox->OKButton->Click();
            } else {
                QTest::keyClick(AboutBox, Qt::Key_Return);
            }
        });
        f->About1->Click();
        EXPECT_TRUE(sawFocus) << round;
        EXPECT_FALSE(AboutBox->Visible());
        EXPECT_TRUE(product.startsWith("QEL")) << product.toStdString();
    }
    EXPECT_FALSE(AboutBox->HasSystemMenu());
}

} // namespace
