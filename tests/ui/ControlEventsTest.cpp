// When controls raise their events: the notebook's click event on user actions only (after
// the page changed), the edit's change event on real changes only, buttons with Default,
// Cancel and ModalResult, and modal showing.
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TBitBtn.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TMemo.h"
#include "platform/ui/TModalResult.h"
#include "platform/ui/TTabPage.h"
#include "platform/ui/TTabbedNotebook.h"
#include "tests/ui/support/ProbeForm.h"
#include "tests/ui/support/TestApplication.h"

#include <QApplication>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace qel::ui;
using qel::ui::uitest::ProbeForm;

namespace {

const char* const notebookLayout = R"({"Class": "TProbeForm", "Name": "Probe", "ClientWidth": 400, "ClientHeight": 300,
  "Components": [
    {"Class": "TEdit", "Name": "SearchField", "Left": 8, "Top": 4, "Width": 100, "Height": 22, "OnChange": "EditChange"},
    {"Class": "TTabbedNotebook", "Name": "Pages", "Left": 0, "Top": 30, "Width": 400, "Height": 270, "TabsPerRow": 5,
     "OnClick": "PagesClick",
     "Components": [
       {"Class": "TTabPage", "Caption": "&Perfumes"},
       {"Class": "TTabPage", "Caption": "S&uppliers"},
       {"Class": "TTabPage", "Caption": "Details"}
     ]}
  ]})";

class ControlEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = std::make_unique<ProbeForm>(uitest::writeLayout(dir, "nb.json", notebookLayout));
        pages = form->component<TTabbedNotebook>("Pages");
        // Each click event also notes the page that shows while it runs.
        pages->OnClick = [this](QObject*) { clicks.push_back(pages->PageIndex()); };
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    QPoint tabCentre(int index) const { return pages->tabBar()->tabRect(index).center(); }

    QTemporaryDir dir;
    std::unique_ptr<ProbeForm> form;
    TTabbedNotebook* pages = nullptr;
    std::vector<int> clicks;
};

TEST_F(ControlEvents, NotebookClickRunsAfterTheUserChangedThePage)
{
    EXPECT_EQ(pages->PageIndex(), 0);
    // A click on another tab: the page has changed when the event runs.
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, tabCentre(1));
    EXPECT_EQ(pages->PageIndex(), 1);
    EXPECT_EQ(clicks, std::vector<int>({ 1 }));
    EXPECT_TRUE(pages->Page(1)->isVisible());
    EXPECT_FALSE(pages->Page(0)->isVisible());
    // A click on the tab already showing raises it too.
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, tabCentre(1));
    EXPECT_EQ(clicks, std::vector<int>({ 1, 1 }));
    // A right click is not a click of the notebook.
    QTest::mouseClick(pages->tabBar(), Qt::RightButton, {}, tabCentre(0));
    EXPECT_EQ(clicks, std::vector<int>({ 1, 1 }));
}

TEST_F(ControlEvents, NotebookArrowKeysAndAcceleratorsAreUserActions)
{
    pages->tabBar()->setFocus();
    QTest::keyClick(pages->tabBar(), Qt::Key_Right);
    EXPECT_EQ(pages->PageIndex(), 1);
    QTest::keyClick(pages->tabBar(), Qt::Key_Right);
    EXPECT_EQ(pages->PageIndex(), 2);
    QTest::keyClick(pages->tabBar(), Qt::Key_Left);
    EXPECT_EQ(clicks, std::vector<int>({ 1, 2, 1 }));
    // Alt+P, the accelerator of "&Perfumes", from another control of the form.
    form->component<QWidget>("SearchField")->setFocus();
    QTest::keyClick(form->component<QWidget>("SearchField"), Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(pages->PageIndex(), 0);
    EXPECT_EQ(clicks, std::vector<int>({ 1, 2, 1, 0 }));
    // The accelerator of the page already showing still counts as working the notebook.
    QTest::keyClick(form->component<QWidget>("SearchField"), Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(clicks, std::vector<int>({ 1, 2, 1, 0, 0 }));
}

TEST_F(ControlEvents, PageIndexFromCodeRaisesNothing)
{
    pages->SetPageIndex(2);
    EXPECT_EQ(pages->PageIndex(), 2);
    EXPECT_TRUE(pages->Page(2)->isVisible());
    pages->SetPageIndex(2);
    pages->SetPageIndex(0);
    pages->SetPageIndex(7); // no such page: nothing changes
    EXPECT_EQ(pages->PageIndex(), 0);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ControlEvents, EditChangeOnlyOnRealChanges)
{
    auto* edit = form->component<TEdit>("SearchField");
    edit->SetText(""); // already empty: nothing
    edit->SetText("ab"); // a change by code
    edit->SetText("ab"); // the same text: nothing
    edit->setFocus();
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_C); // typing
    QTest::keyClick(edit, Qt::Key_Backspace); // deleting
    edit->selectAll();
    QTest::keyClicks(edit, "ab"); // typing over a selection with the same text ends where it began
    EXPECT_EQ(edit->Text(), "ab");
    edit->SetText("");
    // Set by code, typed, deleted, typed over the selection (two changes), emptied by code.
    EXPECT_EQ(form->events, QStringList(6, "EditChange:SearchField"));
}

TEST_F(ControlEvents, ChangeHandlerErrorsReachCodeButNotQt)
{
    auto* edit = form->component<TEdit>("SearchField");
    edit->OnChange = [](QObject*) { throw std::runtime_error("filter failed"); };
    // From code: the caller gets the exception.
    EXPECT_THROW(edit->SetText("x"), std::runtime_error);
    EXPECT_EQ(edit->Text(), "x");
    // From the user: the default error box shows it (pre-answered here) and typing goes on.
    QStringList boxes;
    MessageBoxes::setTestHook([&](const MessageBoxes::Record& r) {
        boxes << r.text;
        return mrOk;
    });
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Y);
    MessageBoxes::clearTestHook();
    EXPECT_EQ(edit->Text(), "xy");
    EXPECT_EQ(boxes, QStringList { "filter failed" });
}

