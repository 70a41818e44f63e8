// The print request from the main window: the preview road (not modal, the tables open exactly
// while the preview is open, the sheet of the record current at the command) and the print
// road through the main window's print dialog (copies as separate jobs, the printer kept).
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/report/PrintService.h"
#include "platform/report/TQuickRep.h"
#include "platform/ui/TBitBtn.h"
#include "platform/ui/TMenuItem.h"
#include "platform/ui/TPrintDialog.h"
#include "platform/ui/TTabbedNotebook.h"
#include "reports/PrintSheet.h"
#include "reports/PrintedReports.h"
#include "reports/TPrintMaterial.h"
#include "reports/TPrintSupplier.h"
#include "tests/app/support/AppHarness.h"
#include "tests/reports/support/PrintRecorder.h"
#include "tests/reports/support/SheetFixture.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>

namespace qel::reports::testing {
namespace {

using app::testing::AppHarness;

// True only if every table is in the state asked for. With one table open and another closed the
// answer is false for both values of open, so use tablesOpen(tables, false) for "all closed", not
// a negated call.
bool tablesOpen(const std::vector<data::TTable*>& tables, bool open)
{
    for (data::TTable* t : tables) {
        if (t->Active() != open) {
            return false;
        }
    }
    return true;
}

// Reads the global PrintMaterial at each call, so the report form must exist by then; the
// fixture's SetUp comes first.
std::vector<data::TTable*> materialTables()
{
    return { PrintMaterial->TableSales,
             PrintMaterial->TableMatSales,
             PrintMaterial->TableMaterial2,
             PrintMaterial->TableMaterial };
}

std::vector<data::TTable*> supplierTables()
{
    return { PrintSupplier->TableMaterial, PrintSupplier->TableLink, PrintSupplier->TableSupplier };
}

// Runs action inside the preview's wait, once the report's preview shows, then closes it.
// Returns whether the preview was shown.
bool whilePreviewOpen(report::TQuickRep* report,
                      const std::function<void(report::TQRPreview&)>& action,
                      const std::function<void()>& request)
{
    bool shown = false;
    // Connected before request() runs, because the signal comes during it. The connection serves
    // one showing only, so a later or nested request does not run this action again.
    QObject::connect(
        report,
        &report::TQuickRep::previewShown,
        report,
        [&] {
            shown = true;
            // The zero timer puts the action off until the event loop turns, when the preview is
            // already waiting. The lambdas hold the locals and action by reference, which works
            // because request() does not return before the preview is closed.
            QTimer::singleShot(0, report, [&] {
                report::TQRPreview* preview = report->previewWindow();
                action(*preview);
                preview->close();
            });
        },
        Qt::SingleShotConnection);
    request();
    return shown;
}

// The result is a list, so contains() on it matches a whole printed string and not a part of one.
// A page index out of range throws from at().
QStringList pageTexts(const report::TQRPreview& preview, int page)
{
    QStringList out;
    for (const QString& s : pageStrings(preview.pages().pages.at(static_cast<std::size_t>(page)))) {
        out << s;
    }
    return out;
}

class PrintRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installPrintedReports();
        // A failed assertion here ends SetUp and GoogleTest skips the test body, so the tests can
        // use f without a null check. TearDown runs all the same.
        ASSERT_TRUE(app.start()) << ::testing::PrintToString(app.messageTexts());
        f = app.form();
        // Answers in place of the user. The members are read when the dialog runs, not here, so a
        // test can set them at any time before its command. Returning false stands for Cancel and
        // leaves the dialog's values alone.
        ui::TPrintDialog::setTestHook([this](ui::TPrintDialog& dialog) {
            ++dialogRuns;
            if (!dialogAnswer) {
                return false;
            }
            dialog.SetCopies(dialogCopies);
            dialog.SetPrinterIndex(dialogPrinter);
            return true;
        });
    }
    void TearDown() override
    {
        // The hook captures this fixture and must not outlive it. The platform id is reset with
        // it, so that an id forced by one test does not decide the road taken in the next.
        ui::TPrintDialog::setTestHook({});
        setPlatformIdForTests(std::nullopt);
    }
    AppHarness app;
    app::TMainForm* f = nullptr;
    int dialogRuns = 0;
    bool dialogAnswer = true;
    int dialogCopies = 1;
    int dialogPrinter = -1;
};

