// Tests of the main window's layout (forms/MainForm.json) loaded through the form layer: the
// window frame, the toolbar, the menu, the notebooks and both pages with their bounds, captions,
// accelerators, fonts, tab order and data bindings, the datasets with their links, and the
// event bindings. Also writes screenshots of both pages into <build>/screenshots/.

#include "tests/ui/LayoutSupport.h"

#include "platform/data/TDataSource.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/ui/TBitBtn.h"
#include "platform/ui/TColumn.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TDBMemo.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TGroupBox.h"
#include "platform/ui/TImage.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TMainMenu.h"
#include "platform/ui/TMenuItem.h"
#include "platform/ui/TPanel.h"
#include "platform/ui/TPrintDialog.h"
#include "platform/ui/TTabPage.h"
#include "platform/ui/TTabbedNotebook.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QKeySequence>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>
#include <vector>

using namespace qel::ui;
using namespace qel::ui::layouttest;
using qel::data::TDatabase;
using qel::data::TDataSource;
using qel::data::TQuery;
using qel::data::TTable;

namespace {

// Each test gets a freshly loaded window, so page changes and resizes of one test cannot leak
// into another.
class MainFormLayout : public ::testing::Test
{
protected:
    // gtest skips the test body when SetUp ends in a fatal failure, so the tests can call form()
    // without checking for null.
    void SetUp() override
    {
        m_form = loadLayout("MainForm");
        ASSERT_NE(m_form, nullptr);
    }
    // The reference is valid as long as the fixture lives. Tests use it for lookups and hand out
    // no ownership.
    TForm& form() { return *m_form; }

private:
    // Owns the window and, through it, the controls that component<T> finds. Pointers obtained in
    // a test must not outlive that test.
    std::unique_ptr<TForm> m_form;
};

TEST_F(MainFormLayout, WindowFrame)
{
    EXPECT_EQ(form().objectName().toStdString(), "MainForm");
    EXPECT_EQ(form().Caption().toStdString(), "QEL");
    EXPECT_EQ(form().BorderStyle(), TBorderStyle::bsSizeable);
    EXPECT_TRUE(form().HasSystemMenu());
    EXPECT_EQ(form().Position(), TPosition::poScreenCenter);
    EXPECT_EQ(form().FormStyle(), TFormStyle::fsNormal);
    // The frame takes 8 pixels of width and 46 of height (590 - 582, 451 - 405). Other tests rely
    // on these differences: a window set to 790 x 551 is expected to have a client area of 782 x
    // 505.
    EXPECT_EQ(form().Width(), 590);
    EXPECT_EQ(form().Height(), 451);
    EXPECT_EQ(form().ClientWidth(), 582);
    EXPECT_EQ(form().ClientHeight(), 405);
    EXPECT_EQ(form().font().pixelSize(), 11);
    EXPECT_FALSE(form().font().bold());
    const QIcon icon = form().windowIcon();
    ASSERT_FALSE(icon.isNull());
    // value(0) returns an invalid QSize when the icon offers no sizes, so an empty list fails the
    // comparison instead of being read out of range.
    EXPECT_EQ(icon.availableSizes().value(0), QSize(32, 32));
    ASSERT_NE(form().Menu(), nullptr);
    EXPECT_EQ(form().Menu()->objectName().toStdString(), "MainMenu");
}

TEST_F(MainFormLayout, BoundsOfTheFrameAndTheToolbar)
{
    // The toolbar controls follow each other without gaps: 1 + 28 = 29, then 57, 85 and 113 for
    // the labels, 113 + 49 = 162 for PrintButton and 162 + 115 = 277 for SearchButton. Widening
    // one means moving those to its right. The notebook starts where Panel1 ends and fills the
    // client height (29 + 376 = 405).
    const std::vector<Bounds> table = {
        { "Panel1", 0, 0, 582, 29 },        { "FirstButton", 1, 2, 28, 25 },
        { "PriorButton", 29, 2, 28, 25 },   { "NextButton", 57, 2, 28, 25 },
        { "LastButton", 85, 2, 28, 25 },    { "lblDummy", 113, 2, 49, 19 },
        { "lblRecCount", 113, 8, 49, 19 },  { "PrintButton", 162, 2, 115, 25 },
        { "SearchButton", 277, 2, 75, 25 }, { "MainTabNotebook", 0, 29, 582, 376 },
    };
    for (const Bounds& b : table) {
        expectBounds(form(), b);
    }
    // Where these sit is the layout's own choice; their sizes and their parents are fixed.
    for (const auto& [name, parent, size] :
         std::vector<std::tuple<const char*, const char*, QSize>> { { "HideShowButton", "Panel2", { 100, 25 } },
                                                                    { "ShowBmp", "Panel1", { 20, 20 } },
                                                                    { "HideBmp", "Panel1", { 20, 20 } } }) {
        // Looked up as TControl, the base that buttons and images share here, so that one loop
        // serves both kinds.
        auto* c = component<TControl>(form(), name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(QSize(c->Width(), c->Height()), size) << name;
        EXPECT_EQ(c->widget()->parentWidget()->objectName().toStdString(), parent) << name;
    }
    // The hide/show button's panel sits at the right end of the toolbar, inside its bevels.
    auto* panel2 = component<TPanel>(form(), "Panel2");
    ASSERT_NE(panel2, nullptr);
    EXPECT_EQ(panel2->Width(), 100);
    EXPECT_EQ(panel2->Align(), TAlign::alRight);
    // The range of 578 to 582 allows up to 4 pixels of bevel between the button's panel and the
    // toolbar's right end at 582.
    EXPECT_GE(panel2->Left() + panel2->Width(), 578);
    EXPECT_LE(panel2->Left() + panel2->Width(), 582);
}

TEST_F(MainFormLayout, BoundsOfThePerfumePage)
{
    // Positions count from the parent. A page of the main notebook is 574 x 347: 582 less 4 pixels
    // on each side, and 376 less the 25-pixel tab row and 4 at the bottom. PanelList and
    // PanelDetail share that width (234 + 340). The two supplier boxes have the same inner rows,
    // apart from the phone edit, which is at 126 in one and 127 in the other.
    const std::vector<Bounds> table = {
        { "PanelList", 0, 0, 234, 347 },
        { "PanelSearch", 0, 0, 234, 35 },
        { "SearchField", 79, 7, 146, 22 },
        { "dbgPerfume", 0, 32, 233, 321 },
        { "PanelDetail", 234, 0, 340, 347 },
        { "DetailTabNotebook", 0, 0, 340, 347 },
        { "DBMatID", 80, 0, 49, 22 },
        { "DBMatType", 163, 0, 166, 22 },
        { "DbMatName", 80, 25, 249, 22 },
        { "DBMatComposition", 80, 179, 249, 47 },
        { "DBMatLiterature", 80, 230, 249, 83 },
        { "DbMatOdour", 80, 50, 249, 47 },
        { "DbMatCreator", 80, 102, 166, 22 },
        { "DbMatDesigner", 80, 128, 166, 22 },
        { "DbMatGlassware", 80, 154, 166, 22 },
        { "gbxBrand", 0, 8, 329, 153 },
        { "gbxSales", 3, 160, 329, 153 },
        { "dbeBrndSupName", 64, 20, 249, 22 },
        { "dbeBrndSupAddress", 64, 47, 249, 22 },
        { "dbeBrndSupCity", 64, 74, 249, 22 },
        { "dbeBrndSupCountry", 64, 100, 249, 22 },
        { "dbeBrndSupPhone", 64, 126, 249, 22 },
        { "dbeSalesSupName", 64, 20, 249, 22 },
        { "dbeSalesSupAddress", 64, 47, 249, 22 },
        { "dbeSalesSupCity", 64, 74, 249, 22 },
        { "dbeSalesSupCountry", 64, 100, 249, 22 },
        { "dbeSalesSupPhone", 64, 127, 249, 22 },
    };
    for (const Bounds& b : table) {
        expectBounds(form(), b);
    }
    // For these labels just the top left corner is fixed; width and height are not compared here.
    const std::vector<std::pair<const char*, QPoint>> labels = {
        { "SearchLabel", { 8, 10 } },
        { "lblType", { 134, 3 } },
    };
    for (const auto& [name, at] : labels) {
        auto* label = component<TLabel>(form(), name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(QPoint(label->Left(), label->Top()), at) << name;
    }
}

TEST_F(MainFormLayout, BoundsOfTheSupplierPage)
{
    // The numbers add up by parent: the list and the detail notebook fill the page width (234 +
    // 340 = 574), Panel4 and DBGrid1 its height (35 + 312 = 347). Inside the detail notebook a
    // page is 332 x 318, which MaterialGrid2 and the pane below it divide as 169 + 149.
    const std::vector<Bounds> table = {
        { "PanelSuppliersList", 0, 0, 234, 347 },
        { "Panel4", 0, 0, 234, 35 },
        { "EditSupplierName", 80, 7, 145, 22 },
        { "DBGrid1", 0, 35, 234, 312 },
        { "SuppliersDetailTabNotebook", 234, 0, 340, 347 },
        { "DBEditName", 72, 23, 245, 22 },
        { "DBEditAddress", 72, 85, 245, 22 },
        { "DBEditCity", 72, 147, 245, 22 },
        { "DbEditCountry", 72, 209, 245, 22 },
        { "DBEditPhone", 72, 271, 245, 22 },
        { "MaterialGrid2", 0, 0, 332, 169 },
        { "TabDetailsMaterial", 0, 169, 332, 149 },
        { "DBMaterialType", 70, 8, 242, 22 },
        { "DBMaterialName", 70, 37, 242, 22 },
        { "DBMaterialOdour", 70, 69, 242, 22 },
    };
    for (const Bounds& b : table) {
        expectBounds(form(), b);
    }
    auto* label = component<TLabel>(form(), "LabelSearchSupplier");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(QPoint(label->Left(), label->Top()), QPoint(8, 10));
}

// The proportional layout widens the right-region controls by the same amount, so at the
// designed size their right edges must line up and stay inside the page or box that holds them.
TEST_F(MainFormLayout, RightRegionControlsShareTheirRightEdges)
{
    struct Group
    {
        std::vector<const char*> names;
        // Expected Left + Width, in the coordinates of the controls' parent. From the bounds
        // tables: 163 + 166 = 329 for DBMatType, 80 + 166 = 246 for DbMatCreator, 64 + 249 = 313
        // for the supplier boxes, 72 + 245 = 317 for DBEditName and 70 + 242 = 312 for
        // DBMaterialType.
        int right;
    };
    const std::vector<Group> groups = {
        { { "DBMatType", "DbMatName", "DbMatOdour", "DBMatComposition", "DBMatLiterature" }, 329 },
        { { "DbMatCreator", "DbMatDesigner", "DbMatGlassware" }, 246 },
        { { "dbeBrndSupName",
            "dbeBrndSupAddress",
            "dbeBrndSupCity",
            "dbeBrndSupCountry",
            "dbeBrndSupPhone",
            "dbeSalesSupName",
            "dbeSalesSupAddress",
            "dbeSalesSupCity",
            "dbeSalesSupCountry",
            "dbeSalesSupPhone" },
          313 },
        { { "DBEditName", "DBEditAddress", "DBEditCity", "DbEditCountry", "DBEditPhone" }, 317 },
        { { "DBMaterialType", "DBMaterialName", "DBMaterialOdour" }, 312 },
    };
    form().Show(); // the notebooks' pages get their sizes
    for (const Group& g : groups) {
        for (const char* name : g.names) {
            auto* c = component<TControl>(form(), name);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->Left() + c->Width(), g.right) << name;
            // Needed besides the exact edge: equal right edges could still lie beyond a parent
            // that has become too narrow.
            EXPECT_LE(c->Left() + c->Width(), c->widget()->parentWidget()->width()) << name;
        }
    }
    form().Hide();
}

// At the designed size every control lies inside its parent and clear of its siblings, on every
// page of every notebook; the only overlaps are the designed ones.
TEST_F(MainFormLayout, ControlsLieInsideTheirParentsAndClearOfEachOther)
{
    // Designed overlaps: the record count lies on its caption-less backing label, the perfume
    // list lies over the list panel, 3 pixels into its search strip, and the "Brand" box
    // (8 + 153 = 161) reaches one pixel into the "Sales" box below it (top 160).
    const std::set<std::pair<std::string, std::string>> designedOverlaps = {
        { "lblDummy", "lblRecCount" },
        { "PanelList", "dbgPerfume" },
        { "gbxBrand", "gbxSales" },
    };
    // The perfume list's designed height runs past the page's bottom (32 + 321 = 353 > 347);
    // the page clips it.
    const std::set<std::string> designedOverflow = { "dbgPerfume" };
    auto* main = component<TTabbedNotebook>(form(), "MainTabNotebook");
    auto* details = component<TTabbedNotebook>(form(), "DetailTabNotebook");
    auto* supplierDetails = component<TTabbedNotebook>(form(), "SuppliersDetailTabNotebook");
    ASSERT_TRUE(main && details && supplierDetails);
    form().Show();
    // Counts the controls examined. Without it the test would pass if the filter below let nothing
    // through.
    int checked = 0;
    // First the page of the main notebook, then the page of the detail notebooks. Both detail
    // notebooks get the same index, so whichever one is showing has both of its pages examined
    // over the four passes.
    for (const auto& [mainPage, detailPage] :
         std::vector<std::pair<int, int>> { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 } }) {
        main->SetPageIndex(mainPage);
        details->SetPageIndex(detailPage);
        supplierDetails->SetPageIndex(detailPage);
        QApplication::processEvents();
        SCOPED_TRACE("pages " + std::to_string(mainPage) + "/" + std::to_string(detailPage));
        // A widget's geometry is relative to its parent, so rectangles can be compared just among
        // siblings. The map is built anew in each pass, because another page shows other controls.
        std::map<QWidget*, std::vector<QWidget*>> byParent;
        for (QWidget* w : form().findChildren<QWidget*>()) {
            const std::string name = w->objectName().toStdString();
            // Skips widgets without a name, those not visible on the present pages, and named
            // widgets that are no form control, such as inner parts of a Qt widget. The
            // dynamic_cast gives null both for an unknown name and for a component that is not a
            // control.
            if (name.empty() || !w->isVisible() || !dynamic_cast<TControl*>(form().findComponent(name))) {
                continue;
            }
            ++checked;
            // An equality, not a one-way check: a control on the overflow list must really run
            // past its parent. Correcting its size in the layout therefore fails here until its
            // name is taken off the list.
            EXPECT_EQ(w->parentWidget()->rect().contains(w->geometry()), designedOverflow.count(name) == 0)
                << name << " at " << w->geometry().x() << "," << w->geometry().y() << " " << w->geometry().width()
                << "x" << w->geometry().height() << " outside " << w->parentWidget()->objectName().toStdString();
            byParent[w->parentWidget()].push_back(w);
        }
        for (const auto& [parent, children] : byParent) {
            for (std::size_t i = 0; i < children.size(); ++i) {
                for (std::size_t j = i + 1; j < children.size(); ++j) {
                    std::string a = children[i]->objectName().toStdString();
                    std::string b = children[j]->objectName().toStdString();
                    // Puts the two names in byte order, so that a pair has one key whichever child
                    // comes first. Entries of designedOverlaps must follow the same order, in
                    // which capitals come before small letters: "PanelList" before "dbgPerfume".
                    if (b < a) {
                        std::swap(a, b);
                    }
                    const bool overlap = children[i]->geometry().intersects(children[j]->geometry());
                    // Works in both directions: an unlisted overlap fails, and so does a listed
                    // pair that no longer overlaps. Touching is not overlapping, since a rectangle
                    // 234 wide from 0 ends at pixel 233 and shares nothing with one starting at
                    // 234.
                    EXPECT_EQ(overlap, designedOverlaps.count({ a, b }) == 1) << a << " / " << b;
                }
            }
        }
    }
    // More than 80 controls over the four passes together, an average above 20 for each. It is a
    // lower bound, so adding controls does not disturb it.
    EXPECT_GT(checked, 4 * 20);
    main->SetPageIndex(0);
    details->SetPageIndex(0);
    supplierDetails->SetPageIndex(0);
    form().Hide();
}

TEST_F(MainFormLayout, CaptionsOfLabelsButtonsAndBoxes)
{
    // Captions are compared with their ampersands, so moving an accelerator to another letter
    // counts as a change. lblDummy is expected to be empty, as it serves as the background of
    // lblRecCount.
    const std::vector<std::pair<const char*, const char*>> labels = {
        { "lblRecCount", "0000000" },
        { "lblDummy", "" },
        { "SearchLabel", "S&earch name:" },
        { "LabelSearchSupplier", "S&earch name:" },
        { "lblID", "ID" },
        { "lblType", "TYPE" },
        { "Label5", "Name" },
        { "lblOdour", "Odour" },
        { "lblCreator", "Creator" },
        { "lblDesigner", "Designer" },
        { "lblGlassware", "Glassware" },
        { "lblComposition", "Composition" },
        { "LabelLiterature", "Literature" },
        { "Label7", "Name" },
        { "Label8", "Address" },
        { "Label13", "City" },
        { "Label14", "Country" },
        { "Label15", "Phone" },
        { "Label17", "Type" },
        { "Label1", "Name" },
        { "Label24", "Odour" },
    };
    for (const auto& [name, caption] : labels) {
        auto* label = component<TLabel>(form(), name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->Caption().toStdString(), caption) << name;
    }
    // The four navigation buttons have no text and are recognised by their glyphs alone, which the
    // toolbar state test checks.
    const std::vector<std::pair<const char*, const char*>> buttons = {
        { "FirstButton", "" },
        { "PriorButton", "" },
        { "NextButton", "" },
        { "LastButton", "" },
        { "PrintButton", "&Print Perfume" },
        { "SearchButton", "&Select" },
        { "HideShowButton", "Hide details" },
    };
    for (const auto& [name, caption] : buttons) {
        auto* button = component<TBitBtn>(form(), name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->Caption().toStdString(), caption) << name;
    }
    for (const auto& [name, caption] :
         std::vector<std::pair<const char*, const char*>> { { "gbxBrand", "Brand" }, { "gbxSales", "Sales" } }) {
        auto* box = component<TGroupBox>(form(), name);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->Caption().toStdString(), caption);
        // The box's own title is in regular type, while the labels inside are bold. The labels
        // therefore need a bold font of their own and cannot simply inherit the box's font.
        EXPECT_FALSE(box->font().bold()) << name;
        EXPECT_EQ(box->font().pixelSize(), 11) << name;
    }
    for (const char* name :
         { "Panel1", "Panel2", "PanelList", "PanelSearch", "PanelDetail", "PanelSuppliersList", "Panel4" }) {
        auto* panel = component<TPanel>(form(), name);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->Caption().isEmpty()) << name;
    }
}

