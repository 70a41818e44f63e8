// The application object: the default error box for handlers that throw, the message boxes
// and their test hook, help, the busy cursor.
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TBitBtn.h"
#include "platform/ui/TMenuItem.h"
#include "platform/ui/TModalResult.h"
#include "platform/ui/TPrintDialog.h"
#include "platform/ui/TScreen.h"
#include "tests/ui/support/ProbeForm.h"
#include "tests/ui/support/TestApplication.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

using namespace qel::ui;
using qel::ui::uitest::ProbeForm;

namespace {

// Drives the global application and screen objects, the message boxes and the print dialog with no
// user present. In fixture tests a hook takes the place of each box, notes what it would have
// shown and answers mrOk, so the assertions read the notes in the order the boxes came up. What a
// test sets on a global object outlives it, so TearDown undoes the hook, the help file and the URL
// opener, and the cursor test finishes on crDefault. The event loop test runs on a TApplication of
// its own and ends it from a timer, since Run blocks its caller.
class Boxes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessageBoxes::setTestHook([this](const MessageBoxes::Record& r) {
            seen.push_back(r);
            return mrOk;
        });
    }
    // The hook captures this fixture and an opener may capture a test's local variables, so both
    // must be replaced before another test can reach them.
    void TearDown() override
    {
        MessageBoxes::clearTestHook();
        Application.SetHelpFile(QString());
        Application.setUrlOpener(nullptr);
    }
    // One entry for each box, oldest first; tests check the size before they index into it.
    std::vector<MessageBoxes::Record> seen;
    QTemporaryDir dir;
};

TEST_F(Boxes, ThrowingHandlerShowsTheDefaultErrorBoxAndTheProgramGoesOn)
{
    Application.SetTitle("QelDemo");
    EXPECT_EQ(Application.Title(), "QelDemo");
    // No display name of Qt's own, which the platform would append to every window's caption.
    EXPECT_EQ(QApplication::applicationDisplayName(), QApplication::applicationName());
    // Both failing items share one handler, so the name in each error text can only come from the
    // sender. The buttons span 0 to 80 and 90 to 170, which keeps a click on the centre of one
    // clear of the other.
    ProbeForm form(uitest::writeLayout(dir, "f.json", R"({"Class": "TProbeForm", "Name": "F",
      "Menu": "Menu", "Components": [
        {"Class": "TBitBtn", "Name": "Bad", "Left": 0, "Top": 0, "Width": 80, "Height": 25, "OnClick": "FailingClick"},
        {"Class": "TBitBtn", "Name": "Good", "Left": 90, "Top": 0, "Width": 80, "Height": 25, "OnClick": "ButtonClick"},
        {"Class": "TMainMenu", "Name": "Menu", "Components": [
          {"Class": "TMenuItem", "Name": "Top", "Caption": "&File", "Components": [
            {"Class": "TMenuItem", "Name": "BadItem", "Caption": "&Bad", "OnClick": "FailingClick"}]}]}
      ]})"));
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.component<TBitBtn>("Bad"), Qt::LeftButton);
    form.component<TMenuItem>("BadItem")->trigger();
    // Comes after both failures to show that events are still delivered once a handler has thrown.
    QTest::mouseClick(form.component<TBitBtn>("Good"), Qt::LeftButton);
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& box : seen) {
        EXPECT_EQ(box.type, TMsgDlgType::mtError);
        EXPECT_EQ(box.caption, "QelDemo");
    }
    EXPECT_EQ(seen[0].text, "Key violation in Bad");
    EXPECT_EQ(seen[1].text, "Key violation in BadItem");
    // The failing handler notes itself before it throws, so its two runs are listed beside the
    // good one.
    EXPECT_EQ(form.events, QStringList({ "FailingClick:Bad", "FailingClick:BadItem", "ButtonClick:Good" }));
    // Called from code, the same handler lets its exception reach the caller.
    EXPECT_THROW(form.component<TBitBtn>("Bad")->Click(), std::runtime_error);
}

TEST_F(Boxes, CaptionsAndTextsAsGiven)
{
    const struct
    {
        // A plain function pointer is enough because the box functions are static, and one loop
        // can then cover all three.
        int (*show)(const QString&);
        TMsgDlgType type;
        const char* caption;
    } cases[] = {
        { &MessageBoxes::error, TMsgDlgType::mtError, "Error" },
        { &MessageBoxes::warning, TMsgDlgType::mtWarning, "Warning" },
        { &MessageBoxes::information, TMsgDlgType::mtInformation, "Information" },
    };
    const QString text = QString("No perfume meets the criteria.\rAll perfumes are shown.");
    for (const auto& c : cases) {
        EXPECT_EQ(c.show(text), mrOk);
    }
    // No caption is passed here, so the "Error" expected in the fourth record has to follow from
    // mtError.
    EXPECT_EQ(MessageBoxes::MessageDlg("Database not found or corrupted", TMsgDlgType::mtError, 0), mrOk);
    ASSERT_EQ(seen.size(), 4u);
    // Stops at 3 because the fourth record belongs to MessageDlg and has another text.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(seen[i].type, cases[i].type);
        EXPECT_EQ(seen[i].caption, cases[i].caption);
        EXPECT_EQ(seen[i].text, text); // the carriage return is kept
    }
    EXPECT_EQ(seen[3].caption, "Error");
    EXPECT_EQ(seen[3].text, "Database not found or corrupted");
}

