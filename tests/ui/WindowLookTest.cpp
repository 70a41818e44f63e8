// How windows look on a desktop: disabled controls greyed whatever colour the layout gives
// their texts, menu separators without text, no minimising or maximising of a form that has no
// such box, and one font for every window and message box.
#include "platform/ui/TApplication.h"
#include "platform/ui/TBitBtn.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TMainMenu.h"
#include "platform/ui/TMenuItem.h"
#include "tests/ui/support/ProbeForm.h"
#include "tests/ui/support/TestApplication.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStyleOptionMenuItem>
#include <QTest>

#include <gtest/gtest.h>

using namespace qel::ui;
using qel::ui::uitest::ProbeForm;

namespace {

// The darkest grey level among the pixels of a widget's rendering.
int darkest(QWidget& widget)
{
    // grab() renders the widget with its children, so the level covers frame and background as
    // well as text. An image without pixels yields 255.
    const QImage image = widget.grab().toImage();
    int level = 255;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            level = std::min(level, qGray(image.pixel(x, y)));
        }
    }
    return level;
}

TEST(WindowLook, DisabledControlsKeepTheGreyedTextsOfTheDisabledGroup)
{
    QTemporaryDir dir;
    // The form's font is black, as every layout of the program has it; the label and the edit
    // give their own colours.
    ProbeForm form(uitest::writeLayout(dir, "colours.json", R"({"Class": "TProbeForm", "Name": "P",
      "ClientWidth": 300, "ClientHeight": 120, "Font": {"Name": "Arial", "Height": 11, "Color": "clBlack"},
      "Components": [
        {"Class": "TBitBtn", "Name": "Hide", "Left": 8, "Top": 8, "Width": 100, "Height": 25,
         "Caption": "Hide details", "Enabled": false},
        {"Class": "TBitBtn", "Name": "Show", "Left": 120, "Top": 8, "Width": 100, "Height": 25,
         "Caption": "Show details"},
        {"Class": "TLabel", "Name": "L", "Left": 8, "Top": 40, "Caption": "Name", "Enabled": false,
         "Font": {"Color": "clRed"}},
        {"Class": "TEdit", "Name": "E", "Left": 8, "Top": 60, "Width": 100, "Height": 22, "Text": "rose",
         "Enabled": false, "Font": {"Color": "clNavy"}}]})"));
    const QPalette app = QApplication::palette();
    // Each widget kind draws its text from its own palette role. The button names no font in the
    // layout, so the form's clBlack is expected of it; the other two expect clRed and clNavy.
    const struct
    {
        const char* component;
        QPalette::ColorRole role;
        QColor colour;
    } cases[] = {
        { "Hide", QPalette::ButtonText, Qt::black },
        { "L", QPalette::WindowText, QColor(255, 0, 0) },
        { "E", QPalette::Text, QColor(0, 0, 128) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        auto* widget = form.component<QWidget>(c.component);
        ASSERT_FALSE(widget->isEnabled());
        // The layout's colour has to stay in the two enabled groups while the control is disabled,
        // since they supply it once the control is enabled.
        EXPECT_EQ(widget->palette().color(QPalette::Active, c.role), c.colour);
        EXPECT_EQ(widget->palette().color(QPalette::Inactive, c.role), c.colour);
        EXPECT_EQ(widget->palette().color(QPalette::Disabled, c.role), app.color(QPalette::Disabled, c.role));
        // Guards the line before: if the application's disabled colour equalled the layout's, that
        // comparison would pass without any greying.
        EXPECT_NE(widget->palette().color(QPalette::Disabled, c.role), c.colour);
    }
    // As drawn: the enabled button's caption is black, the disabled one's is not.
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Black text brings the level near 0, and 40 leaves room for smoothed edges; greyed text must
    // stay above 60. The gap between the limits keeps the two results clearly apart.
    EXPECT_LT(darkest(*form.component<TBitBtn>("Show")), 40);
    EXPECT_GT(darkest(*form.component<TBitBtn>("Hide")), 60);
    // Enabling gives the layout's colour back.
    form.component<TBitBtn>("Hide")->SetEnabled(true);
    EXPECT_LT(darkest(*form.component<TBitBtn>("Hide")), 40);
}

// Exposes what a menu hands its style to draw an item.
class InspectedMenu : public QMenu
{
public:
    QStyleOptionMenuItem option(QAction* action)
    {
        QStyleOptionMenuItem opt;
        // initStyleOption is protected in QMenu, which is why the class derives from it.
        initStyleOption(&opt, action);
        return opt;
    }
};

TEST(WindowLook, SeparatorItemIsALineWithoutText)
{
    // The items are declared before the menu and so outlive it: addAction does not take ownership,
    // and the menu is destroyed first.
    TMenuItem separator;
    TMenuItem about;
    separator.SetCaption("-");
    about.SetCaption("&About QEL...");
    InspectedMenu menu;
    menu.addAction(&about);
    menu.addAction(&separator);
    EXPECT_EQ(separator.Caption(), "-");
    EXPECT_TRUE(separator.isSeparator());
    EXPECT_EQ(menu.option(&separator).menuItemType, QStyleOptionMenuItem::Separator);
    EXPECT_EQ(menu.option(&separator).text, "");
    EXPECT_EQ(menu.option(&about).menuItemType, QStyleOptionMenuItem::Normal);
    EXPECT_EQ(menu.option(&about).text, "&About QEL...");

    // A separator given a caption becomes an item again.
    separator.SetCaption("&Contents");
    EXPECT_FALSE(separator.isSeparator());
    EXPECT_EQ(menu.option(&separator).text, "&Contents");
}

TEST(WindowLook, FormWithoutTheBoxIsNeverMinimisedOrMaximised)
{
    QTemporaryDir dir;
    // The flags say which states must be reachable. The last row names no BorderIcons and expects
    // both, so leaving the key out differs from the empty list of the first row.
    const struct
    {
        const char* keys;
        bool minimises, maximises;
    } cases[] = {
        { R"("BorderStyle": "bsDialog", "BorderIcons": [])", false, false },
        { R"("BorderStyle": "bsDialog", "BorderIcons": ["biSystemMenu"])", false, false },
        { R"("BorderStyle": "bsSizeable", "BorderIcons": ["biSystemMenu", "biMinimize"])", true, false },
        { R"("BorderStyle": "bsSizeable")", true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // Every turn reuses one file name: writeLayout truncates the file, and the form loads it
        // within its constructor.
        ProbeForm form(uitest::writeLayout(dir,
                                           "frame.json",
                                           std::string(R"({"Class": "TProbeForm", "Name": "Box", "ClientWidth": 200, )")
                                               + R"("ClientHeight": 100, )" + c.keys + R"(, "Components": []})"));
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        for (const auto& [state, allowed] :
             { std::pair { Qt::WindowMinimized, c.minimises }, std::pair { Qt::WindowMaximized, c.maximises } }) {
            form.setWindowState(state);
            // Running the event loop for 20 ms lets window state events, and the form's reaction
            // to them, take place before the state is read.
            QTest::qWait(20);
            EXPECT_EQ(form.windowState().testFlag(state), allowed) << state;
            // Back to the normal state, so that the maximising check does not start from a
            // minimised window.
            form.setWindowState(Qt::WindowNoState);
            QTest::qWait(20);
        }
    }
}

// The application font is shared by the whole process, so the fixture puts it back for later
// tests; TearDown runs even when a fatal assertion has ended the test body early.
class ProgramFont : public ::testing::Test
{
protected:
    void SetUp() override { saved = QApplication::font(); }
    void TearDown() override { QApplication::setFont(saved); }
    QFont saved;
};

TEST_F(ProgramFont, MessageBoxesAndWindowsUseTheSameFont)
{
    Application.Initialize();
    // QFontInfo reports the family really used, whereas QFont::family() gives the one asked for,
    // which may not be installed.
    const QString family = QFontInfo(TApplication::defaultFont()).family();
    EXPECT_EQ(family.toStdString(), "Liberation Sans");
    QMessageBox box(QMessageBox::Critical, "Error", "Database not found or corrupted", QMessageBox::Ok);
    EXPECT_EQ(QFontInfo(box.font()).family().toStdString(), family.toStdString());
    // pixelSize() is -1 for a font sized in points, so this also checks that the size was set in
    // pixels.
    EXPECT_EQ(box.font().pixelSize(), 11);
    for (QWidget* part : box.findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(part) || qobject_cast<QAbstractButton*>(part)) {
            EXPECT_EQ(QFontInfo(part->font()).family().toStdString(), family.toStdString())
                << part->metaObject()->className();
        }
    }
    // A window whose layout names Arial, and one that names no font.
    QTemporaryDir dir;
    // The fragment brings its own trailing comma, so the layout is valid JSON both with it and
    // with the empty string.
    for (const char* font : { R"("Font": {"Name": "Arial", "Height": 13},)", "" }) {
        ProbeForm form(
            uitest::writeLayout(dir,
                                "font.json",
                                std::string(R"({"Class": "TProbeForm", "Name": "W", )") + font
                                    + R"( "Components": [{"Class": "TLabel", "Name": "L", "Caption": "QEL"}]})"));
        EXPECT_EQ(QFontInfo(form.component<TLabel>("L")->font()).family().toStdString(), family.toStdString()) << font;
    }
}

} // namespace
