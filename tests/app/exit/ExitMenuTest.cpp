// Tests of the program's entry and of File > Exit: the event loop runs only after a successful
// start-up, Exit ends it without a question, and every window is gone afterwards. In a program
// of their own, since the application object stays terminated once told to end.
#include "app/OpenCatalogue.h"
#include "app/StartUp.h"
#include "app/TLogoDialog.h"
#include "app/TMainForm.h"
#include "app/search/TSearchWindow.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TMenuItem.h"
#include "tests/app/support/AppHarness.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QTimer>

using namespace qel::app;
using namespace qel::app::testing;

namespace {

// Records whether a main window was ever shown.
class ShowWatcher : public QObject
{
public:
    ShowWatcher() { qApp->installEventFilter(this); }
    ~ShowWatcher() override { qApp->removeEventFilter(this); }
    bool mainWindowShown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<TMainForm*>(watched)) {
            mainWindowShown = true;
        }
        return false;
    }
};

// Clicks Exit once the main window shows (the start-up's repaints may run timers early).
void exitWhenShown(bool& splashHidden)
{
    QTimer::singleShot(10, [&splashHidden] {
        if (!MainForm || !MainForm->Visible()) {
            exitWhenShown(splashHidden);
            return;
        }
        splashHidden = LogoDialog && !LogoDialog->Visible();
        MainForm->ExitMenu->Click();
    });
}

} // namespace

TEST(EntryTest, FailedStartUpSkipsTheEventLoopAndReleasesTheWindows)
{
    HarnessOptions o;
    o.sessionPassword = "wrong1";
    AppHarness app(o);
    ensureApplication();
    ShowWatcher watcher;
    RunApplication();
    EXPECT_FALSE(watcher.mainWindowShown);
    EXPECT_EQ(app.messageTexts(), std::vector<std::string> { DatabaseNotFoundMessage });
    EXPECT_EQ(MainForm, nullptr);
    EXPECT_EQ(LogoDialog, nullptr);
    EXPECT_EQ(SearchWindow, nullptr);
    EXPECT_FALSE(qel::ui::Application.Terminated());
}

TEST(EntryTest, ExitEndsTheEventLoopAtOnce)
{
    AppHarness app;
    ShowWatcher watcher;
    bool splashHidden = false;
    exitWhenShown(splashHidden);
    RunApplication();
    EXPECT_TRUE(watcher.mainWindowShown);
    EXPECT_TRUE(splashHidden);
    EXPECT_TRUE(qel::ui::Application.Terminated());
    EXPECT_EQ(qel::ui::Application.Title(), "QelDemo");
    // Message boxes and windows without a font of their own take the program's font.
    EXPECT_EQ(QFontInfo(QApplication::font()).family().toStdString(), "Liberation Sans");
    EXPECT_TRUE(app.messages().empty());
    EXPECT_EQ(MainForm, nullptr);
}