TEST_F(MainFormLayout, DetailCaptionsAreBoldAndRightAlignedBesideTheirControls)
{
    // A pair of object names. The label names say little about the row they stand in, so the table
    // is what records which label belongs to which control.
    struct Row
    {
        const char* label;
        const char* control;
    };
    const std::vector<Row> rows = {
        { "lblID", "DBMatID" },
        { "Label5", "DbMatName" },
        { "lblOdour", "DbMatOdour" },
        { "lblCreator", "DbMatCreator" },
        { "lblDesigner", "DbMatDesigner" },
        { "lblGlassware", "DbMatGlassware" },
        { "lblComposition", "DBMatComposition" },
        { "LabelLiterature", "DBMatLiterature" },
        { "Label7", "DBEditName" },
        { "Label8", "DBEditAddress" },
        { "Label13", "DBEditCity" },
        { "Label14", "DbEditCountry" },
        { "Label15", "DBEditPhone" },
        { "Label17", "DBMaterialType" },
        { "Label1", "DBMaterialName" },
        { "Label24", "DBMaterialOdour" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        auto* label = component<TLabel>(form(), r.label);
        auto* control = component<TControl>(form(), r.control);
        ASSERT_TRUE(label && control);
        EXPECT_TRUE(label->font().bold());
        // Alignment() is a set of flags that may hold a vertical part too, so the right-aligned
        // bit is tested with a mask and not by equality.
        EXPECT_TRUE(label->Alignment() & Qt::AlignRight);
        // Level with its control and ending a few pixels left of it.
        const int gap = control->Left() - (label->Left() + label->Width());
        // Allows 2 to 6 pixels between caption and control. For DBMatID, whose left edge is 80,
        // the label has to end between 74 and 78.
        EXPECT_GE(gap, 2);
        EXPECT_LE(gap, 6);
        EXPECT_GE(label->Top(), control->Top());
        // 22 is the height of a single-line edit. It is used for the memos too, so their labels
        // must stand beside the first line: for DbMatOdour, 50 to 97 high, the label has to lie
        // between 50 and 72.
        EXPECT_LE(label->Top() + label->Height(), control->Top() + 22);
        // The comparisons of Left and Top above mean something only if both controls count from
        // the same parent.
        EXPECT_EQ(label->widget()->parentWidget(), control->widget()->parentWidget());
    }
    // "TYPE" stands between the two edits of the first row.
    auto* type = component<TLabel>(form(), "lblType");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->font().bold());
    // 80 + 49 = 129 is the right edge of DBMatID, and 163 below is the left edge of DBMatType.
    // With the label at 134 its text may be at most 29 pixels wide. The text is measured and not
    // the label, whose box may be wider than what it shows.
    EXPECT_GT(type->Left(), 80 + 49);
    EXPECT_LE(type->Left() + type->fontMetrics().horizontalAdvance("TYPE"), 163);
    // The group boxes' captions are bold too.
    for (const char* name : { "lblBrndSupName", "lblSalesSupPhone" }) {
        auto* label = component<TLabel>(form(), name);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->font().bold()) << name;
    }
}

