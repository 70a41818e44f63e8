// Loading test layouts, one per control family: bounds (with alignment inside bevels and
// notebook pages), captions, accelerators, tab order, menu and the outer-size model.
#include "platform/ui/TBitBtn.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TGroupBox.h"
#include "platform/ui/TImage.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TMainMenu.h"
#include "platform/ui/TMemo.h"
#include "platform/ui/TMenuItem.h"
#include "platform/ui/TPanel.h"
#include "platform/ui/TTabPage.h"
#include "platform/ui/TTabbedNotebook.h"
#include "tests/ui/support/ProbeForm.h"
#include "tests/ui/support/TestApplication.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace qel::ui;
using qel::ui::uitest::ProbeForm;

namespace {

// A main window in small: menu, a toolbar with a right-aligned panel, a notebook filling the
// rest with two pages, labels whose accelerators focus edits, and explicit tab orders.
const char* const frameLayout = R"({
  "Class": "TProbeForm", "Name": "Probe", "Caption": "QEL",
  "Width": 590, "Height": 451, "ClientWidth": 582, "ClientHeight": 405,
  "Position": "poScreenCenter", "Font": {"Name": "Arial", "Height": 11},
  "Menu": "MainMenu", "OnCreate": "FormCreate", "OnResize": "FormResize",
  "Components": [
    {"Class": "TPanel", "Name": "Toolbar", "Align": "alTop", "Height": 29,
     "BevelInner": "bvRaised", "BevelOuter": "bvLowered", "Caption": "",
     "Components": [
       {"Class": "TBitBtn", "Name": "FirstButton", "Left": 1, "Top": 2, "Width": 28, "Height": 25,
        "Glyph": "GLYPH", "NumGlyphs": 2, "OnClick": "ButtonClick", "TabOrder": 1},
       {"Class": "TBitBtn", "Name": "SearchButton", "Left": 277, "Top": 2, "Width": 75, "Height": 25,
        "Caption": "&Select", "OnClick": "ButtonClick", "TabOrder": 0},
       {"Class": "TLabel", "Name": "lblRecCount", "Left": 113, "Top": 8, "Width": 49, "Height": 19,
        "Caption": "0000000", "AutoSize": false, "Alignment": "taCenter", "Color": "clBtnHighlight"},
       {"Class": "TPanel", "Name": "Panel2", "Align": "alRight", "Width": 100, "BevelOuter": "bvNone",
        "TabOrder": 2,
        "Components": [
          {"Class": "TBitBtn", "Name": "HideShowButton", "Left": 0, "Top": 0, "Width": 100, "Height": 25,
           "Caption": "Hide details", "Enabled": false}
        ]}
     ]},
    {"Class": "TTabbedNotebook", "Name": "Pages", "Align": "alClient", "TabsPerRow": 6,
     "TabFont": {"Name": "MS Sans Serif", "Height": 11}, "OnClick": "PagesClick", "PageIndex": 0,
     "Components": [
       {"Class": "TTabPage", "Caption": "&Perfumes",
        "Components": [
          {"Class": "TPanel", "Name": "PanelDetail", "Align": "alRight", "Width": 340, "BevelOuter": "bvNone", "TabOrder": 1,
           "Components": [
             {"Class": "TGroupBox", "Name": "gbxBrand", "Left": 0, "Top": 8, "Width": 329, "Height": 153,
              "Caption": "Brand", "Font": {"Style": []}}
           ]},
          {"Class": "TPanel", "Name": "PanelList", "Align": "alClient", "BevelOuter": "bvNone", "TabOrder": 0,
           "Components": [
             {"Class": "TLabel", "Name": "SearchLabel", "Left": 8, "Top": 10, "Caption": "S&earch name:",
              "FocusControl": "SearchField"},
             {"Class": "TEdit", "Name": "SearchField", "Left": 79, "Top": 7, "Width": 146, "Height": 22}
           ]}
        ]},
       {"Class": "TTabPage", "Caption": "S&uppliers",
        "Components": [
          {"Class": "TEdit", "Name": "EditSupplierName", "Left": 80, "Top": 7, "Width": 145, "Height": 22}
        ]}
     ]},
    {"Class": "TMainMenu", "Name": "MainMenu",
     "Components": [
       {"Class": "TMenuItem", "Name": "File1", "Caption": "&File",
        "Components": [{"Class": "TMenuItem", "Name": "ExitMenu", "Caption": "E&xit", "OnClick": "ItemClick"}]},
       {"Class": "TMenuItem", "Name": "HelpMenu", "Caption": "&Help",
        "Components": [
          {"Class": "TMenuItem", "Name": "Contents1", "Caption": "&Contents", "ShortCut": "F1", "OnClick": "ItemClick"},
          {"Class": "TMenuItem", "Name": "N1", "Caption": "-"},
          {"Class": "TMenuItem", "Name": "About1", "Caption": "&About QEL...", "Enabled": false, "OnClick": "ItemClick"}
        ]}
     ]}
  ]
})";