// The hook's records keep the text as given, so the conversion for display is checked here on its
// own. A "\r\n" pair must count as one break: "one\r\ntwo" becomes "one\ntwo", with no blank line
// between.
TEST(MessageText, LoneCarriageReturnShowsAsALineBreak)
{
    const struct
    {
        const char* given;
        const char* shown;
    } cases[] = {
        { "one\rtwo", "one\ntwo" }, { "one\r\ntwo", "one\ntwo" },
        { "one\ntwo", "one\ntwo" }, { "\rlead and trail\r", "\nlead and trail\n" },
        { "plain", "plain" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageBoxes::displayText(c.given), QString(c.shown)) << c.given;
    }
}

TEST_F(Boxes, HelpOpensTheFileOrNamesItInAnErrorBox)
{
    std::vector<QUrl> opened;
    bool viewerWorks = true;
    // viewerWorks is captured by reference, so changing it further down turns the same opener into
    // one that refuses the file.
    Application.setUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return viewerWorks;
    });
    // No help file: nothing at all.
    Application.SetHelpFile(QString());
    EXPECT_FALSE(Application.HelpContext(0));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(seen.empty());

    const QString help = uitest::writeLayout(dir, "qel.html", "<html>help</html>");
    Application.SetHelpFile(help);
    EXPECT_TRUE(Application.HelpContext(0));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(help));
    EXPECT_TRUE(seen.empty());

    // A file that is missing, or one no viewer takes, is reported by name.
    const QString missing = dir.filePath("missing.hlp");
    Application.SetHelpFile(missing);
    EXPECT_FALSE(Application.HelpContext(0));
    // From here the file exists but the opener returns false, which must give a box as well as a
    // false result.
    viewerWorks = false;
    Application.SetHelpFile(help);
    EXPECT_FALSE(Application.HelpContext(0));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].caption, "Error");
    // Looks for the path anywhere in the text, so the wording around it may change freely.
    EXPECT_NE(seen[0].text.indexOf(missing), -1);
    EXPECT_NE(seen[1].text.indexOf(help), -1);
    EXPECT_EQ(opened.size(), 2u); // the missing file never reached the viewer
}

// Qt stacks override cursors, and each one pushed needs its own restore. Setting the hourglass
// twice must therefore push only one, or the single crDefault would leave a wait cursor behind.
TEST(BusyCursor, HourGlassAndBack)
{
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    Screen.SetCursor(crHourGlass);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Screen.SetCursor(crHourGlass); // once is enough to undo
    Screen.SetCursor(crDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Screen.Cursor(), crDefault);
}

} // namespace

namespace {

TEST(EventLoop, RunShowsTheMainFormAndTerminateEndsIt)
{
    QTemporaryDir dir;
    ProbeForm form(uitest::writeLayout(dir, "main.json", R"({"Class": "TProbeForm", "Name": "Main",
        "ClientWidth": 200, "ClientHeight": 100, "ActiveControl": "Second", "Components": [
          {"Class": "TEdit", "Name": "First", "Left": 0, "Top": 0, "Width": 80, "Height": 22},
          {"Class": "TEdit", "Name": "Second", "Left": 0, "Top": 30, "Width": 80, "Height": 22}]})"));
    TApplication app;
    app.SetMainForm(&form);
    bool shownDuringRun = false;
    QWidget* focusDuringRun = nullptr;
    // A zero timer fires only once the loop is running, when Run has already shown the form. The
    // state is noted here for checking after Run returns, and without the Terminate call Run would
    // not return.
    QTimer::singleShot(0, [&] {
        shownDuringRun = form.isVisible();
        // The form's own focusWidget is used because it names the chosen child even when the
        // window is not the active one.
        focusDuringRun = form.focusWidget();
        app.Terminate();
    });
    app.Run();
    EXPECT_TRUE(shownDuringRun);
    // Second is neither the first edit created nor the topmost, so only ActiveControl explains the
    // focus.
    EXPECT_EQ(focusDuringRun, form.component<QWidget>("Second"));
    EXPECT_TRUE(app.Terminated());
    // Once terminated, running again returns at once.
    app.Run();
}

TEST(PrintDialog, AnswersThroughTheHookWithCopiesAndPrinter)
{
    TPrintDialog dialog;
    EXPECT_EQ(dialog.Copies(), 1);
    EXPECT_EQ(dialog.PrinterIndex(), -1);
    const struct
    {
        bool accept;
        int copies;
    } cases[] = { { true, 3 }, { false, 5 } };
    for (const auto& c : cases) {
        // The hook plays the user: it changes the dialog and its return value becomes the result
        // of Execute.
        TPrintDialog::setTestHook([&](TPrintDialog& d) {
            d.SetCopies(c.copies);
            return c.accept;
        });
        EXPECT_EQ(dialog.Execute(), c.accept);
        // The count stays even when the dialog is refused: the second case returns false and still
        // leaves 5.
        EXPECT_EQ(dialog.Copies(), c.copies);
    }
    // The last hook refers to the loop's variable, which is gone by now, so it must not stay
    // installed.
    TPrintDialog::setTestHook(nullptr);
    dialog.SetCopies(0);
    EXPECT_EQ(dialog.Copies(), 1); // at least one copy
    // A printer that is not installed is kept by name with no index.
    dialog.SetPrinterName("No Such Printer");
    EXPECT_EQ(dialog.PrinterIndex(), -1);
    EXPECT_EQ(dialog.PrinterName(), "No Such Printer");
}

} // namespace