TEST_F(MainFormLayout, NoCaptionIsCutOff)
{
    // Tab strips get their final tab widths once shown.
    auto* main = component<TTabbedNotebook>(form(), "MainTabNotebook");
    ASSERT_NE(main, nullptr);
    form().Show();
    // Shows each page once so that both have been laid out, and ends on page 0, where the window
    // starts.
    for (int page : { 1, 0 }) {
        main->SetPageIndex(page);
        QApplication::processEvents();
    }
    expectCaptionsFit(form());
    form().Hide();
}

// Checks the link from label to edit as loaded. The next test presses the keys and so covers the
// behaviour built on this link.
TEST_F(MainFormLayout, AcceleratorLabelsFocusTheirEdits)
{
    const std::vector<std::pair<const char*, const char*>> table = {
        { "SearchLabel", "SearchField" },
        { "LabelSearchSupplier", "EditSupplierName" },
    };
    for (const auto& [labelName, editName] : table) {
        auto* label = component<TLabel>(form(), labelName);
        auto* edit = component<TEdit>(form(), editName);
        ASSERT_TRUE(label && edit);
        EXPECT_EQ(label->FocusControl(), static_cast<QWidget*>(edit)) << labelName;
        EXPECT_TRUE(edit->Text().isEmpty());
    }
}

// Both pages use Alt+E for their search edit; only the page showing answers it.
TEST_F(MainFormLayout, AltEReachesTheSearchEditOfThePageShowing)
{
    auto* main = component<TTabbedNotebook>(form(), "MainTabNotebook");
    ASSERT_NE(main, nullptr);
    form().Show();
    // Qt matches shortcuts against the active window, so the key press below would reach no label
    // if the form were merely visible.
    QApplication::setActiveWindow(&form());
    // Page 0 is visited twice. The third step shows that the first edit answers again after the
    // other page has been in front, and not just while the window is fresh.
    for (const auto& [page, edit] : std::vector<std::pair<int, const char*>> {
             { 0, "SearchField" }, { 1, "EditSupplierName" }, { 0, "SearchField" } }) {
        main->SetPageIndex(page);
        QApplication::processEvents();
        // A page change can leave no widget with the focus. The key then goes to the form itself,
        // so that the accelerator is still looked up.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &form();
        QTest::keyClick(target, Qt::Key_E, Qt::AltModifier);
        QApplication::processEvents();
        ASSERT_NE(QApplication::focusWidget(), nullptr) << "page " << page;
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), edit) << "page " << page;
    }
    main->SetPageIndex(0);
    form().Hide();
}