// Puts a picture path in place of the first "GLYPH". The search is case-sensitive, so it passes
// over the key "Glyph" and hits its value. The layout must contain the marker: without it find
// returns npos and replace throws std::out_of_range.
std::string withGlyph(const std::string& layout, const QString& glyph)
{
    std::string text = layout;
    text.replace(text.find("GLYPH"), 5, glyph.toStdString());
    return text;
}

// Reads the bounds through the control's own accessors. They are relative to the parent control,
// so a panel inside the toolbar counts from the toolbar's corner and not from the form's.
QRect boundsOf(const TControl* c)
{
    return QRect(c->Left(), c->Top(), c->Width(), c->Height());
}

class FormLoading : public ::testing::Test
{
protected:
    // Holds the pictures and layouts of one test. As a fixture member it outlives the forms, which
    // are locals of the test bodies.
    QTemporaryDir dir;
    QString framePath()
    {
        // 32 by 16 pixels is two 16 pixel images side by side, matching "NumGlyphs": 2 of
        // FirstButton.
        const QString glyph = uitest::writePicture(dir, "first.png", 32, 16, true);
        return uitest::writeLayout(dir, "frame.json", withGlyph(frameLayout, glyph));
    }
};

TEST_F(FormLoading, FrameLayoutHasItsBoundsBeforeAndAfterShowing)
{
    ProbeForm form(framePath());
    // Bounds hold at creation (before the first show), as a form class reads them in OnCreate.
    for (bool shown : { false, true }) {
        SCOPED_TRACE(shown ? "shown" : "not shown yet");
        if (shown) {
            form.Show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        }
        // Outer and client size differ by 8 across (590 - 582) and 46 down (451 - 405). The forms
        // without a menu in BorderStylesAndDefaultExtents differ by only 27 down, so the menu
        // accounts for the other 19.
        EXPECT_EQ(form.Width(), 590);
        EXPECT_EQ(form.Height(), 451);
        EXPECT_EQ(form.ClientWidth(), 582);
        EXPECT_EQ(form.ClientHeight(), 405);
        // Worked from the 582 by 405 client area. The notebook gets what the 29 pixel toolbar
        // leaves: 405 - 29 = 376. Its pages lose 8 across and 29 down, giving 574 by 347, of which
        // PanelDetail takes the right 340 and PanelList the remaining 234. Panel2 is 29 - 4 = 25
        // high, while FirstButton is not aligned and keeps its stored place, bevels or not.
        const struct
        {
            const char* name;
            QRect bounds;
        } cases[] = {
            { "Toolbar", { 0, 0, 582, 29 } },
            // Right-aligned inside the toolbar's two one-pixel bevels.
            { "Panel2", { 582 - 2 - 100, 2, 100, 25 } },
            { "FirstButton", { 1, 2, 28, 25 } },
            { "lblRecCount", { 113, 8, 49, 19 } },
            { "Pages", { 0, 29, 582, 376 } },
            // The page area is the notebook less its edges and tab row.
            { "PanelDetail", { 574 - 340, 0, 340, 376 - 29 } },
            { "PanelList", { 0, 0, 574 - 340, 376 - 29 } },
            { "SearchField", { 79, 7, 146, 22 } },
        };
        for (const auto& c : cases) {
            EXPECT_EQ(boundsOf(form.component<TControl>(c.name)), c.bounds) << c.name;
        }
    }
    EXPECT_EQ(form.events.first(), "FormCreate:Probe");
    // Checked after the show, so showing the form must not raise the creation event a second time.
    EXPECT_EQ(form.events.count("FormCreate:Probe"), 1);
}

