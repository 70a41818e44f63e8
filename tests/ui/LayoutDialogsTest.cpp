// Tests of the layouts of the smaller windows (forms/SearchWindow.json, LogoDialog.json,
// AboutBox.json, IndexForm.json) loaded through the form layer: frames, bounds, captions,
// accelerators, tab order, buttons and event bindings. Writes a screenshot of each window into
// <build>/screenshots/.

#include "tests/ui/LayoutSupport.h"

#include "platform/data/TTable.h"
#include "platform/ui/TBevel.h"
#include "platform/ui/TBitBtn.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TImage.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TModalResult.h"
#include "platform/ui/TPanel.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace qel::ui;
using namespace qel::ui::layouttest;

namespace {

// Loads each small window from its JSON layout and compares the resulting controls with literal
// tables of positions, captions, colours and handler names. Two parameterized suites run one body
// over several layouts: FrameCase rows drive the frame checks, and layout names drive the checks
// of content that two windows have in common. The remaining suites cover what is particular to one
// window, looking controls up by object name and testing the pointer before using it. Tests that
// send keys or look at the focus first show the form, make it the active window and let the event
// queue run. Each window test loads its own form, so no state passes between tests.
struct FrameCase
{
    // Used four times over: as the name given to loadLayout, the expected object name of the form,
    // the screenshot name and the suffix of the generated test name. It must therefore be unique
    // among the rows and hold only letters, digits and underscores, as gtest requires of parameter
    // names.
    const char* layout;
    const char* caption;
    TBorderStyle border;
    bool systemMenu;
    TFormStyle style;
    // Outer size, frame included, while the client size below leaves the frame out. The bsDialog
    // rows differ by 8 in width and 27 in height (452 - 444, 194 - 167); the bsNone rows have no
    // frame, so both sizes are equal.
    int width;
    int height;
    int clientWidth;
    int clientHeight;
    // In pixels, not points. QFont::pixelSize() returns -1 for a font that was set by point size,
    // so the check also fails if a layout's font stops being set in pixels.
    int fontHeight;
};

// Empty because the test body loads the form itself; the fixture just ties the FrameCase parameter
// type to the suite.
class DialogFrames : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P(DialogFrames, FrameSizeAndFont)
{
    const FrameCase& c = GetParam();
    auto form = loadLayout(c.layout);
    // toStdString() makes this a comparison of text: std::string against const char* compares
    // characters, where two const char* would compare addresses.
    EXPECT_EQ(form->objectName().toStdString(), c.layout);
    EXPECT_EQ(form->Caption().toStdString(), c.caption);
    EXPECT_EQ(form->BorderStyle(), c.border);
    EXPECT_EQ(form->HasSystemMenu(), c.systemMenu);
    EXPECT_EQ(form->FormStyle(), c.style);
    EXPECT_EQ(form->ClientWidth(), c.clientWidth);
    EXPECT_EQ(form->ClientHeight(), c.clientHeight);
    EXPECT_EQ(form->Width(), c.width);
    EXPECT_EQ(form->Height(), c.height);
    EXPECT_EQ(form->font().pixelSize(), c.fontHeight);
    EXPECT_EQ(form->Menu(), nullptr);
    // Each window opens centred, except the index window, which start-up places itself.
    EXPECT_EQ(form->Position(),
              std::string(c.layout) == "IndexForm" ? TPosition::poDesigned : TPosition::poScreenCenter);

    // The property checks above need no visible window. The form is shown, and the queue emptied,
    // so that pending layout work is done before captions are measured and the picture is taken.
    form->Show();
    QApplication::processEvents();
    expectCaptionsFit(*form);
    saveScreenshot(form.get(), QString::fromLatin1(c.layout));
    form->Hide();
}

// The lambda at the end names each case after its layout, so a failure reads
// Layouts/DialogFrames.FrameSizeAndFont/SearchWindow instead of ending in an index.
INSTANTIATE_TEST_SUITE_P(
    Layouts,
    DialogFrames,
    ::testing::Values(
        FrameCase { "SearchWindow",
                    "Search",
                    TBorderStyle::bsDialog,
                    true,
                    TFormStyle::fsNormal,
                    452,
                    194,
                    444,
                    167,
                    11 },
        FrameCase { "LogoDialog", "QEL", TBorderStyle::bsNone, false, TFormStyle::fsNormal, 356, 215, 356, 215, 13 },
        FrameCase { "AboutBox", "About", TBorderStyle::bsDialog, false, TFormStyle::fsNormal, 363, 279, 355, 252, 13 },
        FrameCase { "IndexForm",
                    "Indexing",
                    TBorderStyle::bsNone,
                    false,
                    TFormStyle::fsStayOnTop,
                    377,
                    64,
                    377,
                    64,
                    11 }),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.layout); });