TEST(MemoEvents, ChangeFromCodeAndFromTheUser)
{
    QTemporaryDir dir;
    ProbeForm form(uitest::writeLayout(dir, "memo.json", R"({"Class": "TProbeForm", "Name": "M", "Components": [
        {"Class": "TMemo", "Name": "Notes", "Left": 0, "Top": 0, "Width": 200, "Height": 60, "OnChange": "EditChange"}]})"));
    auto* memo = form.component<TMemo>("Notes");
    memo->SetLines({ "a", "b" });
    memo->SetLines({ "a", "b" }); // the same text: nothing
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_C);
    EXPECT_EQ(form.events, QStringList(2, "EditChange:Notes"));
    memo->OnChange = [](QObject*) { throw std::runtime_error("no"); };
    EXPECT_THROW(memo->SetText("x"), std::runtime_error);
}

const char* const dialogLayout = R"({"Class": "TProbeForm", "Name": "Dialog", "BorderStyle": "bsDialog",
  "ClientWidth": 300, "ClientHeight": 100, "Position": "poScreenCenter",
  "Components": [
    {"Class": "TEdit", "Name": "txtPerfume", "Left": 8, "Top": 8, "Width": 200, "Height": 22, "TabOrder": 0},
    {"Class": "TBitBtn", "Name": "SearchButton", "Left": 8, "Top": 60, "Width": 75, "Height": 25, "Caption": "&Select",
     "Default": true, "ModalResult": "mrOk", "OnClick": "ButtonClick"},
    {"Class": "TBitBtn", "Name": "ClearButton", "Left": 100, "Top": 60, "Width": 75, "Height": 25, "Caption": "C&lear",
     "OnClick": "ButtonClick"},
    {"Class": "TBitBtn", "Name": "CloseButton", "Left": 200, "Top": 60, "Width": 75, "Height": 25, "Caption": "&Close",
     "Cancel": true, "ModalResult": "mrCancel", "OnClick": "ButtonClick"},
    {"Class": "TBitBtn", "Name": "OKButton", "Left": 200, "Top": 30, "Width": 75, "Height": 25, "Kind": "bkOK",
     "Visible": false}
  ]})";

TEST(ModalForms, ButtonsCloseWithTheirModalResult)
{
    QTemporaryDir dir;
    ProbeForm form(uitest::writeLayout(dir, "dialog.json", dialogLayout));
    auto* ok = form.component<TBitBtn>("OKButton");
    EXPECT_EQ(ok->Caption(), "OK");
    EXPECT_EQ(ok->ModalResult(), mrOk);
    EXPECT_TRUE(ok->Default());
    EXPECT_FALSE(ok->icon().isNull());

    const struct
    {
        const char* action;
        int result;
        QStringList events;
    } cases[] = {
        // Enter in an edit presses the default button.
        { "enter", mrOk, { "ButtonClick:SearchButton" } },
        { "escape", mrCancel, { "ButtonClick:CloseButton" } },
        // A button without a modal result leaves the dialog open; the close box gives mrCancel.
        { "clear-then-close", mrCancel, { "ButtonClick:ClearButton" } },
        // A button's accelerator presses it.
        { "accelerator", mrOk, { "ButtonClick:ClearButton", "ButtonClick:SearchButton" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        form.events.clear();
        const std::string action = c.action;
        QTimer::singleShot(0, [&] {
            QWidget* edit = form.component<QWidget>("txtPerfume");
            edit->setFocus();
            if (action == "enter") {
                QTest::keyClick(edit, Qt::Key_Return);
            } else if (action == "escape") {
                QTest::keyClick(edit, Qt::Key_Escape);
            } else if (action == "accelerator") {
                QTest::keyClick(edit, Qt::Key_L, Qt::AltModifier);
                QTest::keyClick(edit, Qt::Key_S, Qt::AltModifier);
            } else {
                QTest::mouseClick(form.component<TBitBtn>("ClearButton"), Qt::LeftButton);
                EXPECT_TRUE(form.isVisible());
                form.Close();
            }
        });
        EXPECT_EQ(form.ShowModal(), c.result);
        // Centred on the screen by its outer size.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_EQ(form.Left(), screen.left() + (screen.width() - form.Width()) / 2);
        EXPECT_EQ(form.Top(), screen.top() + (screen.height() - form.Height()) / 2);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.events, c.events);
    }
}

} // namespace