TEST_F(FormLoading, OuterSizeModelHoldsWhenTheProgramResizes)
{
    ProbeForm form(framePath());
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Loading the layout sized the window before OnCreate: no resize event ran then.
    ASSERT_FALSE(form.events.isEmpty());
    EXPECT_EQ(form.events.first(), "FormCreate:Probe");
    // Drops the creation event and whatever showing the form raised, so that only the program's
    // own resizing is counted.
    form.events.clear();
    form.SetWidth(700);
    form.SetHeight(500);
    // Width and height are set separately, so each call is one change of size and raises its own
    // event, already delivered when the setter returns.
    EXPECT_EQ(form.events, QStringList({ "FormResize:Probe", "FormResize:Probe" }));
    form.SetWidth(700); // no change of size, no event
    EXPECT_EQ(form.events.size(), 2);
    EXPECT_EQ(form.Width(), 700);
    EXPECT_EQ(form.Height(), 500);
    // The same differences as in the layout apply: 700 - 8 = 692 and 500 - 46 = 454.
    EXPECT_EQ(form.ClientWidth(), 692);
    EXPECT_EQ(form.ClientHeight(), 454);
    // Aligned controls follow the new client area.
    EXPECT_EQ(boundsOf(form.component<TControl>("Pages")), QRect(0, 29, 692, 454 - 29));
    EXPECT_EQ(boundsOf(form.component<TControl>("Panel2")), QRect(692 - 2 - 100, 2, 100, 25));
    // The minimum tracking size is in outer pixels.
    form.SetMinTrackSize(590, 450);
    // The width is simply 590 - 8 = 582. For the height, 450 - 46 = 404 is the room for controls,
    // but the Qt window holds the menu bar as well, so the bar's real height is added back.
    const QSize minimumClient = form.minTrackClientSize();
    EXPECT_EQ(minimumClient.width(), 582);
    EXPECT_EQ(minimumClient.height(), 450 - 46 + form.menuBar()->sizeHint().height());
}

TEST_F(FormLoading, CaptionsAcceleratorsAndGlyphs)
{
    ProbeForm form(framePath());
    EXPECT_EQ(form.Caption(), "QEL");
    // The caption keeps its ampersand; the accelerator mark is not stripped when the text is read
    // back.
    EXPECT_EQ(form.component<TBitBtn>("SearchButton")->Caption(), "&Select");
    EXPECT_FALSE(form.component<TBitBtn>("HideShowButton")->Enabled());
    auto* count = form.component<TLabel>("lblRecCount");
    EXPECT_EQ(count->Caption(), "0000000");
    EXPECT_EQ(count->Alignment(), Qt::AlignHCenter);
    // The layout's clBtnHighlight comes out as plain white.
    EXPECT_EQ(count->Color(), QColor(Qt::white));
    // The label paints its own colour: the box behind the record count.
    EXPECT_EQ(QColor(count->grab().toImage().pixel(1, 1)), QColor(Qt::white));
    // Looks at the same label pixel in a picture of the whole form, which would show another
    // colour if something covered the label or its background were not filled there.
    const QPoint inForm = count->mapTo(&form, QPoint(1, 1));
    EXPECT_EQ(QColor(form.grab().toImage().pixel(inForm)), QColor(Qt::white));
    // The layout asks for Arial here and for MS Sans Serif on the tabs; both are replaced by
    // Liberation Sans. The stored font height of 11 is taken as a pixel size.
    EXPECT_EQ(form.font().family(), "Liberation Sans");
    EXPECT_EQ(form.font().pixelSize(), 11);

    auto* pages = form.component<TTabbedNotebook>("Pages");
    EXPECT_EQ(pages->Pages(), QStringList({ "&Perfumes", "S&uppliers" }));
    EXPECT_EQ(pages->TabsPerRow(), 6);
    EXPECT_EQ(pages->tabBar()->font().family(), "Liberation Sans");

    // Two images side by side: the normal look and the disabled look.
    auto* first = form.component<TBitBtn>("FirstButton");
    // The left half of the picture must serve as the normal icon and the right half as the
    // disabled one. The halves differ in colour, red and blue, so a swap or an icon greyed by Qt
    // would fail.
    const QImage normal = first->icon().pixmap(16, 16, QIcon::Normal).toImage();
    const QImage disabled = first->icon().pixmap(16, 16, QIcon::Disabled).toImage();
    EXPECT_EQ(QColor(normal.pixel(8, 8)), QColor(200, 30, 30));
    EXPECT_EQ(QColor(disabled.pixel(8, 8)), QColor(30, 30, 200));

    // A label's accelerator puts the caret into its focus control.
    form.Show();
    // Waits for activation, not just exposure, because keyboard focus and accelerators work only
    // in the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Alt+E comes from the caption "S&earch name:", whose FocusControl is SearchField. The label
    // takes no focus itself.
    QTest::keyClick(&form, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), form.component<QWidget>("SearchField"));
}