// The loader checks a layout's Class against the form class that loads it; the test loads them
// without their classes, so the pairing is checked here.
TEST(LayoutFiles, EachNamesItsFormClassAndGlobal)
{
    // Each pair is the base name of a form resource, which the file's own Name entry must repeat,
    // and the class expected in its Class entry. The list is written by hand, so a new layout is
    // checked here once it gets a row.
    const std::vector<std::pair<const char*, const char*>> table = {
        { "MainForm", "TMainForm" }, { "SearchWindow", "TSearchWindow" }, { "LogoDialog", "TLogoDialog" },
        { "AboutBox", "TAboutBox" }, { "IndexForm", "TIndexForm" },
    };
    for (const auto& [name, cls] : table) {
        QFile file(QStringLiteral(":/forms/%1.json").arg(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        // Malformed JSON gives a null document whose object() is empty. Both values then read as
        // empty strings and the comparisons below fail with the layout's name, without a crash.
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        EXPECT_EQ(root.value("Class").toString().toStdString(), cls) << name;
        EXPECT_EQ(root.value("Name").toString().toStdString(), name);
    }
}

// gtest builds a new fixture object for each test, so each one starts from a newly loaded window
// with no focus or text left over.
class SearchWindowLayout : public ::testing::Test
{
protected:
    void SetUp() override { form = loadLayout("SearchWindow"); }
    std::unique_ptr<TForm> form;
};

TEST_F(SearchWindowLayout, FourRowsOfLabelAndEdit)
{
    struct Row
    {
        // label and edit are object names used for lookup; caption is the label's text with the
        // ampersand in front of its Alt letter.
        const char* label;
        const char* caption;
        const char* edit;
    };
    const std::vector<Row> rows = {
        { "lblPerfume", "&Perfume", "txtPerfume" },
        { "Label1", "&Type", "txtType" },
        { "Label2", "&Odour", "txtOdour" },
        { "Label3", "&Composition", "txtComposition" },
    };
    // -1 means that no row has been seen yet, so the spacing check skips the first row. Zero would
    // not do as the marker, because it is a possible Top.
    int previousTop = -1;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        auto* label = component<TLabel>(*form, r.label);
        auto* edit = component<TEdit>(*form, r.edit);
        ASSERT_TRUE(label && edit);
        EXPECT_EQ(label->Caption().toStdString(), r.caption);
        EXPECT_EQ(label->FocusControl(), static_cast<QWidget*>(edit));
        EXPECT_TRUE(label->font().bold());
        EXPECT_TRUE(edit->Text().isEmpty());
        EXPECT_EQ(edit->Width(), 356);
        // With the width of 356 this puts the left edge at 80 in each row (436 - 356), so the four
        // edits line up on both sides and leave 8 pixels to the client width of 444.
        EXPECT_EQ(edit->Left() + edit->Width(), 436);
        EXPECT_LT(label->Left() + label->Width(), edit->Left());
        EXPECT_GT(label->Top(), edit->Top());
        EXPECT_LT(label->Top() + label->Height(), edit->Top() + edit->Height());
        if (previousTop >= 0) {
            // Rows are 32 pixels apart, measured from one edit's top to the next, so inserting a
            // row means moving each later one by the same step.
            EXPECT_EQ(edit->Top() - previousTop, 32);
        }
        previousTop = edit->Top();
    }
    auto* upper = component<TPanel>(*form, "Panel1");
    auto* bar = component<TPanel>(*form, "Panel2");
    ASSERT_TRUE(upper && bar);
    EXPECT_EQ(upper->Align(), TAlign::alClient);
    EXPECT_EQ(bar->Align(), TAlign::alBottom);
    EXPECT_EQ(bar->Height(), 35);
    // 167 is the client height expected in the frame test. The bar takes the bottom 35 pixels and
    // the client-aligned panel the 132 above it, so a change of window height has to be made in
    // both tests.
    EXPECT_EQ(bar->Top() + bar->Height(), 167);
    EXPECT_EQ(upper->Height(), 167 - 35);
    // previousTop now holds the top of the last edit, and 22 is taken as its height. The edit must
    // end within the 132 pixels of the upper panel, so its top may be at most 110, and the first
    // row, three steps of 32 higher, at most 14.
    EXPECT_LE(previousTop + 22, upper->Height());
}

TEST_F(SearchWindowLayout, Buttons)
{
    struct Button
    {
        const char* name;
        const char* caption;
        bool isDefault;
        bool isCancel;
        // ClearButton is the one row with mrNone; the other three each carry a result of their
        // own, so swapping two of them is noticed.
        int modalResult;
        const char* handler;
    };
    const std::vector<Button> buttons = {
        { "SearchButton", "&Select", true, false, mrOk, "SearchButtonClick" },
        { "SearchAllButton", "Select &all", false, false, mrAll, "SearchAllButtonClick" },
        { "ClearButton", "C&lear", false, false, mrNone, "ClearButtonClick" },
        { "CloseButton", "&Close", false, true, mrCancel, "CloseButtonClick" },
    };
    // First free x after the previous button. The comparison below is strict, so the first button
    // may not start at 0 and neighbours need at least one pixel between them. Positions are mapped
    // to the client area because CloseButton lies in Panel3 and its Left() counts from that panel.
    int previousRight = 0;
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.name);
        auto* button = component<TBitBtn>(*form, b.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->Caption().toStdString(), b.caption);
        EXPECT_EQ(button->Default(), b.isDefault);
        EXPECT_EQ(button->Cancel(), b.isCancel);
        EXPECT_EQ(button->ModalResult(), b.modalResult);
        EXPECT_EQ(button->NumGlyphs(), 2);
        // With NumGlyphs at 2, a 32 x 16 picture holds two 16 x 16 images side by side.
        EXPECT_EQ(button->Glyph().size(), QSize(32, 16));
        EXPECT_EQ(form->boundHandlerName(b.name, "OnClick"), b.handler);
        // Left to right along the bar, in window coordinates.
        const int left = button->mapTo(form->clientArea(), QPoint(0, 0)).x();
        EXPECT_GT(left, previousRight);
        previousRight = left + button->Width();
    }
    // The close button ends at the bar's right end, inside the right-aligned Panel3.
    auto* close = component<TBitBtn>(*form, "CloseButton");
    auto* panel3 = component<TPanel>(*form, "Panel3");
    ASSERT_TRUE(close && panel3);
    EXPECT_EQ(close->widget()->parentWidget(), static_cast<QWidget*>(panel3));
    EXPECT_EQ(panel3->Align(), TAlign::alRight);
    // 444 is the client width, so the panel, and with it the close button, ends at the window's
    // right edge.
    EXPECT_EQ(panel3->Left() + panel3->Width(), 444);
    EXPECT_EQ(form->boundHandlerName("SearchWindow", "OnShow"), "FormShow");
}