TEST_F(MainFormLayout, ToolbarStateAtFirstShow)
{
    for (const char* name :
         { "FirstButton", "PriorButton", "NextButton", "LastButton", "PrintButton", "SearchButton" }) {
        auto* button = component<TBitBtn>(form(), name);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->Enabled()) << name;
        // The form is not shown in this test, so QWidget::isVisible() would be false here.
        // Visible() is checked as the control's own setting.
        EXPECT_TRUE(button->Visible()) << name;
        EXPECT_EQ(button->NumGlyphs(), 2) << name;
        EXPECT_EQ(button->Glyph().size(), QSize(32, 16)) << name;
    }
    auto* hideShow = component<TBitBtn>(form(), "HideShowButton");
    auto* showBmp = component<TImage>(form(), "ShowBmp");
    auto* hideBmp = component<TImage>(form(), "HideBmp");
    ASSERT_TRUE(hideShow && showBmp && hideBmp);
    // HideShowButton is disabled as loaded, so it takes no focus when Tab moves along the toolbar.
    EXPECT_FALSE(hideShow->Enabled());
    EXPECT_EQ(hideShow->NumGlyphs(), 2);
    EXPECT_FALSE(showBmp->Visible());
    EXPECT_FALSE(hideBmp->Visible());
    // The button starts with the hide glyph, and the two glyphs differ.
    const QImage hideImage = hideBmp->Picture().toImage().convertToFormat(QImage::Format_ARGB32);
    // QImage's == treats images of different storage formats as unequal. Converting each picture
    // to the same format leaves the pixels to decide.
    const QImage showImage = showBmp->Picture().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(hideImage.size(), QSize(32, 16));
    EXPECT_EQ(showImage.size(), QSize(32, 16));
    // Gives the next check its meaning: if both pictures were the same, matching the hide glyph
    // would say nothing about which of the two the button starts with.
    EXPECT_NE(hideImage, showImage);
    EXPECT_EQ(hideShow->Glyph().toImage().convertToFormat(QImage::Format_ARGB32), hideImage);

    auto* count = component<TLabel>(form(), "lblRecCount");
    auto* dummy = component<TLabel>(form(), "lblDummy");
    ASSERT_TRUE(count && dummy);
    // A fixed size keeps the label at its 49 x 19 pixels over its background, whatever number it
    // shows.
    EXPECT_FALSE(count->AutoSize());
    EXPECT_TRUE(count->Alignment() & Qt::AlignHCenter);
    EXPECT_FALSE(count->Transparent());
    EXPECT_FALSE(dummy->Transparent());
    // Equal, opaque colours make the two labels look like one box, and the check after this one
    // keeps that box distinct from the toolbar's button colour.
    EXPECT_EQ(count->Color(), dummy->Color());
    EXPECT_NE(count->Color(), form().palette().color(QPalette::Button));
    // The count lies in front of the box label where the two overlap.
    QWidget* toolbar = count->parentWidget();
    // x = 137 is the middle of both labels (113 to 162). lblDummy covers y from 2 to 21 and
    // lblRecCount from 8 to 27, so y = 15 lies in both and shows which is in front, while y = 4
    // lies in lblDummy alone. The stacking order decides the first result.
    EXPECT_EQ(toolbar->childAt(QPoint(137, 15)), static_cast<QWidget*>(count));
    EXPECT_EQ(toolbar->childAt(QPoint(137, 4)), static_cast<QWidget*>(dummy));
}

TEST_F(MainFormLayout, TabOrder)
{
    // Numbers count within one parent and start again at 0 in each, which is why several rows
    // share a number. SearchButton has 4 and PrintButton 5, although PrintButton stands to the
    // left (162 against 277). For the two supplier boxes a few edits stand for the rest.
    const std::vector<std::pair<const char*, int>> table = {
        { "Panel1", 0 },
        { "MainTabNotebook", 1 },
        { "FirstButton", 0 },
        { "PriorButton", 1 },
        { "NextButton", 2 },
        { "LastButton", 3 },
        { "SearchButton", 4 },
        { "PrintButton", 5 },
        { "Panel2", 6 },
        { "PanelList", 0 },
        { "PanelDetail", 1 },
        { "dbgPerfume", 2 },
        { "DBMatID", 0 },
        { "DBMatType", 1 },
        { "DbMatName", 2 },
        { "DBMatComposition", 3 },
        { "DBMatLiterature", 4 },
        { "DbMatOdour", 5 },
        { "DbMatCreator", 6 },
        { "DbMatDesigner", 7 },
        { "DbMatGlassware", 8 },
        { "dbeBrndSupName", 0 },
        { "dbeBrndSupPhone", 4 },
        { "dbeSalesSupCity", 2 },
        { "PanelSuppliersList", 0 },
        { "SuppliersDetailTabNotebook", 1 },
        { "EditSupplierName", 0 },
        { "DBGrid1", 1 },
        { "DBEditName", 0 },
        { "DBEditAddress", 1 },
        { "DBEditCity", 2 },
        { "DbEditCountry", 3 },
        { "DBEditPhone", 4 },
        { "TabDetailsMaterial", 0 },
        { "MaterialGrid2", 1 },
        { "DBMaterialType", 0 },
        { "DBMaterialName", 1 },
        { "DBMaterialOdour", 2 },
    };
    for (const auto& [name, order] : table) {
        auto* c = component<TControl>(form(), name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->TabOrder(), order) << name;
    }
}

TEST_F(MainFormLayout, Notebooks)
{
    struct Book
    {
        const char* name;
        // Page selected by the layout itself. Both detail notebooks load on page 1, not on
        // "Details", so a test that needs the details controls must select page 0 first.
        int pageIndex;
        int tabsPerRow;
        QStringList pages;
        const char* onClick;
    };
    // The two detail notebooks share one handler name, DetailClick. An empty last entry means that
    // the notebook has no OnClick handler, which boundHandlerName reports as an empty string.
    const std::vector<Book> books = {
        { "MainTabNotebook", 0, 6, { "&Perfumes", "S&uppliers" }, "MainTabNotebookClick" },
        { "DetailTabNotebook", 1, 5, { "Details", "Suppliers" }, "DetailClick" },
        { "SuppliersDetailTabNotebook", 1, 5, { "Details", "Perfumes" }, "DetailClick" },
        { "TabDetailsMaterial", 0, 5, { "Details" }, "" },
    };
    for (const Book& b : books) {
        SCOPED_TRACE(b.name);
        auto* book = component<TTabbedNotebook>(form(), b.name);
        ASSERT_NE(book, nullptr);
        EXPECT_EQ(book->PageIndex(), b.pageIndex);
        EXPECT_EQ(book->TabsPerRow(), b.tabsPerRow);
        EXPECT_EQ(book->Pages(), b.pages);
        // The tab strip is a widget of its own, so its font is checked separately from that of the
        // pages.
        EXPECT_EQ(book->tabBar()->font().pixelSize(), 11);
        EXPECT_EQ(form().boundHandlerName(b.name, "OnClick"), b.onClick);
    }
    // Where each region lives: the two regions of each page are children of that page.
    auto* main = component<TTabbedNotebook>(form(), "MainTabNotebook");
    ASSERT_NE(main, nullptr);
    // dbgPerfume belongs to the page and not to PanelList, although it is drawn over that panel.
    // Its position therefore counts from the page, and resizing the panel does not by itself
    // resize the list.
    const std::vector<std::pair<int, std::vector<const char*>>> pages = {
        { 0, { "PanelList", "PanelDetail", "dbgPerfume" } },
        { 1, { "PanelSuppliersList", "SuppliersDetailTabNotebook" } },
    };
    for (const auto& [index, names] : pages) {
        for (const char* name : names) {
            auto* c = component<TControl>(form(), name);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->widget()->parentWidget(), static_cast<QWidget*>(main->Page(index))) << name;
        }
    }
    auto* pane = component<TTabbedNotebook>(form(), "TabDetailsMaterial");
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->Visible());
    EXPECT_EQ(pane->Align(), TAlign::alBottom);
}