TEST_F(FormLoading, TabOrderFollowsTabOrderWithinEachParent)
{
    ProbeForm form(framePath());
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Toolbar: SearchButton (0), FirstButton (1), Panel2 (2) with its disabled button; then the
    // notebook's tabs and its first page: PanelList (0) before PanelDetail (1).
    QStringList chain;
    // The focus chain is a ring, so the walk begins at the expected first stop and ends on coming
    // round to it again; 20 collected names are the upper limit.
    QWidget* start = form.component<QWidget>("SearchButton");
    QWidget* w = start;
    do {
        // Keeps widgets that accept Tab and would be visible with the form, which leaves out the
        // second page. Being enabled is not asked for, so the disabled HideShowButton is still
        // listed.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&form)) {
            // The notebook's tab bar is found by its class name if it has no object name.
            chain << (w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName());
        }
        w = w->nextInFocusChain();
    } while (w != start && chain.size() < 20);
    // FirstButton stands before SearchButton in the layout, so this order can come only from the
    // TabOrder values. PanelDetail adds no stop, as it holds just an empty group box.
    const QStringList expected = { "SearchButton", "FirstButton", "HideShowButton", "EqualTabBar", "SearchField" };
    QStringList seen;
    for (const QString& name : chain) {
        if (name == "qel::ui::(anonymous namespace)::EqualTabBar" || name.endsWith("TabBar")) {
            // The class name carries its namespaces, so it is reduced to one short name for the
            // comparison.
            seen << "EqualTabBar";
        } else if (expected.contains(name)) {
            seen << name;
        }
    }
    // Names that are not expected were dropped above, so this checks the relative order of the
    // five stops, not that nothing else lies between them.
    EXPECT_EQ(seen.mid(0, 5), expected);
}

TEST_F(FormLoading, MenuBarHasCaptionsShortcutsSeparatorsAndStates)
{
    ProbeForm form(framePath());
    QMenuBar* bar = form.menuBar();
    // Fatal, like the size checks below, because the following lines use the pointer or index the
    // lists.
    ASSERT_NE(bar, nullptr);
    const QList<QAction*> tops = bar->actions();
    ASSERT_EQ(tops.size(), 2);
    EXPECT_EQ(tops[0]->text(), "&File");
    EXPECT_EQ(tops[1]->text(), "&Help");
    ASSERT_NE(tops[1]->menu(), nullptr);
    const QList<QAction*> help = tops[1]->menu()->actions();
    ASSERT_EQ(help.size(), 3);
    EXPECT_EQ(help[0]->text(), "&Contents");
    EXPECT_EQ(help[0]->shortcut(), QKeySequence(Qt::Key_F1));
    // A caption of "-" makes a separator instead of an item with text, and it still takes its
    // place in the list.
    EXPECT_TRUE(help[1]->isSeparator());
    EXPECT_EQ(help[2]->text(), "&About QEL...");
    EXPECT_FALSE(help[2]->isEnabled());

    auto* about = form.component<TMenuItem>("About1");
    // About1 is loaded disabled, and a disabled action ignores a trigger, so it has to be enabled
    // before its click event can run.
    about->SetEnabled(true);
    about->trigger();
    form.component<TMenuItem>("ExitMenu")->trigger();
    // F1 reaches the item through its shortcut.
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The key goes to the focused widget, or to the form if nothing has focus, as a real key press
    // would.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &form, Qt::Key_F1);
    // The filter drops the form's own events, such as FormCreate. What is left must be in the
    // order of the three activations: two direct triggers, then the key.
    EXPECT_EQ(form.events.filter("ItemClick"),
              QStringList({ "ItemClick:About1", "ItemClick:ExitMenu", "ItemClick:Contents1" }));
}