TEST_F(SearchWindowLayout, TabKeyVisitsCompositionBeforeOdour)
{
    // The first name is repeated at the end, so the last Tab press also shows that the cycle wraps
    // from the close button back to the first edit.
    const std::vector<const char*> order
        = { "txtPerfume",      "txtType",     "txtComposition", "txtOdour",  "SearchButton",
            "SearchAllButton", "ClearButton", "CloseButton",    "txtPerfume" };
    form->Show();
    // QApplication::focusWidget() reports the focus of the active window, so without this call the
    // checks below could find no focus widget at all.
    QApplication::setActiveWindow(form.get());
    auto* first = component<TEdit>(*form, order.front());
    ASSERT_NE(first, nullptr);
    first->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(first));
    for (size_t i = 1; i < order.size(); ++i) {
        QWidget* from = QApplication::focusWidget();
        ASSERT_NE(from, nullptr);
        QTest::keyClick(from, Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // A mismatch does not stop the loop. The next Tab starts from wherever the focus really
        // went, so one wrong step can produce several messages, and the first of them is the one
        // to read.
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), order[i]) << "after " << order[i - 1];
    }
    form->Hide();
}

// Alt with a label's underlined letter puts the caret into the edit of its row. ("&Composition"
// shares its letter with "&Close"; which of the two Alt+C reaches is the platform's choice.)
TEST_F(SearchWindowLayout, LabelAcceleratorsMoveTheCaretToTheirRow)
{
    // txtPerfume comes last on purpose: it heads the tab cycle and could already hold the focus
    // when the window opens, which would let its check pass without the accelerator having moved
    // anything.
    const std::vector<std::pair<Qt::Key, const char*>> keys = {
        { Qt::Key_T, "txtType" },
        { Qt::Key_O, "txtOdour" },
        { Qt::Key_P, "txtPerfume" },
    };
    form->Show();
    QApplication::setActiveWindow(form.get());
    QApplication::processEvents();
    for (const auto& [key, edit] : keys) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), key, Qt::AltModifier);
        QApplication::processEvents();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), edit);
    }
    form->Hide();
}