TEST_F(MainFormLayout, Menu)
{
    struct Item
    {
        const char* name;
        const char* caption;
        // Text form of the key. An empty string gives an empty QKeySequence, which equals that of
        // an item without a shortcut.
        const char* shortcut;
        bool enabled;
        const char* handler;
    };
    struct Top
    {
        const char* name;
        const char* caption;
        std::vector<Item> items;
    };
    // Rows must stand in the menu's own order, because the loops below compare by index.
    // MenuPrintSupplier is the one item that is expected to be disabled at load.
    const std::vector<Top> menu = {
        { "File1", "&File", { { "ExitMenu", "E&xit", "", true, "ExitMenuClick" } } },
        { "ControlMenu",
          "&View",
          { { "Materials1", "&Perfumes", "", true, "Materials1Click" },
            { "Suppliers1", "S&uppliers", "", true, "Suppliers1Click" } } },
        { "ReportMenu",
          "&Report",
          { { "MenuPrintMaterial", "Print &perfume", "", true, "MenuPrintMaterialClick" },
            { "MenuPrintSupplier", "Print s&upplier", "", false, "MenuPrintSupplierClick" } } },
        { "HelpMenu",
          "&Help",
          { { "Contents1", "&Contents", "F1", true, "Contents1Click" },
            { "N1", "-", "", true, "" },
            { "About1", "&About QEL...", "", true, "About1Click" } } },
    };
    TMainMenu* bar = form().Menu();
    ASSERT_NE(bar, nullptr);
    // Fatal because i also indexes the expected table: a menu bar with more entries than the table
    // would be read past the vector's end. The count of each submenu below is fatal for the same
    // reason.
    ASSERT_EQ(bar->Count(), int(menu.size()));
    for (int i = 0; i < bar->Count(); ++i) {
        const Top& want = menu[size_t(i)];
        TMenuItem* top = bar->Items(i);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->Name(), want.name);
        EXPECT_EQ(top->Caption().toStdString(), want.caption);
        ASSERT_EQ(top->Count(), int(want.items.size())) << want.name;
        for (int j = 0; j < top->Count(); ++j) {
            const Item& w = want.items[size_t(j)];
            TMenuItem* item = top->Items(j);
            ASSERT_NE(item, nullptr);
            SCOPED_TRACE(w.name);
            EXPECT_EQ(item->Name(), w.name);
            EXPECT_EQ(item->Caption().toStdString(), w.caption);
            EXPECT_EQ(item->ShortCut(), QKeySequence(QString::fromLatin1(w.shortcut)));
            EXPECT_EQ(item->Enabled(), w.enabled);
            // The expectation is taken from the caption, with "-" marking a separator, so the
            // table needs no extra column. N1 is the single such row.
            EXPECT_EQ(item->isSeparator(), std::string(w.caption) == "-");
            EXPECT_EQ(form().boundHandlerName(w.name, "OnClick"), w.handler);
        }
    }
}

TEST_F(MainFormLayout, EventBindings)
{
    struct Binding
    {
        // Object name of a control, of a dataset or of the form itself; boundHandlerName accepts
        // each of these.
        const char* component;
        const char* event;
        const char* handler;
    };
    // The last four rows expect an empty name: these datasets must have no AfterScroll handler.
    // Binding one of them in the layout fails here, just as removing one of the bindings above
    // does.
    const std::vector<Binding> table = {
        { "MainForm", "OnCreate", "FormCreate" },
        { "MainForm", "OnResize", "FormResize" },
        { "FirstButton", "OnClick", "FirstButtonClick" },
        { "PriorButton", "OnClick", "PriorButtonClick" },
        { "NextButton", "OnClick", "NextButtonClick" },
        { "LastButton", "OnClick", "LastButtonClick" },
        { "PrintButton", "OnClick", "PrintButtonClick" },
        { "SearchButton", "OnClick", "SearchButtonClick" },
        { "HideShowButton", "OnClick", "HideShowButtonClick" },
        { "SearchField", "OnChange", "SearchFieldChange" },
        { "EditSupplierName", "OnChange", "EditSupplierNameChange" },
        { "qrySelect", "AfterScroll", "qrySelectAfterScroll" },
        { "TableSupplierName", "AfterScroll", "TableSupplierNameAfterScroll" },
        { "TableMaterial", "AfterScroll", "" },
        { "TableSupLink", "AfterScroll", "" },
        { "qryBrand", "AfterScroll", "" },
        { "qrySupLink", "AfterScroll", "" },
    };
    for (const Binding& b : table) {
        EXPECT_EQ(form().boundHandlerName(b.component, b.event), b.handler) << b.component << "." << b.event;
    }
}

TEST_F(MainFormLayout, DataAwareControlsAndTheirFields)
{
    struct Binding
    {
        const char* control;
        const char* source;
        // Compared letter by letter, so the spelling has to match the layout's, including mixed
        // forms such as "ID", "Type" and "name" within the same source.
        const char* field;
    };
    const std::vector<Binding> edits = {
        { "DBMatID", "SourceMaterial", "ID" },
        { "DBMatType", "SourceMaterial", "Type" },
        { "DbMatName", "SourceMaterial", "name" },
        { "DbMatCreator", "SourceMaterial", "Creat1" },
        { "DbMatDesigner", "SourceMaterial", "Desin1" },
        { "DbMatGlassware", "SourceMaterial", "Glasw1" },
        { "dbeBrndSupName", "SourceBrand", "name" },
        { "dbeBrndSupAddress", "SourceBrand", "address" },
        { "dbeBrndSupCity", "SourceBrand", "city" },
        { "dbeBrndSupCountry", "SourceBrand", "country" },
        { "dbeBrndSupPhone", "SourceBrand", "phone" },
        { "dbeSalesSupName", "SourceSales", "name" },
        { "dbeSalesSupAddress", "SourceSales", "address" },
        { "dbeSalesSupCity", "SourceSales", "city" },
        { "dbeSalesSupCountry", "SourceSales", "country" },
        { "dbeSalesSupPhone", "SourceSales", "phone" },
        { "DBEditName", "SourceSupplierName", "name" },
        { "DBEditAddress", "SourceSupplierName", "address" },
        { "DBEditCity", "SourceSupplierName", "city" },
        { "DbEditCountry", "SourceSupplierName", "country" },
        { "DBEditPhone", "SourceSupplierName", "phone" },
        { "DBMaterialType", "SourcePerfumeDetail", "Type" },
        { "DBMaterialName", "SourcePerfumeDetail", "name" },
        { "DBMaterialOdour", "SourcePerfumeDetail", "Odour" },
    };
    for (const Binding& b : edits) {
        auto* edit = component<TDBEdit>(form(), b.control);
        ASSERT_NE(edit, nullptr);
        // The layout names the data source, and loading has to turn that name into a pointer. Null
        // means the link was not made, and the next line would dereference it.
        ASSERT_NE(edit->DataSource(), nullptr) << b.control;
        EXPECT_EQ(edit->DataSource()->objectName().toStdString(), b.source) << b.control;
        EXPECT_EQ(edit->DataField(), b.field) << b.control;
    }
    // The perfume page's edits are read-only and do not select their text on focus.
    for (const char* name : { "DBMatID",
                              "DBMatType",
                              "DbMatName",
                              "DbMatCreator",
                              "DbMatDesigner",
                              "DbMatGlassware",
                              "dbeBrndSupName",
                              "dbeSalesSupPhone" }) {
        auto* edit = component<TDBEdit>(form(), name);
        ASSERT_NE(edit, nullptr);
        // Checked on a selection of the perfume page's edits. Those of the supplier page are not
        // in this list, so nothing is said here about whether they can be edited.
        EXPECT_TRUE(edit->isReadOnly()) << name;
        EXPECT_FALSE(edit->AutoSelect()) << name;
    }
    const std::vector<Binding> memos = {
        { "DBMatComposition", "SourceMaterial", "Composition" },
        { "DBMatLiterature", "SourceMaterial", "literature" },
        { "DbMatOdour", "SourceMaterial", "Odour" },
    };
    for (const Binding& b : memos) {
        auto* memo = component<TDBMemo>(form(), b.control);
        ASSERT_NE(memo, nullptr);
        ASSERT_NE(memo->DataSource(), nullptr) << b.control;
        EXPECT_EQ(memo->DataSource()->objectName().toStdString(), b.source) << b.control;
        EXPECT_EQ(memo->DataField(), b.field) << b.control;
        EXPECT_TRUE(memo->isReadOnly()) << b.control;
        // DBMatLiterature is the one memo with a vertical scroll bar; the other two have none.
        EXPECT_EQ(memo->ScrollBars(),
                  std::string(b.control) == "DBMatLiterature" ? TScrollStyle::ssVertical : TScrollStyle::ssNone)
            << b.control;
    }
}