// A dialog without title-bar icons, a frameless stay-on-top panel, and the default extents
// when only the client size is stored.
TEST_F(FormLoading, BorderStylesAndDefaultExtents)
{
    // Only the client size, 377 by 64, is stored. A framed form adds 8 and 27, giving 385 by 91,
    // while a frameless one adds nothing. An empty BorderIcons list removes the close box, but
    // leaving the key out keeps it, as the last case shows.
    const struct
    {
        const char* keys;
        int width, height;
        bool frameless, onTop, closeBox;
    } cases[] = {
        { R"("BorderStyle": "bsNone", "FormStyle": "fsStayOnTop", "BorderIcons": [])", 377, 64, true, true, false },
        { R"("BorderStyle": "bsDialog", "BorderIcons": [])", 377 + 8, 64 + 27, false, false, false },
        { R"("BorderStyle": "bsDialog", "BorderIcons": ["biSystemMenu"])", 377 + 8, 64 + 27, false, false, true },
        { R"("BorderStyle": "bsSizeable")", 377 + 8, 64 + 27, false, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // The keys of each case are pasted between two fixed members, so they must be a JSON
        // fragment without a comma at either end.
        const std::string text = std::string(R"({"Class": "TProbeForm", "Name": "Box", "ClientWidth": 377, )")
            + R"("ClientHeight": 64, )" + c.keys + R"(, "Components": [
            {"Class": "TBevel", "Name": "Bevel1", "Align": "alClient", "Shape": "bsFrame"}]})";
        ProbeForm form(uitest::writeLayout(dir, "box.json", text));
        EXPECT_EQ(form.Width(), c.width);
        EXPECT_EQ(form.Height(), c.height);
        EXPECT_EQ(form.ClientWidth(), 377);
        // The bevel fills the client area, so this also confirms the client height, which is not
        // read directly.
        EXPECT_EQ(boundsOf(form.component<TControl>("Bevel1")), QRect(0, 0, 377, 64));
        EXPECT_EQ(form.windowFlags().testFlag(Qt::FramelessWindowHint), c.frameless);
        EXPECT_EQ(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint), c.onTop);
        EXPECT_EQ(form.windowFlags().testFlag(Qt::WindowCloseButtonHint), c.closeBox);
    }
}