// The splash and the about box share their two framed panels, picture and product line.
class SharedContent : public ::testing::TestWithParam<const char*>
{
};

TEST_P(SharedContent, PanelsPictureAndProductName)
{
    auto form = loadLayout(GetParam());
    // Positions count from each control's parent: the icon's 25, 2 lies inside Panel2, where it
    // ends at 313 x 74 of 340 x 76. In the 356-pixel splash the panels leave 8 pixels on both
    // sides (8 + 340 = 348).
    const std::vector<Bounds> table = {
        { "Panel2", 8, 8, 340, 76 },
        { "ProgramIcon", 25, 2, 288, 72 },
        { "Panel1", 8, 94, 340, 112 },
    };
    for (const Bounds& b : table) {
        expectBounds(*form, b);
    }
    for (const char* name : { "Panel1", "Panel2" }) {
        auto* panel = component<TPanel>(*form, name);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->BevelInner(), TBevelCut::bvRaised) << name;
        EXPECT_EQ(panel->BevelOuter(), TBevelCut::bvLowered) << name;
        EXPECT_TRUE(panel->Caption().isEmpty()) << name;
        EXPECT_EQ(panel->focusPolicy(), Qt::NoFocus) << name;
    }
    auto* picturePanel = component<TPanel>(*form, "Panel2");
    auto* textPanel = component<TPanel>(*form, "Panel1");
    ASSERT_TRUE(picturePanel && textPanel);
    EXPECT_EQ(picturePanel->Color(), QColor(Qt::white));
    EXPECT_EQ(textPanel->Color(), form->palette().color(QPalette::Button));

    auto* picture = component<TImage>(*form, "ProgramIcon");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->widget()->parentWidget(), static_cast<QWidget*>(picturePanel));
    // The same size as the control's bounds in the table above, so the picture is shown without
    // scaling.
    EXPECT_EQ(picture->Picture().size(), QSize(288, 72));

    auto* name = component<TLabel>(*form, "ProductName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->widget()->parentWidget(), static_cast<QWidget*>(textPanel));
    EXPECT_EQ(QPoint(name->Left(), name->Top()), QPoint(12, 8));
    EXPECT_TRUE(name->Caption().startsWith("QEL "));
    // The prefix takes 4 characters, so at least 5 more must follow it. The exact wording after
    // the prefix is left open.
    EXPECT_GT(name->Caption().size(), 8);
    EXPECT_TRUE(name->font().bold());
    EXPECT_EQ(name->font().pixelSize(), 11);
}

// Both windows are held to the same table, so moving a shared panel in one layout means moving it
// in the other too.
INSTANTIATE_TEST_SUITE_P(Windows,
                         SharedContent,
                         ::testing::Values("LogoDialog", "AboutBox"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(SplashLayout, RaisedFrameFillsTheWindow)
{
    auto form = loadLayout("LogoDialog");
    // 356 x 215 is the splash's whole client area, so the raised box runs along the window's
    // edges.
    expectBounds(*form, { "Bevel1", 0, 0, 356, 215 });
    auto* bevel = component<TBevel>(*form, "Bevel1");
    ASSERT_NE(bevel, nullptr);
    EXPECT_EQ(bevel->Style(), TBevelStyle::bsRaised);
    EXPECT_EQ(bevel->Shape(), TBevelShape::bsBox);
}

TEST(AboutLayout, OkButtonIsTheDefaultAndHasTheFocus)
{
    auto form = loadLayout("AboutBox");
    // The button is centred: 139 + 77 / 2 = 177.5, half of the client width of 355. It starts 10
    // pixels below Panel1, which ends at 94 + 112 = 206.
    expectBounds(*form, { "OKButton", 139, 216, 77, 27 });
    auto* ok = component<TBitBtn>(*form, "OKButton");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->Caption().toStdString(), "OK");
    EXPECT_EQ(ok->Kind(), TBitBtnKind::bkOK);
    EXPECT_TRUE(ok->Default());
    EXPECT_EQ(ok->ModalResult(), mrOk);
    EXPECT_EQ(ok->Glyph().size(), QSize(32, 16));
    EXPECT_TRUE(ok->font().bold());
    EXPECT_EQ(ok->font().pixelSize(), 11);
    form->Show();
    QApplication::setActiveWindow(form.get());
    QApplication::processEvents();
    // No setFocus call comes before this, so the focus must have come from showing and activating
    // the form.
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(ok));
    form->Hide();
}