TEST_F(MainFormLayout, DatasetsAndTheirLinks)
{
    auto* mainData = component<TDatabase>(form(), "MainData");
    ASSERT_NE(mainData, nullptr);
    EXPECT_EQ(mainData->DatabaseName(), "QEL");
    EXPECT_EQ(mainData->SessionName(), "Default");

    struct Table
    {
        const char* name;
        // The names are compared exactly as written and not brought to one case, so "MATSUPP.DB"
        // and "MatSupp.Db" are different expectations although they differ in nothing but
        // capitals.
        const char* tableName;
        // Each row fills at most one of indexName and indexFields: a table is ordered either by a
        // named index or by listed fields.
        const char* indexName;
        const char* indexFields;
        // Data source that the table follows, or empty for an independent table. masterFields
        // names the field on that side and indexFields the one in the table itself: TableSupLink
        // pairs its materialid with the ID of SourceMaterial.
        const char* master;
        const char* masterFields;
        bool readOnly;
    };
    const std::vector<Table> tables = {
        { "TableSupLink", "MATSUPP.DB", "", "materialid", "SourceMaterial", "ID", false },
        { "TableSinon", "SYNON.DB", "", "materialid", "SourceMaterial", "ID", true },
        { "TableMaterial", "Material.Db", "NameOrder", "", "", "", false },
        { "TableSupLink2", "MatSupp.Db", "", "SupplierId", "SourceSupplierName", "ID", false },
        { "TableSupplierName", "supplier.DB", "SupName", "", "", "", false },
    };
    for (const Table& t : tables) {
        SCOPED_TRACE(t.name);
        auto* table = component<TTable>(form(), t.name);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->DatabaseName(), "QEL");
        EXPECT_EQ(table->TableName(), t.tableName);
        EXPECT_EQ(table->IndexName(), t.indexName);
        EXPECT_EQ(table->IndexFieldNames(), t.indexFields);
        // Turns a missing master into an empty string, so tables without one need no branch of
        // their own, and a link added by mistake shows its name in the failure.
        EXPECT_EQ(table->MasterSource() ? table->MasterSource()->objectName().toStdString() : "", t.master);
        EXPECT_EQ(table->MasterFields(), t.masterFields);
        EXPECT_EQ(table->ReadOnly(), t.readOnly);
        // Tables load closed, and so do the queries below. The layout can therefore be tested
        // without any database files.
        EXPECT_FALSE(table->Active());
    }

    for (const char* name : { "qrySelect", "qryBrand", "qrySales", "qrySupLink" }) {
        auto* query = component<TQuery>(form(), name);
        ASSERT_NE(query, nullptr);
        EXPECT_EQ(query->DatabaseName(), "QEL") << name;
        EXPECT_FALSE(query->Active()) << name;
        // True for the one query that is filtered. It loads with filtering switched on and
        // ignoring case, while the filter text is still empty; the other three have both settings
        // off.
        const bool list = std::string(name) == "qrySelect";
        EXPECT_EQ(query->Filtered(), list) << name;
        EXPECT_EQ(query->FilterCaseInsensitive(), list) << name;
        EXPECT_TRUE(query->Filter().empty()) << name;
    }

    struct Source
    {
        const char* name;
        const char* dataSet;
        bool autoEdit;
    };
    // SourceSelect and SourceMaterial read the same query, qrySelect. The perfume grid uses the
    // first and the detail edits the second, so both show the same current record. They differ in
    // AutoEdit, which is off on the detail side.
    const std::vector<Source> sources = {
        { "SourceSelect", "qrySelect", true },
        { "SourceMaterial", "qrySelect", false },
        { "SourceBrand", "qryBrand", true },
        { "SourceSales", "qrySales", true },
        { "SourceSupplierName", "TableSupplierName", false },
        { "SourcePerfumeDetail", "qrySupLink", true },
    };
    for (const Source& s : sources) {
        auto* source = component<TDataSource>(form(), s.name);
        ASSERT_NE(source, nullptr);
        ASSERT_NE(source->DataSet(), nullptr) << s.name;
        EXPECT_EQ(source->DataSet()->objectName().toStdString(), s.dataSet) << s.name;
        EXPECT_EQ(source->AutoEdit(), s.autoEdit) << s.name;
    }

    auto* print = component<TPrintDialog>(form(), "MainPrintDialog");
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->Copies(), 1);
}

TEST_F(MainFormLayout, Grids)
{
    // Compared as a whole with the grid's options, so an additional flag fails just as a missing
    // one does.
    const TGridOptions listOptions
        = dgTitles | dgIndicator | dgColLines | dgRowLines | dgRowSelect | dgAlwaysShowSelection;
    struct Grid
    {
        const char* name;
        const char* source;
        TGridOptions options;
        // Field names of the columns defined in the layout. An empty list is an expectation too:
        // the grid must then report no columns at all.
        std::vector<std::string> designColumns;
    };
    const std::vector<Grid> grids = {
        // The perfume list keeps the grid's default options and has no columns of its own.
        { "dbgPerfume", "SourceSelect", TDBGrid::defaultOptions, {} },
        { "DBGrid1", "SourceSupplierName", listOptions, { "Name" } },
        { "MaterialGrid2", "SourcePerfumeDetail", listOptions, {} },
    };
    for (const Grid& g : grids) {
        SCOPED_TRACE(g.name);
        auto* grid = component<TDBGrid>(form(), g.name);
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(grid->DataSource(), nullptr);
        EXPECT_EQ(grid->DataSource()->objectName().toStdString(), g.source);
        EXPECT_EQ(grid->Options(), g.options);
        // Fatal, because the loop below asks the grid for one column per expected name and would
        // otherwise go past its last one.
        ASSERT_EQ(grid->ColumnCount(), int(g.designColumns.size()));
        for (size_t i = 0; i < g.designColumns.size(); ++i) {
            EXPECT_EQ(grid->Columns(int(i))->FieldName(), g.designColumns[i]);
            // Titled with the field's name.
            EXPECT_EQ(grid->Columns(int(i))->Title().toStdString(), g.designColumns[i]);
        }
    }
}

// The proportional layout widens the "TYPE" label into the type edit beside it; the edit must
// stay in front of the label.
TEST_F(MainFormLayout, TypeEditStaysInFrontOfItsWidenedLabel)
{
    auto* type = component<TLabel>(form(), "lblType");
    auto* edit = component<TDBEdit>(form(), "DBMatType");
    ASSERT_TRUE(type && edit);
    // The label starts at 134 and the middle of the edit is at x = 245 (from 163, 166 wide). With
    // 100 more pixels the label covers that point if it was at least 12 wide before. The assertion
    // on its geometry below confirms this, so the test cannot pass without a real overlap.
    type->SetWidth(type->Width() + 100);
    QWidget* page = edit->parentWidget();
    // The point below is used for both controls and for childAt, which needs one common parent and
    // one coordinate system.
    ASSERT_EQ(type->parentWidget(), page);
    const QPoint inside = edit->geometry().center();
    ASSERT_TRUE(type->geometry().contains(inside));
    QWidget* top = page->childAt(inside);
    ASSERT_NE(top, nullptr);
    // childAt returns the innermost widget at the point, which may be a part inside the edit. Both
    // answers mean that the edit is in front.
    EXPECT_TRUE(top == edit || edit->isAncestorOf(top)) << top->objectName().toStdString();
    // Widening must extend the label to the right and leave its left edge at the designed 134.
    EXPECT_EQ(type->Left(), 134);
}