TEST_F(PrintRequestTest, ReportFormsExistOnceWithTheirTablesClosed)
{
    ASSERT_NE(PrintMaterial, nullptr);
    ASSERT_NE(PrintSupplier, nullptr);
    EXPECT_TRUE(tablesOpen(materialTables(), false));
    EXPECT_TRUE(tablesOpen(supplierTables(), false));
    // The index is -1 as long as no printer was chosen; the print road test below sees it change.
    EXPECT_EQ(PrintMaterial->Report->PrinterSettings().PrinterIndex, -1);
}

// The name becomes the suffix of the test's name, and page is the notebook page to show first: 0
// for perfumes, 1 for suppliers.
struct CommandCase
{
    const char* name;
    int page;
    std::function<void(app::TMainForm*)> command;
};

class PreviewCommandTest : public PrintRequestTest, public ::testing::WithParamInterface<CommandCase>
{
};

// Each command previews the sheet of the page showing; the main window stays usable and moves
// to another record meanwhile, the preview keeps the command's record, the tables are open
// exactly while the preview is.
TEST_P(PreviewCommandTest, PreviewShowsTheCurrentRecordAndIsNotModal)
{
    const bool perfume = GetParam().page == 0;
    f->MainTabNotebook->SetPageIndex(GetParam().page);
    f->ShowMainPage(GetParam().page);
    data::TTable* keyTable = perfume ? f->TableMaterial : f->TableSupplierName;
    // Read before the command runs, since this is the record the preview has to keep.
    const std::string before = keyTable->FieldByName("Name")->AsString();
    report::TQuickRep* report = perfume ? PrintMaterial->Report : PrintSupplier->Report;
    const auto tables = perfume ? materialTables() : supplierTables();
    // Filled in inside the preview and checked after it closes. The value stays false if the
    // action never ran.
    bool openMeanwhile = false;
    std::string movedTo;
    const bool shown = whilePreviewOpen(
        report,
        [&](report::TQRPreview& preview) {
            openMeanwhile = tablesOpen(tables, true);
            EXPECT_FALSE(preview.isModal());
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            EXPECT_EQ(preview.windowTitle(), QStringLiteral("Print Preview"));
            // The main window goes on working: another record.
            data::TDataSet* list = perfume ? static_cast<data::TDataSet*>(f->qrySelect) : f->TableSupplierName;
            // RecNo counts from 0, so of seven records the last is 6. Going to the first record
            // from there, and to the last from anywhere else, changes the record wherever the list
            // stood.
            const bool atLast = list->RecNo() == list->RecordCount() - 1;
            QTest::mouseClick(atLast ? f->FirstButton : f->LastButton, Qt::LeftButton);
            movedTo = keyTable->FieldByName("Name")->AsString();
            ASSERT_GE(preview.pageCount(), 1);
            // The page still holds the old name and must not hold the new one, although the main
            // window's table has moved on.
            EXPECT_TRUE(pageTexts(preview, 0).contains(QString::fromStdString(before)));
            EXPECT_FALSE(pageTexts(preview, 0).contains(QString::fromStdString(movedTo)));
        },
        [&] { GetParam().command(f); });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(openMeanwhile);
    EXPECT_NE(movedTo, before);
    EXPECT_TRUE(tablesOpen(tables, false));
    // The preview road never asks through the print dialog, so the hook must not have run. The
    // preview window must also be gone once the command returns.
    EXPECT_EQ(dialogRuns, 0);
    EXPECT_EQ(report->previewWindow(), nullptr);
    EXPECT_TRUE(app.messages().empty()) << ::testing::PrintToString(app.messageTexts());
}