TEST(IndexFormLayout, ProgressPanelAndDesignTexts)
{
    auto form = loadLayout("IndexForm");
    expectBounds(*form, { "Bevel1", 0, 0, 377, 64 });
    // Margins are equal on both sides: the panel ends at 16 + 345 = 361, which is 16 short of the
    // window's 377.
    expectBounds(*form, { "IndexPanel", 16, 28, 345, 25 });
    auto* panel = component<TPanel>(*form, "IndexPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->BevelOuter(), TBevelCut::bvLowered);
    EXPECT_EQ(panel->BevelInner(), TBevelCut::bvNone);
    EXPECT_TRUE(panel->Caption().isEmpty());

    struct Text
    {
        const char* name;
        // left and top count from the label's parent, which is IndexPanel for the rows with
        // inPanel set and another widget for IndexLabel. That is why IndexLabel's top of 8 lies
        // above the panel, though the other labels have 6.
        int left;
        int top;
        const char* caption;
        bool bold;
        bool inPanel;
    };
    const std::vector<Text> texts = {
        { "IndexLabel", 24, 8, "Indexing database, please wait...", false, false },
        { "Label2", 24, 6, "File:", false, true },
        { "FileNameLabel", 48, 6, "filename.ext", true, true },
        { "Label5", 160, 6, "Index:", false, true },
        { "IndexNameLabel", 192, 6, "Indexname", true, true },
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(t.name);
        auto* label = component<TLabel>(*form, t.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(QPoint(label->Left(), label->Top()), QPoint(t.left, t.top));
        EXPECT_EQ(label->Caption().toStdString(), t.caption);
        EXPECT_EQ(label->font().bold(), t.bold);
        EXPECT_EQ(label->font().pixelSize(), 11);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black));
        // Compares two truth values, so one line checks both cases: labels marked inPanel must be
        // children of the panel, and IndexLabel must not be.
        EXPECT_EQ(label->widget()->parentWidget() == static_cast<QWidget*>(panel), t.inPanel);
    }
    // The file name label must leave room for the longest table name before "Index:".
    auto* file = component<TLabel>(*form, "FileNameLabel");
    ASSERT_NE(file, nullptr);
    // 48 and 160 are the left edges of FileNameLabel and Label5 from the table above, which leaves
    // the name less than 112 pixels. It is measured with the label's own bold font, which is wider
    // than the regular one would suggest.
    EXPECT_LT(48 + file->fontMetrics().horizontalAdvance("material.db"), 160);

    auto* table = component<qel::data::TTable>(*form, "Table");
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->Exclusive());
    // The layout must leave the table closed, so that loading the form does not depend on a
    // database being there.
    EXPECT_FALSE(table->Active());
}

// The about box has no border icons: a dialog frame with a title and no system menu,
// minimise, maximise or close box.
TEST(AboutLayout, DialogFrameWithATitleAndNoBorderIcons)
{
    auto form = loadLayout("AboutBox");
    const Qt::WindowFlags flags = form->windowFlags();
    // The mask removes the hint bits and keeps the window type, which can then be compared as a
    // whole.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    // With this hint Qt drops its default title bar decorations and honours just the hints that
    // are set, so the absent ones below really mean absent buttons.
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    for (const Qt::WindowType hint : { Qt::WindowSystemMenuHint,
                                       Qt::WindowMinimizeButtonHint,
                                       Qt::WindowMaximizeButtonHint,
                                       Qt::WindowCloseButtonHint,
                                       Qt::WindowContextHelpButtonHint }) {
        EXPECT_FALSE(flags.testFlag(hint)) << hint;
    }
    EXPECT_FALSE(form->HasSystemMenu());
}

} // namespace