TEST_F(MainFormLayout, TabKeyWalksTheToolbarInDesignedOrder)
{
    form().Show();
    QApplication::setActiveWindow(&form());
    // SearchButton comes before PrintButton, against their order on screen, as their tab numbers 4
    // and 5 demand. HideShowButton is left out because it is disabled as loaded and cannot take
    // the focus.
    const std::vector<const char*> order
        = { "FirstButton", "PriorButton", "NextButton", "LastButton", "SearchButton", "PrintButton" };
    auto* first = component<TBitBtn>(form(), order.front());
    ASSERT_NE(first, nullptr);
    first->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(first));
    for (size_t i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), order[i]) << "after " << order[i - 1];
    }
    form().Hide();
}

// Tab walks the perfume "Details" page in the designed order: Composition and Literature come
// before Odour although they lie below it.
TEST_F(MainFormLayout, TabKeyWalksThePerfumeDetailsInDesignedOrder)
{
    auto* main = component<TTabbedNotebook>(form(), "MainTabNotebook");
    auto* details = component<TTabbedNotebook>(form(), "DetailTabNotebook");
    ASSERT_TRUE(main && details);
    main->SetPageIndex(0);
    // The notebook loads on page 1. Widgets on a page that is not showing cannot take the focus,
    // so page 0 has to be selected before the first setFocus.
    details->SetPageIndex(0);
    form().Show();
    QApplication::setActiveWindow(&form());
    QApplication::processEvents();

    // The same sequence as the tab numbers 0 to 8 in the TabOrder test; a change of order in the
    // layout has to be made in both places.
    const std::vector<const char*> order
        = { "DBMatID",    "DBMatType",    "DbMatName",     "DBMatComposition", "DBMatLiterature",
            "DbMatOdour", "DbMatCreator", "DbMatDesigner", "DbMatGlassware" };
    auto* first = component<TDBEdit>(form(), order.front());
    ASSERT_NE(first, nullptr);
    first->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(first));
    for (size_t i = 1; i < order.size(); ++i) {
        // The key must go to the widget that has the focus now, as each press moves it on. Sending
        // it to the first edit again would repeat the same step.
        QWidget* from = QApplication::focusWidget();
        ASSERT_NE(from, nullptr);
        // Memos take Tab as a focus move, not as text (their tabChangesFocus).
        QTest::keyClick(from, Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), order[i]) << "after " << order[i - 1];
    }
    form().Hide();
}

// The aligned regions follow the window: the toolbar and the notebook fill the width, the right
// regions keep their width at the right edge, the lists take the rest, and the supplier page's
// perfume pane stays at the bottom. Back at the designed size everything is where it was.
TEST_F(MainFormLayout, AlignedRegionsFollowTheWindowSize)
{
    auto* main = component<TTabbedNotebook>(form(), "MainTabNotebook");
    auto* supplierDetails = component<TTabbedNotebook>(form(), "SuppliersDetailTabNotebook");
    ASSERT_TRUE(main && supplierDetails);
    form().Show();
    // 200 wider and 100 higher than designed. The frame still takes 8 and 46 pixels, which gives
    // the client size of 782 x 505 expected below.
    form().SetWidth(790);
    form().SetHeight(551);
    QApplication::processEvents();
    EXPECT_EQ(form().ClientWidth(), 782);
    EXPECT_EQ(form().ClientHeight(), 505);

    // Page area: the notebook less 4 pixels left, right and bottom and the 25-pixel tab row.
    const std::vector<Bounds> perfumePage = {
        { "Panel1", 0, 0, 782, 29 },         { "MainTabNotebook", 0, 29, 782, 476 },
        { "PanelList", 0, 0, 434, 447 },     { "PanelSearch", 0, 0, 434, 35 },
        { "PanelDetail", 434, 0, 340, 447 }, { "DetailTabNotebook", 0, 0, 340, 447 },
    };
    // The extra 200 pixels of width go to the list side (234 + 200 = 434), and the detail notebook
    // keeps its 340. Of the extra height the grids take 100 (312 to 412, 169 to 269), while the
    // pane below MaterialGrid2 keeps its 149 and moves down.
    const std::vector<Bounds> supplierPage = {
        { "PanelSuppliersList", 0, 0, 434, 447 }, { "Panel4", 0, 0, 434, 35 },
        { "DBGrid1", 0, 35, 434, 412 },           { "SuppliersDetailTabNotebook", 434, 0, 340, 447 },
        { "MaterialGrid2", 0, 0, 332, 269 },      { "TabDetailsMaterial", 0, 269, 332, 149 },
    };
    main->SetPageIndex(0);
    QApplication::processEvents();
    for (const Bounds& b : perfumePage) {
        expectBounds(form(), b);
    }
    // Both the main page and the detail page are brought to the front and the events handled
    // before measuring, so that the aligned controls on them have received their new sizes.
    main->SetPageIndex(1);
    supplierDetails->SetPageIndex(1);
    QApplication::processEvents();
    for (const Bounds& b : supplierPage) {
        expectBounds(form(), b);
    }
    auto* panel2 = component<TPanel>(form(), "Panel2");
    ASSERT_NE(panel2, nullptr);
    // The same 4 pixels of allowance for the bevels as at the designed size, now counted from the
    // toolbar's new right end at 782.
    EXPECT_GE(panel2->Left() + panel2->Width(), 778);

    form().SetWidth(590);
    form().SetHeight(451);
    QApplication::processEvents();
    // Going back is tested as well: alignment must be computed from the present window size and
    // must not add up over several changes. These are the values from the tables of bounds for the
    // designed size.
    expectBounds(form(), { "SuppliersDetailTabNotebook", 234, 0, 340, 347 });
    expectBounds(form(), { "DBGrid1", 0, 35, 234, 312 });
    expectBounds(form(), { "TabDetailsMaterial", 0, 169, 332, 149 });
    main->SetPageIndex(0);
    supplierDetails->SetPageIndex(0);
    QApplication::processEvents();
    expectBounds(form(), { "PanelDetail", 234, 0, 340, 347 });
    expectBounds(form(), { "PanelList", 0, 0, 234, 347 });
    form().Hide();
}