TEST_F(FormLoading, AlignmentOrderTopBottomLeftRightClient)
{
    const char* text = R"({"Class": "TProbeForm", "Name": "Docks", "ClientWidth": 300, "ClientHeight": 200,
      "Components": [
        {"Class": "TPanel", "Name": "Fill", "Align": "alClient"},
        {"Class": "TPanel", "Name": "Right", "Align": "alRight", "Width": 50},
        {"Class": "TPanel", "Name": "Bottom", "Align": "alBottom", "Height": 35},
        {"Class": "TPanel", "Name": "Top2", "Align": "alTop", "Top": 40, "Height": 10},
        {"Class": "TPanel", "Name": "Top1", "Align": "alTop", "Top": 0, "Height": 20},
        {"Class": "TPanel", "Name": "Left", "Align": "alLeft", "Width": 30}
      ]})";
    ProbeForm form(uitest::writeLayout(dir, "docks.json", text));
    // The layout lists the panels in nearly the reverse of the docking order, so the result cannot
    // come from the listing. Top panels stack by their stored Top (0 before 40), though Top2 is
    // listed first. Top and bottom take the full width, leaving rows 30 to 165, a height of 135,
    // for left and right. The client panel gets the rest: 300 - 30 - 50 = 220 wide.
    const struct
    {
        const char* name;
        QRect bounds;
    } cases[] = {
        { "Top1", { 0, 0, 300, 20 } },  { "Top2", { 0, 20, 300, 10 } },    { "Bottom", { 0, 165, 300, 35 } },
        { "Left", { 0, 30, 30, 135 } }, { "Right", { 250, 30, 50, 135 } }, { "Fill", { 30, 30, 220, 135 } },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(boundsOf(form.component<TControl>(c.name)), c.bounds) << c.name;
    }
    // A hidden aligned control gives its room to the others; only the width of a right-aligned
    // control takes effect when the program sets its bounds.
    form.component<TControl>("Bottom")->SetVisible(false);
    // The hidden panel's 35 pixels go to the others at once: 135 + 35 = 170.
    EXPECT_EQ(boundsOf(form.component<TControl>("Fill")), QRect(30, 30, 220, 170));
    auto* right = form.component<TControl>("Right");
    right->SetLeft(5);
    right->SetTop(7);
    right->SetWidth(80);
    // Left 5 and Top 7 are overridden by the alignment, while the new width moves the left edge to
    // 300 - 80 = 220. The client panel shrinks in step to 300 - 30 - 80 = 190.
    EXPECT_EQ(boundsOf(right), QRect(220, 30, 80, 170));
    EXPECT_EQ(boundsOf(form.component<TControl>("Fill")), QRect(30, 30, 190, 170));
}

TEST_F(FormLoading, ImagesMemosAndGroupBoxes)
{
    const QString logo = uitest::writePicture(dir, "logo.png", 288, 72, false);
    const std::string text = R"({"Class": "TProbeForm", "Name": "About", "ClientWidth": 355, "ClientHeight": 252,
      "Components": [
        {"Class": "TImage", "Name": "Hidden", "Left": 4, "Top": 4, "Width": 20, "Height": 20, "Visible": false,
         "Picture": ")"
        + logo.toStdString() + R"("},
        {"Class": "TImage", "Name": "ProgramIcon", "Left": 25, "Top": 2, "Width": 10, "Height": 10, "AutoSize": true,
         "Picture": ")"
        + logo.toStdString() + R"("},
        {"Class": "TMemo", "Name": "Notes", "Left": 8, "Top": 94, "Width": 200, "Height": 60,
         "Lines": ["one", "two"], "ScrollBars": "ssVertical", "ReadOnly": true},
        {"Class": "TGroupBox", "Name": "Box", "Left": 8, "Top": 160, "Width": 300, "Height": 80, "Caption": "Sales"}
      ]})";
    ProbeForm form(uitest::writeLayout(dir, "about.json", text));
    auto* hidden = form.component<TImage>("Hidden");
    EXPECT_FALSE(hidden->Visible());
    // An invisible image still loads its picture. Without AutoSize it keeps its stored 20 by 20
    // bounds, however large the picture is.
    EXPECT_EQ(hidden->Picture().size(), QSize(288, 72));
    EXPECT_EQ(boundsOf(hidden), QRect(4, 4, 20, 20));
    // AutoSize replaces the stored 10 by 10 with the picture's 288 by 72 and leaves the top left
    // corner in place.
    EXPECT_EQ(boundsOf(form.component<TImage>("ProgramIcon")), QRect(25, 2, 288, 72));
    auto* memo = form.component<TMemo>("Notes");
    EXPECT_EQ(memo->Lines(), QStringList({ "one", "two" }));
    EXPECT_TRUE(memo->ReadOnly());
    // ssVertical shows the bar permanently, even though two lines fit without scrolling.
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form.component<TGroupBox>("Box")->Caption(), "Sales");
}

} // namespace