// Button and menu item are tried for both pages. The one PrintButton serves both, so what it
// prints depends on the page showing.
INSTANTIATE_TEST_SUITE_P(
    Commands,
    PreviewCommandTest,
    ::testing::Values(CommandCase { "perfume_button",
                                    0,
                                    [](app::TMainForm* f) { QTest::mouseClick(f->PrintButton, Qt::LeftButton); } },
                      CommandCase { "perfume_menu", 0, [](app::TMainForm* f) { f->MenuPrintMaterial->Click(); } },
                      CommandCase { "supplier_button",
                                    1,
                                    [](app::TMainForm* f) { QTest::mouseClick(f->PrintButton, Qt::LeftButton); } },
                      CommandCase { "supplier_menu", 1, [](app::TMainForm* f) { f->MenuPrintSupplier->Click(); } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintRequestTest, SecondRequestWhilePreviewOpenShowsTheNewRecordInTheSameWindow)
{
    const std::string first = f->TableMaterial->FieldByName("Name")->AsString();
    report::TQRPreview* firstWindow = nullptr;
    std::string second;
    bool secondShown = false;
    whilePreviewOpen(
        PrintMaterial->Report,
        [&](report::TQRPreview& preview) {
            // The address is kept to compare with the window of the second request, which must
            // reuse this one and not open another.
            firstWindow = &preview;
            EXPECT_TRUE(pageTexts(preview, 0).contains(QString::fromStdString(first)));
            QTest::mouseClick(f->LastButton, Qt::LeftButton);
            second = f->TableMaterial->FieldByName("Name")->AsString();
            EXPECT_NE(second, first);
            // Nested on purpose: the second click comes while the first request is still waiting
            // in its preview. The inner call makes its own connection, because the outer one was
            // used up when the first preview showed.
            secondShown = whilePreviewOpen(
                PrintMaterial->Report,
                [&](report::TQRPreview& again) {
                    EXPECT_EQ(&again, firstWindow);
                    EXPECT_TRUE(pageTexts(again, 0).contains(QString::fromStdString(second)));
                },
                [&] { QTest::mouseClick(f->PrintButton, Qt::LeftButton); });
        },
        [&] { QTest::mouseClick(f->PrintButton, Qt::LeftButton); });
    EXPECT_TRUE(secondShown);
    EXPECT_TRUE(tablesOpen(materialTables(), false));
}

TEST_F(PrintRequestTest, PrintRoadCancelledDialogOpensNothingAndPrintsNothing)
{
    // Only id 2 takes the preview road, so 1 leads to the print dialog.
    setPlatformIdForTests(1);
    PrintRecorder jobs;
    dialogAnswer = false;
    bool opened = false;
    // Listening for state changes also catches a table that was opened and closed again, which a
    // look at Active() afterwards would miss.
    QObject::connect(PrintMaterial->TableMaterial, &data::TDataSet::stateChanged, [&] { opened = true; });
    QTest::mouseClick(f->PrintButton, Qt::LeftButton);
    EXPECT_EQ(dialogRuns, 1);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(jobs.jobs().empty());
    EXPECT_TRUE(app.messages().empty());
}

TEST_F(PrintRequestTest, PrintRoadPrintsOneJobPerCopyOnTheChosenPrinterAndKeepsIt)
{
    setPlatformIdForTests(1);
    PrintRecorder jobs;
    dialogCopies = 3;
    dialogPrinter = 2;
    QTest::mouseClick(f->PrintButton, Qt::LeftButton);
    // Three copies go out as three jobs of one page each, not as one job with a copy count.
    ASSERT_EQ(jobs.jobs().size(), 3u);
    for (const RecordedJob& job : jobs.jobs()) {
        EXPECT_EQ(job.printerIndex, 2);
        EXPECT_EQ(job.pageCount, 1);
        ASSERT_EQ(job.pages.size(), 1u);
        EXPECT_GT(inkedPixels(job.pages[0]), 500);
    }
    // The printer from the dialog stays in the report's settings, but the copy count does not: it
    // remains 1, as each copy is a job of its own.
    EXPECT_EQ(PrintMaterial->Report->PrinterSettings().PrinterIndex, 2);
    EXPECT_EQ(PrintMaterial->Report->PrinterSettings().Copies, 1);
    EXPECT_TRUE(tablesOpen(materialTables(), false));

    // A cancelled job ends that job only; the next copies still go.
    jobs.cancelJobs(true);
    dialogCopies = 2;
    dialogPrinter = 0;
    QTest::mouseClick(f->PrintButton, Qt::LeftButton);
    // The recorder still holds the first three jobs and also records cancelled ones, so two more
    // copies make five and index 4 is the last.
    ASSERT_EQ(jobs.jobs().size(), 5u);
    EXPECT_EQ(jobs.jobs()[4].printerIndex, 0);
    EXPECT_EQ(PrintMaterial->Report->PrinterSettings().PrinterIndex, 0);
    EXPECT_TRUE(app.messages().empty()) << ::testing::PrintToString(app.messageTexts());
}

TEST_F(PrintRequestTest, PrintRoadWithoutRecordSendsNoJob)
{
    // Id 0 takes the print road just as 1 does.
    setPlatformIdForTests(0);
    PrintRecorder jobs;
    f->MainTabNotebook->SetPageIndex(1);
    f->ShowMainPage(1);
    f->TableSupplierName->SetRange({ "zzzz" }, { "zzzz" }); // an empty supplier list
    ASSERT_EQ(f->TableSupplierName->RecordCount(), 0);
    QTest::mouseClick(f->PrintButton, Qt::LeftButton);
    // The dialog comes before the lack of a record is noticed, so it still runs once, and its
    // acceptance leads to no job.
    EXPECT_EQ(dialogRuns, 1);
    EXPECT_TRUE(jobs.jobs().empty());
    EXPECT_TRUE(tablesOpen(supplierTables(), false));
}

TEST_F(PrintRequestTest, PrintServiceErrorGoesToAnErrorBox)
{
    setPlatformIdForTests(1);
    // Takes the place of the real print job and fails as the service does without a printer. The
    // exception has to be caught inside the command and turned into a message box.
    report::setPrintJobRunner([](int, const QString&, const QPageLayout&, int, const report::PagePainter&) -> bool {
        throw report::PrintServiceError("No printer is installed.");
    });
    QTest::mouseClick(f->PrintButton, Qt::LeftButton);
    // Taken out before the assertions, because a failed ASSERT returns at once and would leave the
    // throwing runner in place for later tests.
    report::setPrintJobRunner({});
    ASSERT_EQ(app.messages().size(), 1u);
    EXPECT_EQ(app.messages()[0].text, QStringLiteral("No printer is installed."));
    EXPECT_EQ(app.messages()[0].caption, QStringLiteral("Error"));
    // The error must not keep the tables open: they are closed on this way out too.
    EXPECT_TRUE(tablesOpen(materialTables(), false));
}

TEST_F(PrintRequestTest, ErrorWhileOpeningATableIsShownAndTheNextRequestWorks)
{
    namespace fs = std::filesystem;
    const fs::path table = app.catalogueDir() / "MATERIAL.DB";
    const fs::path away = app.catalogueDir() / "away.bin";
    // With the file moved away, opening the perfume table fails in the middle of the request.
    fs::rename(table, away);
    QTest::mouseClick(f->PrintButton, Qt::LeftButton);
    ASSERT_EQ(app.messages().size(), 1u) << ::testing::PrintToString(app.messageTexts());
    EXPECT_NE(app.messages()[0].text.indexOf(QStringLiteral("MATERIAL"), 0, Qt::CaseInsensitive), -1)
        << app.messages()[0].text.toStdString();
    // The tables opened before the failing one stay open until the next request.
    EXPECT_TRUE(PrintMaterial->TableSales->Active());
    // TableSales was opened before the failure and TableMaterial could not be, so the group is
    // left half open. The next request has to start from that state.
    EXPECT_FALSE(PrintMaterial->TableMaterial->Active());

    fs::rename(away, table);
    // Without this the first error would still be in the list and fail the check for no messages
    // below.
    app.clearMessages();
    const bool shown = whilePreviewOpen(
        PrintMaterial->Report,
        [](report::TQRPreview& preview) { EXPECT_EQ(preview.pageCount(), 1); },
        [&] { QTest::mouseClick(f->PrintButton, Qt::LeftButton); });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(app.messages().empty()) << ::testing::PrintToString(app.messageTexts());
    // The second request also closes the tables the first one left open.
    EXPECT_TRUE(tablesOpen(materialTables(), false));
}

TEST(PlatformTest, OnlyTheNtPlatformIdTakesThePreviewRoad)
{
    // With no id forced, the answer is the preview road; the ids tried below override that.
    EXPECT_TRUE(IsWindowsNT());
    for (unsigned id : { 0u, 1u, 3u }) {
        setPlatformIdForTests(id);
        EXPECT_FALSE(IsWindowsNT()) << id;
    }
    setPlatformIdForTests(2);
    EXPECT_TRUE(IsWindowsNT());
    // A plain TEST has no fixture to reset the forced id, so it is done here for the tests that
    // follow.
    setPlatformIdForTests(std::nullopt);
}

} // namespace
} // namespace qel::reports::testing