// The window's proportional layout adds fixed fractions of the change in window size to the
// designed bounds of 38 controls. Applied to this layout at a larger window, the result must
// stay tidy: every control inside its parent, the right-region rows still flush with each other
// and as far from the region's right edge as designed, and the perfume details rows in order
// without overlapping.
TEST_F(MainFormLayout, StaysTidyUnderTheProportionalLayout)
{
    struct Factor
    {
        const char* name;
        // top and height are fractions of the change in window height, width a fraction of the
        // change in window width. With 200 x 100 added, DBMatLiterature goes from top 230, width
        // 249, height 83 to 270, 349 and 103. There is no factor for the left edge, which stays as
        // designed.
        double top;
        double width;
        double height;
    };
    const std::vector<Factor> factors = {
        { "SearchField", 0, 0.5, 0 },
        { "EditSupplierName", 0, 0.5, 0 },
        { "PanelDetail", 0, 0.5, 0 },
        { "lblType", 0, 0.5, 0 },
        { "DBMatType", 0, 0.5, 0 },
        { "DbMatOdour", 0, 0.5, 0.2 },
        { "lblCreator", 0.2, 0, 0 },
        { "DbMatCreator", 0.2, 0.5, 0 },
        { "lblDesigner", 0.2, 0, 0 },
        { "DbMatDesigner", 0.2, 0.5, 0 },
        { "lblGlassware", 0.2, 0, 0 },
        { "DbMatGlassware", 0.2, 0.5, 0 },
        { "lblComposition", 0.2, 0, 0 },
        { "DBMatComposition", 0.2, 0.5, 0.2 },
        { "LabelLiterature", 0.4, 0, 0 },
        { "DBMatLiterature", 0.4, 0.5, 0.2 },
        { "gbxSales", 0, 0.5, 0 },
        { "dbeSalesSupName", 0, 0.5, 0 },
        { "dbeSalesSupAddress", 0, 0.5, 0 },
        { "dbeSalesSupCity", 0, 0.5, 0 },
        { "dbeSalesSupCountry", 0, 0.5, 0 },
        { "dbeSalesSupPhone", 0, 0.5, 0 },
        { "gbxBrand", 0, 0.5, 0 },
        { "dbeBrndSupName", 0, 0.5, 0 },
        { "dbeBrndSupAddress", 0, 0.5, 0 },
        { "dbeBrndSupCity", 0, 0.5, 0 },
        { "dbeBrndSupCountry", 0, 0.5, 0 },
        { "dbeBrndSupPhone", 0, 0.5, 0 },
        { "SuppliersDetailTabNotebook", 0, 0.5, 0 },
        { "DBEditName", 0, 0.5, 0 },
        { "DBEditAddress", 0, 0.5, 0 },
        { "DBEditCity", 0, 0.5, 0 },
        { "DbEditCountry", 0, 0.5, 0 },
        { "DBEditPhone", 0, 0.5, 0 },
        { "DBMaterialType", 0, 0.5, 0 },
        { "DBMaterialName", 0, 0.5, 0 },
        { "DBMaterialOdour", 0, 0.5, 0 },
        { "dbgPerfume", 0, 0.5, 0 },
    };
    // Catches a row lost or added by accident; a change in the number of scaled controls has to be
    // made here too.
    ASSERT_EQ(factors.size(), 38u);
    auto* main = component<TTabbedNotebook>(form(), "MainTabNotebook");
    auto* details = component<TTabbedNotebook>(form(), "DetailTabNotebook");
    ASSERT_TRUE(main && details);
    form().Show();
    // The second pair has odd numbers, so that fractions are cut off: 411 * 0.5 becomes 205 and
    // 257 * 0.2 becomes 51. Controls in the same row get the same cut, which keeps their edges
    // flush.
    for (const auto& [dw, dh] : std::vector<std::pair<int, int>> { { 200, 100 }, { 411, 257 } }) {
        SCOPED_TRACE(std::to_string(dw) + " x " + std::to_string(dh));
        struct Designed
        {
            TControl* control;
            QRect rect;
        };
        std::vector<Designed> designed;
        for (const Factor& f : factors) {
            auto* c = component<TControl>(form(), f.name);
            ASSERT_NE(c, nullptr);
            // Taken before the window is resized, because aligned controls change with the window.
            // The second pass depends on the first one having put the bounds back at its end.
            designed.push_back({ c, QRect(c->Left(), c->Top(), c->Width(), c->Height()) });
        }
        form().SetWidth(590 + dw);
        form().SetHeight(451 + dh);
        for (size_t i = 0; i < factors.size(); ++i) {
            const Factor& f = factors[i];
            const QRect& r = designed[i].rect;
            TControl* c = designed[i].control;
            // The additions start from the saved rectangle and not from the present bounds, which
            // the resize above may already have changed. Otherwise an aligned control could
            // receive its growth twice.
            c->SetWidth(r.width() + int(dw * f.width));
            c->SetHeight(r.height() + int(dh * f.height));
            c->SetLeft(r.left());
            c->SetTop(r.top() + int(dh * f.top));
        }
        // Each page comes to the front once after the resize, so that its size is up to date when
        // the parents are measured below. Both loops end on page 0, which is also what the
        // screenshot of the perfume details needs.
        for (int page : { 1, 0 }) {
            main->SetPageIndex(page);
            QApplication::processEvents();
        }
        for (int page : { 1, 0 }) {
            details->SetPageIndex(page);
            QApplication::processEvents();
        }
        for (const Factor& f : factors) {
            auto* c = component<TControl>(form(), f.name);
            const QRect inParent = c->widget()->parentWidget()->rect();
            // dbgPerfume is not exempt here, although it overflows at the designed size. It has no
            // height factor and still ends at 32 + 321 = 353, while the page is now at least 447
            // high.
            EXPECT_TRUE(inParent.contains(c->widget()->geometry())) << f.name;
        }
        // Flush right edges, at their designed distance from the right edge of their region.
        const std::vector<std::pair<std::vector<const char*>, int>> flush = {
            { { "DBMatType", "DbMatOdour", "DBMatComposition", "DBMatLiterature" }, 3 },
            { { "dbeBrndSupName", "dbeBrndSupPhone", "dbeSalesSupName", "dbeSalesSupPhone" }, 16 },
            { { "DBEditName", "DBEditAddress", "DBEditCity", "DbEditCountry", "DBEditPhone" }, 15 },
        };
        for (const auto& [names, margin] : flush) {
            for (const char* name : names) {
                auto* c = component<TControl>(form(), name);
                // Names that start with a small "dbe" are measured against their supplier box,
                // chosen by "Brnd" in the name, and the others against the page that holds them.
                // The prefix test respects case, so DBEditName counts as a page control. At 200
                // extra pixels dbeBrndSupName ends at 64 + 349 = 413 in a box 429 wide, which
                // leaves the designed 16.
                const int regionRight = std::string(name).rfind("dbe", 0) == 0
                    ? component<TControl>(form(),
                                          std::string(name).find("Brnd") != std::string::npos ? "gbxBrand" : "gbxSales")
                          ->Width()
                    : c->widget()->parentWidget()->width();
                EXPECT_EQ(regionRight - (c->Left() + c->Width()), margin) << name;
            }
        }
        // One picture is enough, so it is taken in the first of the two passes.
        if (dw == 200) {
            saveScreenshot(&form(), QStringLiteral("MainForm-resized-perfumes-details"));
        }
        // The details rows from top to bottom, each clear of the next.
        const std::vector<const char*> rows = { "DbMatName",      "DbMatOdour",       "DbMatCreator",   "DbMatDesigner",
                                                "DbMatGlassware", "DBMatComposition", "DBMatLiterature" };
        for (size_t i = 0; i + 1 < rows.size(); ++i) {
            auto* upper = component<TControl>(form(), rows[i]);
            auto* lower = component<TControl>(form(), rows[i + 1]);
            // Touching rows are accepted. In the second pass DBMatComposition runs from 179 + 51 =
            // 230 to 230 + 98 = 328, and DBMatLiterature starts at 230 + 102 = 332, which leaves 4
            // pixels between them.
            EXPECT_LE(upper->Top() + upper->Height(), lower->Top()) << rows[i] << " / " << rows[i + 1];
        }
        // The window goes back first and the saved bounds after it: resizing realigns controls,
        // and done last it could move them away from the bounds just restored.
        form().SetWidth(590);
        form().SetHeight(451);
        for (size_t i = 0; i < factors.size(); ++i) {
            const QRect& r = designed[i].rect;
            designed[i].control->SetBounds(r.left(), r.top(), r.width(), r.height());
        }
        QApplication::processEvents();
    }
    form().Hide();
}

TEST_F(MainFormLayout, Screenshots)
{
    auto* main = component<TTabbedNotebook>(form(), "MainTabNotebook");
    auto* details = component<TTabbedNotebook>(form(), "DetailTabNotebook");
    auto* supplierDetails = component<TTabbedNotebook>(form(), "SuppliersDetailTabNotebook");
    ASSERT_TRUE(main && details && supplierDetails);
    form().Show();
    struct Shot
    {
        // Page of the main notebook; detail is the page of whichever detail notebook lies on it,
        // so the same number selects different content for page 0 and page 1.
        int page;
        int detail;
        const char* name;
    };
    const std::vector<Shot> shots = {
        { 0, 0, "MainForm-perfumes-details" },
        { 0, 1, "MainForm-perfumes-suppliers" },
        { 1, 0, "MainForm-suppliers-details" },
        { 1, 1, "MainForm-suppliers-perfumes" },
    };
    for (const Shot& s : shots) {
        // The main page also decides which detail notebook the next statement switches: the
        // perfume one on page 0, the supplier one on page 1. The other keeps its page, which does
        // not matter as it is hidden. Events are handled before the picture is taken, so it shows
        // the new pages.
        main->SetPageIndex(s.page);
        (s.page == 0 ? details : supplierDetails)->SetPageIndex(s.detail);
        QApplication::processEvents();
        EXPECT_EQ(main->PageIndex(), s.page);
        saveScreenshot(&form(), QString::fromLatin1(s.name));
    }
    main->SetPageIndex(0);
    details->SetPageIndex(0);
    supplierDetails->SetPageIndex(0);
    form().Hide();
}

} // namespace
