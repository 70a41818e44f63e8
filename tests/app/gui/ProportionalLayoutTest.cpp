// Tests of the main window's proportional layout: the 38 registered controls with their
// factors, the base size, the bounds after small and large changes of the window's size (the
// truncation toward zero), enlarge-and-restore cycles, the page that is not showing, the type
// label under the type edit, the controls outside the table, the right-aligned regions, and
// TSizerData itself (an empty table, the limit of 100 entries). The real window, offscreen.
// Also writes pictures of both pages at the designed size and at 1180 x 902 into
// <build>/screenshots/.
#include "app/TMainForm.h"
#include "app/TSizerData.h"
#include "platform/ui/TControl.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TPanel.h"
#include "platform/ui/TTabPage.h"
#include "platform/ui/TTabbedNotebook.h"
#include "tests/app/support/AppHarness.h"
#include "tests/app/support/StartedAppTest.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QTest>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace qel::app;
using namespace qel::app::testing;
using qel::ui::TControl;

namespace {

// The defaulted comparison checks all four numbers, so one EXPECT_EQ covers a control's left, top,
// width and height, and two rectangles differ as soon as one of them does.
struct Rect
{
    int left, top, width, height;
    bool operator==(const Rect&) const = default;
};

// Lets a failed EXPECT_EQ print readable bounds: { 80, 50, 249, 47 } comes out as "80,50 249x47".
std::ostream& operator<<(std::ostream& os, const Rect& r)
{
    return os << r.left << "," << r.top << " " << r.width << "x" << r.height;
}

// The designed bounds of every named control in forms/MainForm.json, read from the file itself.
std::map<std::string, Rect> designedBounds()
{
    // QEL_SOURCE_DIR is joined to the path while compiling, so it must be a string literal. A file
    // that does not open is only an EXPECT failure, because ASSERT macros need a function
    // returning void. The JSON is then empty, and a later designed.at(...) throws
    // std::out_of_range for a name that is not in the map.
    QFile file(QStringLiteral(QEL_SOURCE_DIR "/forms/MainForm.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    std::map<std::string, Rect> bounds;
    // A std::function rather than auto, because the lambda calls itself by name through the
    // reference capture. An item without Name, Width or Left gets no entry, but its children are
    // still visited. If two items carry one name, the one visited later wins.
    std::function<void(const QJsonObject&)> walk = [&](const QJsonObject& item) {
        if (item.contains("Name") && item.contains("Width") && item.contains("Left")) {
            bounds[item["Name"].toString().toStdString()]
                = { item["Left"].toInt(), item["Top"].toInt(), item["Width"].toInt(), item["Height"].toInt() };
        }
        // Nested controls sit under "Components" or "Pages". A key that is absent gives an
        // undefined value, whose toArray() is empty, and that is what ends the recursion at the
        // leaves.
        for (const char* key : { "Components", "Pages" }) {
            for (const QJsonValue& child : item[key].toArray()) {
                walk(child.toObject());
            }
        }
    };
    walk(QJsonDocument::fromJson(file.readAll()).object());
    return bounds;
}

// Reads the live bounds in the same form as the designed ones, so the two compare directly. The
// pointer is dereferenced unchecked and must not be null.
Rect boundsOf(const TControl* c)
{
    return { c->Left(), c->Top(), c->Width(), c->Height() };
}

// One row of the expected table. Each factor is the share of the window's size change that is
// added to the designed value: left and width take theirs from the change in width, top and height
// from the change in height.
struct Registration
{
    const char* name;
    double left, top, width, height;
};

// The registered controls, in the order of registration, with their factors.
const std::vector<Registration> registrations = {
    { "SearchField", 0, 0, 0.5, 0 },
    { "EditSupplierName", 0, 0, 0.5, 0 },
    { "PanelDetail", 0, 0, 0.5, 0 },
    { "lblType", 0, 0, 0.5, 0 },
    { "DBMatType", 0, 0, 0.5, 0 },
    { "DbMatOdour", 0, 0, 0.5, 0.2 },
    { "lblCreator", 0, 0.2, 0, 0 },
    { "DbMatCreator", 0, 0.2, 0.5, 0 },
    { "lblDesigner", 0, 0.2, 0, 0 },
    { "DbMatDesigner", 0, 0.2, 0.5, 0 },
    { "lblGlassware", 0, 0.2, 0, 0 },
    { "DbMatGlassware", 0, 0.2, 0.5, 0 },
    { "lblComposition", 0, 0.2, 0, 0 },
    { "DBMatComposition", 0, 0.2, 0.5, 0.2 },
    { "LabelLiterature", 0, 0.4, 0, 0 },
    { "DBMatLiterature", 0, 0.4, 0.5, 0.2 },
    { "gbxSales", 0, 0, 0.5, 0 },
    { "dbeSalesSupName", 0, 0, 0.5, 0 },
    { "dbeSalesSupAddress", 0, 0, 0.5, 0 },
    { "dbeSalesSupCity", 0, 0, 0.5, 0 },
    { "dbeSalesSupCountry", 0, 0, 0.5, 0 },
    { "dbeSalesSupPhone", 0, 0, 0.5, 0 },
    { "gbxBrand", 0, 0, 0.5, 0 },
    { "dbeBrndSupName", 0, 0, 0.5, 0 },
    { "dbeBrndSupAddress", 0, 0, 0.5, 0 },
    { "dbeBrndSupCity", 0, 0, 0.5, 0 },
    { "dbeBrndSupCountry", 0, 0, 0.5, 0 },
    { "dbeBrndSupPhone", 0, 0, 0.5, 0 },
    { "SuppliersDetailTabNotebook", 0, 0, 0.5, 0 },
    { "DBEditName", 0, 0, 0.5, 0 },
    { "DBEditAddress", 0, 0, 0.5, 0 },
    { "DBEditCity", 0, 0, 0.5, 0 },
    { "DbEditCountry", 0, 0, 0.5, 0 },
    { "DBEditPhone", 0, 0, 0.5, 0 },
    { "DBMaterialType", 0, 0, 0.5, 0 },
    { "DBMaterialName", 0, 0, 0.5, 0 },
    { "DBMaterialOdour", 0, 0, 0.5, 0 },
    { "dbgPerfume", 0, 0, 0.5, 0 },
};

// The two right regions are aligned to their page's right edge: their own left, top and height
// follow from the alignment.
bool rightAligned(const std::string& name)
{
    return name == "PanelDetail" || name == "SuppliersDetailTabNotebook";
}

class ProportionalLayoutTest : public StartedAppTest
{
protected:
    // The base SetUp must come first, as f is used right after it. The lblType entry is corrected
    // before the window is shown and before a test reads the map; its left and top stay as read
    // from the file.
    void SetUp() override
    {
        StartedAppTest::SetUp();
        designed = designedBounds();
        // The type label sizes itself to its text (its layout does not turn AutoSize off): it is
        // registered at the size its text gives on this desktop's fonts.
        const QSize fitted = f->lblType->sizeHint();
        designed["lblType"].width = fitted.width();
        designed["lblType"].height = fitted.height();
        f->Show();
        // Geometry and visibility are checked on a window that is really on screen, so a window
        // that is not exposed in time ends the test here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    }

    // Finds a control by its component name. A missing name or a component that is not a TControl
    // is recorded as a failure and returned as null, so a caller that goes on to dereference the
    // result has to check it first.
    TControl* control(const std::string& name) const
    {
        auto* c = dynamic_cast<TControl*>(f->findComponent(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    // Sets the outer size and lets the pending resize and layout events run before anything is
    // measured. The exact size is asserted because the expected bounds are computed from it. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    void resizeTo(int width, int height)
    {
        f->SetWidth(width);
        f->SetHeight(height);
        QCoreApplication::processEvents();
        ASSERT_EQ(f->Width(), width);
        ASSERT_EQ(f->Height(), height);
    }

    // Every registered control where the table puts it for a change of (dw, dh), computed here
    // from the designed bounds with integer division, which truncates toward zero as well.
    void expectTableBounds(int dw, int dh)
    {
        // Works out the expected share without floating-point arithmetic, so it does not repeat
        // the calculation under test. Comparing doubles with == is fine here, since the table
        // holds the very same literals. A factor other than 0.5, 0.2 and 0.4 counts as 0, so a new
        // factor in the table needs its own branch.
        auto share = [](int change, double factor) {
            if (factor == 0.5) {
                return change / 2;
            }
            if (factor == 0.2) {
                return change / 5;
            }
            if (factor == 0.4) {
                // Multiplies before dividing: a change of 4 gives 8 / 5 = 1, as 1.6 truncated
                // does, whereas 2 * (4 / 5) would give 0. A change of -1 gives -2 / 5 = 0.
                return 2 * change / 5;
            }
            return 0;
        };
        for (const Registration& r : registrations) {
            SCOPED_TRACE(r.name);
            const Rect d = designed.at(r.name);
            const TControl* c = control(r.name);
            ASSERT_NE(c, nullptr);
            // The width comes from the table for each registered control, the two right-aligned
            // regions included, so it is checked before the branch that treats those regions
            // apart.
            EXPECT_EQ(c->Width(), d.width + share(dw, r.width));
            if (rightAligned(r.name)) {
                // Flush with the right edge of the page, full height.
                const QWidget* page = c->widget()->parentWidget();
                // Left is not compared with a number, because it follows from the page's width and
                // the region's own width. Checking that the right edges meet holds at any window
                // size.
                EXPECT_EQ(c->Left() + c->Width(), page->width());
                EXPECT_EQ(c->Height(), page->height());
                continue;
            }
            EXPECT_EQ(c->Height(), d.height + share(dh, r.height));
            EXPECT_EQ(c->Left(), d.left + share(dw, r.left));
            EXPECT_EQ(c->Top(), d.top + share(dh, r.top));
        }
    }

    // Filled anew for each test in SetUp. Tests read it with at(), so a misspelt name throws
    // instead of quietly adding a rectangle of zeros.
    std::map<std::string, Rect> designed;
};

// Compares the window's own sizer, slot by slot, with the table above. Order counts: slot i must
// hold row i - 1, because slot 0 is kept for the window itself and the controls start at 1.
TEST_F(ProportionalLayoutTest, RegistersTheThirtyEightControlsInOrderWithTheirDesignedBounds)
{
    ASSERT_NE(f->Sizer, nullptr);
    const TSizerData& s = *f->Sizer;
    EXPECT_EQ(s.BaseWidth, 590);
    EXPECT_EQ(s.BaseHeight, 451);
    // Asserted, not merely expected: the loop below runs up to Count and indexes registrations
    // with it, so a larger Count would read past the end of the vector.
    ASSERT_EQ(s.Count, static_cast<int>(registrations.size()));
    for (int i = 1; i <= s.Count; ++i) {
        const Registration& r = registrations[i - 1];
        SCOPED_TRACE(r.name);
        ASSERT_NE(s.SizedControls[i].control, nullptr);
        EXPECT_EQ(s.SizedControls[i].control->Name(), r.name);
        EXPECT_EQ(s.LeftFactor[i], r.left);
        EXPECT_EQ(s.TopFactor[i], r.top);
        EXPECT_EQ(s.WidthFactor[i], r.width);
        EXPECT_EQ(s.HeightFactor[i], r.height);
        const Rect d = designed.at(r.name);
        EXPECT_EQ((Rect { s.OrigLeft[i], s.OrigTop[i], s.OrigWidth[i], s.OrigHeight[i] }), d);
    }
    // Slot 0 reads the window through the global that holds it.
    ASSERT_TRUE(s.SizedControls[0].form);
    // The entry is called to get the window, so the assertion that it is set has to come before
    // the call.
    EXPECT_EQ(s.SizedControls[0].form(), f);
}

struct SizeCase
{
    // Also becomes the last part of the test's name, so it must be unique in the suite and hold
    // only letters, digits and underscores.
    const char* name;
    int width;
    int height;
    // A few controls spelled out, on top of the whole table computed from the factors.
    std::vector<std::pair<const char*, Rect>> spotChecks;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in listings and
// failures in place of a dump of the struct's bytes.
void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Joins the started main window with GetParam(), so each size runs as a test of its own on a
// freshly set up fixture.
class WindowSizeTest : public ProportionalLayoutTest, public ::testing::WithParamInterface<SizeCase>
{
};

// Changes are measured from the base size 590 x 451. The whole table is checked with computed
// values first, then a few controls against literal numbers, which would expose a mistake in the
// computation of expectTableBounds itself.
TEST_P(WindowSizeTest, RegisteredControlsFollowTheSizeChange)
{
    const SizeCase& c = GetParam();
    resizeTo(c.width, c.height);
    expectTableBounds(c.width - 590, c.height - 451);
    for (const auto& [name, expected] : c.spotChecks) {
        EXPECT_EQ(boundsOf(control(name)), expected) << name;
    }
}

// Widths one pixel apart show where the half share steps: SearchField is 146 wide at 591, 147 at
// 592 and 593, and 148 at 594 and 595. At 1180 x 902 the changes are 590 and 451, so the shares
// are 295 for 0.5, 90 for 0.2 (from 90.2) and 180 for 0.4 (from 180.4). DbMatOdour thus becomes
// 249 + 295 = 544 wide and 47 + 90 = 137 high, and DBMatLiterature moves to top 230 + 180 = 410.
INSTANTIATE_TEST_SUITE_P(
    Sizes,
    WindowSizeTest,
    ::testing::Values(SizeCase { "baseSize",
                                 590,
                                 451,
                                 { { "DbMatOdour", { 80, 50, 249, 47 } }, { "dbgPerfume", { 0, 32, 233, 321 } } } },
                      // The smallest size the user can drag to: -0.2 and -0.4 truncate to 0.
                      SizeCase {
                          "smallestTrackSize",
                          590,
                          450,
                          { { "LabelLiterature", { 4, 233, 72, 14 } }, { "DBMatLiterature", { 80, 230, 249, 83 } } } },
                      SizeCase { "widthChange1",
                                 591,
                                 451,
                                 { { "SearchField", { 79, 7, 146, 22 } }, { "DBMatType", { 163, 0, 166, 22 } } } },
                      SizeCase { "widthChange2",
                                 592,
                                 451,
                                 { { "SearchField", { 79, 7, 147, 22 } }, { "gbxBrand", { 0, 8, 330, 153 } } } },
                      SizeCase { "widthChange3", 593, 451, { { "SearchField", { 79, 7, 147, 22 } } } },
                      SizeCase { "widthChange4",
                                 594,
                                 451,
                                 { { "SearchField", { 79, 7, 148, 22 } }, { "DBEditName", { 72, 23, 247, 22 } } } },
                      SizeCase { "widthChange5",
                                 595,
                                 451,
                                 { { "SearchField", { 79, 7, 148, 22 } }, { "dbgPerfume", { 0, 32, 235, 321 } } } },
                      // 1.6 truncates to 1 (literature), 0.8 to 0 (everything else).
                      SizeCase { "heightChange4",
                                 590,
                                 455,
                                 { { "LabelLiterature", { 4, 234, 72, 14 } },
                                   { "DBMatLiterature", { 80, 231, 249, 83 } },
                                   { "lblCreator", { 4, 105, 72, 14 } },
                                   { "DbMatOdour", { 80, 50, 249, 47 } } } },
                      SizeCase { "heightChange5",
                                 590,
                                 456,
                                 { { "DbMatOdour", { 80, 50, 249, 48 } },
                                   { "lblCreator", { 4, 106, 72, 14 } },
                                   { "DbMatGlassware", { 80, 155, 166, 22 } },
                                   { "DBMatComposition", { 80, 180, 249, 48 } },
                                   { "LabelLiterature", { 4, 235, 72, 14 } },
                                   { "DBMatLiterature", { 80, 232, 249, 84 } } } },
                      SizeCase { "doubleSize",
                                 1180,
                                 902,
                                 { { "SearchField", { 79, 7, 441, 22 } },
                                   { "DbMatOdour", { 80, 50, 544, 137 } },
                                   { "DBMatLiterature", { 80, 410, 544, 173 } },
                                   { "dbgPerfume", { 0, 32, 528, 321 } } } }),
    [](const auto& info) { return std::string(info.param.name); });

// The lists are not in the table; they fill what the right regions leave over. Of the 200 extra
// pixels each region takes 100, from 340 to 440, and the list beside it gains the other 100.
TEST_F(ProportionalLayoutTest, RightRegionsTakeHalfTheWidthChangeAndTheListsTheRest)
{
    resizeTo(790, 451); // 200 wider
    for (const char* pageSide : { "PanelDetail", "SuppliersDetailTabNotebook" }) {
        EXPECT_EQ(control(pageSide)->Width(), 440) << pageSide;
    }
    for (const char* list : { "PanelList", "PanelSuppliersList" }) {
        EXPECT_EQ(control(list)->Width(), 334) << list; // 574 + 200 - 440
        EXPECT_EQ(control(list)->Left(), 0) << list;
    }
}

// Truncated shares must not pile up. The sizes include changes that do not divide evenly, such as
// 777, where 187 / 2 gives 93, and three rounds over the same window would let a lost pixel show.
TEST_F(ProportionalLayoutTest, EnlargingAndRestoringComesBackToTheDesignedBounds)
{
    const std::vector<std::pair<int, int>> sizes = { { 1180, 902 }, { 591, 456 }, { 777, 613 }, { 1920, 1080 } };
    for (int round = 0; round < 3; ++round) {
        for (const auto& [w, h] : sizes) {
            resizeTo(w, h);
            resizeTo(590, 451);
            // Names the size the window has just come back from, since the checks below always run
            // at 590 x 451.
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
            expectTableBounds(0, 0);
            for (const Registration& r : registrations) {
                // The two aligned regions are left out of the full comparison because their left,
                // top and height come from the page; expectTableBounds has already checked them
                // against it.
                if (!rightAligned(r.name)) {
                    EXPECT_EQ(boundsOf(control(r.name)), designed.at(r.name)) << r.name;
                }
            }
        }
    }
}

// The window is resized while the perfume page shows, and only then is the suppliers page opened.
// Its controls must have their new bounds by then, without a further resize.
TEST_F(ProportionalLayoutTest, ControlsOfThePageNotShowingAreResizedToo)
{
    // If the suppliers page were already showing, the test would pass without covering a hidden
    // page, so the starting page is asserted.
    ASSERT_EQ(f->MainTabNotebook->PageIndex(), 0);
    resizeTo(790, 451);
    f->ShowMainPage(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(f->SuppliersDetailTabNotebook->Width(), 440);
    EXPECT_EQ(f->SuppliersDetailTabNotebook->Left() + 440,
              f->SuppliersDetailTabNotebook->widget()->parentWidget()->width());
    EXPECT_EQ(f->DBEditName->Width(), 345);
    EXPECT_EQ(f->DBMaterialOdour->Width(), 342);
    // The edits keep their distance from the right edge of their region.
    const QWidget* page = f->DBEditName->parentWidget();
    // Region and edit both take half of the width change, so the gap between them stays. The page
    // is 8 narrower than its region: as designed the gap is 340 - 8 - (72 + 245) = 15, and at 200
    // wider it is 432 - (72 + 345) = 15.
    EXPECT_EQ(page->width() - (f->DBEditName->Left() + f->DBEditName->Width()),
              designed.at("SuppliersDetailTabNotebook").width - 8 - (72 + 245));
}

TEST_F(ProportionalLayoutTest, ControlsOutsideTheTableKeepTheirDesignedBounds)
{
    // Labels that size themselves to their text keep the size their text gives.
    const std::vector<const char*> names = { "DBMatID",     "DbMatName",   "lblID",       "Label5", "lblOdour",
                                             "SearchLabel", "FirstButton", "PrintButton", "Label7", "lblBrndSupName" };
    // Taken from the live window before the first resize, as the size of a label that fits its
    // text depends on the fonts and may differ from the file. The two edits are compared with the
    // file as well, to tie this starting point to the design.
    std::map<std::string, Rect> before;
    for (const char* name : names) {
        before[name] = boundsOf(control(name));
    }
    EXPECT_EQ(before.at("DBMatID"), designed.at("DBMatID"));
    EXPECT_EQ(before.at("DbMatName"), designed.at("DbMatName"));
    for (const auto& [w, h] : { std::pair { 1180, 902 }, std::pair { 600, 460 } }) {
        resizeTo(w, h);
        for (const char* name : names) {
            EXPECT_EQ(boundsOf(control(name)), before.at(name)) << name << " at " << w << "x" << h;
        }
    }
}

// The label and the edit beside it both widen by half of 590, that is 295, while their left edges
// stay put, so the label ends up running beneath the edit. The overlap is intended; what matters
// is that the edit is drawn above it.
TEST_F(ProportionalLayoutTest, TypeLabelWidensUnderTheTypeEdit)
{
    resizeTo(1180, 902);
    EXPECT_EQ(f->lblType->Width(), designed.at("lblType").width + 295);
    EXPECT_EQ(f->lblType->Left(), 134);
    // The label's text stays at its left; the edit it now reaches under stays on top, wholly seen.
    EXPECT_TRUE(f->lblType->alignment() & Qt::AlignLeft);
    const QRect edit = f->DBMatType->geometry();
    EXPECT_TRUE(f->lblType->geometry().intersects(edit));
    QWidget* page = f->DBMatType->parentWidget();
    // childAt returns the topmost visible child at a point, which may be a widget inside the edit,
    // so a descendant counts as a hit too. The corners come from QRect, whose bottomRight() is the
    // last pixel inside the rectangle and not one beyond it.
    for (const QPoint& p : { edit.topLeft(), edit.center(), edit.bottomRight(), QPoint(edit.left(), edit.bottom()) }) {
        QWidget* hit = page->childAt(p);
        EXPECT_TRUE(hit == f->DBMatType || f->DBMatType->isAncestorOf(hit)) << p.x() << "," << p.y();
    }
}

TEST_F(ProportionalLayoutTest, EveryGridsScrollBarsAreWhollySeen)
{
    // The perfume list reaches 6 pixels below its page; its wide name column needs the
    // horizontal scroll bar, and more rows than fit need the vertical one.
    for (const auto& [w, h] : { std::pair { 590, 451 }, std::pair { 1180, 902 }, std::pair { 590, 451 } }) {
        // The base size comes twice, before and after the enlargement, so that scroll bars left in
        // a wrong place by shrinking the window are noticed as well.
        resizeTo(w, h);
        // The casts bring the three grids to one pointer type, so that the tuples in the list have
        // the same type. Each tuple names the main page and the detail page that have to be
        // showing for its grid to be visible.
        for (const auto& [page, detailPage, grid] : { std::tuple { 0, 0, (QAbstractScrollArea*)f->dbgPerfume },
                                                      std::tuple { 1, 0, (QAbstractScrollArea*)f->DBGrid1 },
                                                      std::tuple { 1, 1, (QAbstractScrollArea*)f->MaterialGrid2 } }) {
            f->ShowMainPage(page);
            f->SuppliersDetailTabNotebook->SetPageIndex(detailPage);
            QCoreApplication::processEvents();
            const QWidget* parent = grid->parentWidget();
            int seen = 0;
            for (const QScrollBar* bar : { grid->horizontalScrollBar(), grid->verticalScrollBar() }) {
                // A bar that is not needed is hidden and its geometry means nothing, so it is
                // passed over and not counted.
                if (!bar->isVisible()) {
                    continue;
                }
                ++seen;
                // A scroll bar sits in a container inside the grid, so its position is mapped to
                // the grid's parent before it is compared with the parent's rectangle. That is how
                // a bar cut off by the page's edge is found even where the grid itself extends
                // past it.
                const QRect inParent(bar->mapTo(parent, QPoint(0, 0)), bar->size());
                EXPECT_TRUE(parent->rect().contains(inParent))
                    << grid->objectName().toStdString() << " at " << w << "x" << h << ": " << inParent.y() << "+"
                    << inParent.height() << " in " << parent->height();
                // The viewport ends where the scroll bar begins.
                if (bar->orientation() == Qt::Horizontal) {
                    // Both rectangles are in the grid's coordinates, because the bar's parent
                    // widget is its container in the grid. QRect::bottom() is the last row inside,
                    // top + height - 1.
                    EXPECT_LE(grid->viewport()->geometry().bottom(), bar->parentWidget()->geometry().top());
                }
            }
            if (grid == f->dbgPerfume) {
                // The grid is 233 wide at the base size and 528 at the double size, both less than
                // the column's 1000, so the horizontal bar shows each time. A count of 1 also
                // means that the vertical bar is not showing.
                EXPECT_EQ(seen, 1) << "the name column, 1000 pixels wide, scrolls sideways";
                // The grid's bounds stay as set.
                EXPECT_EQ(f->dbgPerfume->Height(), 321);
            }
        }
    }
}

TEST_F(ProportionalLayoutTest, PicturesOfBothPagesAtTheDesignedAndTheDoubleSize)
{
    // The tag ends the picture's name, giving for example "main-perfumes-designed" and
    // "main-suppliers-1180x902", so the four pictures do not overwrite one another.
    for (const auto& [w, h, tag] : { std::tuple { 590, 451, "designed" }, std::tuple { 1180, 902, "1180x902" } }) {
        resizeTo(w, h);
        for (int page : { 0, 1 }) {
            f->ShowMainPage(page);
            QCoreApplication::processEvents();
            const QImage image
                = AppHarness::screenshot(f, std::string("main-") + (page == 0 ? "perfumes-" : "suppliers-") + tag);
            // Image pixels are compared with the window's logical size, which matches at a device
            // pixel ratio of 1.
            EXPECT_EQ(image.size(), f->size());
            EXPECT_GT(image.convertToFormat(QImage::Format_RGB32).pixel(f->width() / 2, f->height() / 2), 0u);
        }
    }
}

// TSizerData on its own, over a bare form and a few panels.
class SizerDataTest : public ::testing::Test
{
protected:
    // The application object must exist before the first widget is made. Each panel gets different
    // bounds, such as 10,5 51x21 for panel 1, so that a mix-up of two panels or of two fields
    // shows in a comparison.
    void SetUp() override
    {
        ensureApplication();
        form = new qel::ui::TForm;
        form->SetWidth(300);
        form->SetHeight(200);
        for (int i = 0; i < 3; ++i) {
            auto* panel = new qel::ui::TPanel(form->clientArea());
            panel->SetBounds(10 * i, 5 * i, 50 + i, 20 + i);
            panels.push_back(panel);
        }
    }
    // Only the form is deleted here. The panels are created with its client area as their parent,
    // and Qt deletes child widgets together with their parent.
    void TearDown() override { delete form; }
    qel::ui::TForm* form = nullptr;
    std::vector<qel::ui::TPanel*> panels;
};

// Attach comes before the resize, so Apply sees a change of 200 in both directions and still has
// no control to move.
TEST_F(SizerDataTest, AnEmptyTableChangesNothing)
{
    TSizerData sizer;
    sizer.Attach(form);
    form->SetWidth(500);
    form->SetHeight(400);
    sizer.Apply();
    EXPECT_EQ(sizer.Count, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(boundsOf(panels[i]), (Rect { 10 * i, 5 * i, 50 + i, 20 + i }));
    }
}

TEST_F(SizerDataTest, TruncatesTowardZero)
{
    struct Case
    {
        int change;
        double factor;
        int expected;
    };
    for (const Case& c : std::vector<Case> { { 101, 0.5, 50 },
                                             { -1, 0.2, 0 },
                                             { -3, 0.5, -1 },
                                             { -1, 0.4, 0 },
                                             { -4, 0.4, -1 },
                                             { 4, 0.4, 1 },
                                             { 5, 0.2, 1 },
                                             { -5, 0.2, -1 },
                                             { 0, 0.5, 0 } }) {
        EXPECT_EQ(TSizerData::Scaled(10, c.change, c.factor), 10 + c.expected) << c.change << " x " << c.factor;
    }
}

TEST_F(SizerDataTest, ReadsTheWindowThroughItsVariableAndSetsEveryBound)
{
    TSizerData sizer;
    // A second pointer to the same form. It can be cleared later in the test while the fixture's
    // own pointer stays valid for TearDown.
    qel::ui::TForm* holder = form;
    // Attach records the form's present size as the base, so it has to run before the resize. It
    // also stays bound to the variable holder, as clearing that variable below changes what Apply
    // does; the variable must therefore outlive the use of the sizer.
    sizer.Attach(holder);
    EXPECT_EQ(sizer.BaseWidth, 300);
    EXPECT_EQ(sizer.BaseHeight, 200);
    // The factors go in the order left, top, width, height. The panel's bounds at this moment,
    // 10,5 51x21, are the ones that later calls of Apply start from.
    sizer.Add(panels[1], 0.5, 0.2, 0.4, 1);
    form->SetWidth(311);
    form->SetHeight(190);
    sizer.Apply();
    // Width change 11, height change -10.
    EXPECT_EQ(boundsOf(panels[1]), (Rect { 10 + 5, 5 - 2, 51 + 4, 21 - 10 }));
    // A control moved by hand goes back where the table puts it.
    panels[1]->SetBounds(0, 0, 1, 1);
    // The window's size has not changed since the last call, yet the panel returns to 15,3 55x11:
    // Apply computes from the recorded bounds and not from the current ones.
    sizer.Apply();
    EXPECT_EQ(boundsOf(panels[1]), (Rect { 15, 3, 55, 11 }));
    // With nothing held, Apply does nothing.
    holder = nullptr;
    // Puts the panel somewhere the table would never put it, so that an Apply which still moved it
    // would be noticed.
    panels[1]->SetBounds(0, 0, 1, 1);
    sizer.Apply();
    EXPECT_EQ(boundsOf(panels[1]), (Rect { 0, 0, 1, 1 }));
}

TEST_F(SizerDataTest, TheHundredAndFirstControlIsRefused)
{
    TSizerData sizer;
    sizer.Attach(form);
    for (int i = 0; i < TSizerData::MaxEntries; ++i) {
        // The same three panels are added over and over, which shows that a control may be
        // registered more than once and that the limit counts entries, not different controls.
        sizer.Add(panels[i % 3], 0, 0, 0, 0);
    }
    EXPECT_EQ(sizer.Count, 100);
    EXPECT_THROW(sizer.Add(panels[0], 1, 1, 1, 1), std::length_error);
    // A refused Add must leave the table as it was, so the count is read again after the
    // exception.
    EXPECT_EQ(sizer.Count, 100);
    // The refused entry had factors of 1. Had it been stored in spite of the exception, this
    // change of 100 would move panel 0 to left 100 and widen it to 150.
    form->SetWidth(400);
    sizer.Apply();
    EXPECT_EQ(boundsOf(panels[0]), (Rect { 0, 0, 50, 20 }));
}

} // namespace
