// Printing through a real CUPS scheduler with PDF printers (tests/print/cups-session.sh):
// one job of one copy per call, cancelling from the progress window, the job's document, the
// printer choice, and the errors of the printing service.
#include "platform/report/print/PrintJob.h"
#include "tests/print/support/CupsSession.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cups/cups.h>

#include <gtest/gtest.h>

#include <memory>

using namespace qel::report;
using namespace qel::report::printtest;

namespace {

// One QApplication for the run, made after CUPS_SERVER points at the session's scheduler, and a
// temporary folder of its own, so that the print layer's temporary files can be counted.
class PrintEnvironment : public ::testing::Environment
{
public:
    // The order matters: each variable is set before the QApplication is built, because Qt picks
    // its platform plugin in that constructor and later changes would have no effect on it.
    void SetUp() override
    {
        cupsSession();
        m_temp = std::make_unique<QTemporaryDir>();
        // QDir::tempPath() reads TMPDIR on Unix, so from here on printTempFiles looks in this new
        // folder and files left by earlier runs are not counted.
        qputenv("TMPDIR", m_temp->path().toLocal8Bit());
        // CUPS lets LPDEST and PRINTER override the scheduler's default queue. A value from the
        // developer's shell would change where index -1 prints.
        qunsetenv("PRINTER");
        qunsetenv("LPDEST");
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps a reference to argc and the argv pointer for its whole life, so they
        // are static rather than locals of SetUp.
        static int argc = 1;
        static char name[] = "qel-print-tests";
        static char* argv[] = { name, nullptr };
        m_app = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override
    {
        // The application is destroyed while its temporary folder still exists; the folder goes
        // last.
        m_app.reset();
        m_temp.reset();
    }

private:
    std::unique_ptr<QTemporaryDir> m_temp;
    std::unique_ptr<QApplication> m_app;
};

// Registered during static initialisation, before the tests run. GoogleTest takes ownership and
// deletes the object, and the variable exists only to make the call happen.
[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new PrintEnvironment);

// Names of the print layer's files still in the temporary folder; the fixture's TearDown expects
// none after each test.
QStringList printTempFiles()
{
    return QDir(QDir::tempPath()).entryList({ QStringLiteral("qel-print-*") }, QDir::Files);
}

QPageLayout a4Portrait()
{
    return QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

// Paints "<text> page N" on each page, at the top left of the paint area.
std::function<void(QPainter&, int)> textPages(const QString& text, int* painted = nullptr)
{
    // The text is copied because the returned function outlives the parameter. The counter is only
    // pointed to, so it has to live until the job has returned.
    return [text, painted](QPainter& painter, int page) {
        // Dots per inch over 25.4 mm per inch. At 1200 dpi this is about 47.24, so the 5 mm font
        // becomes 236 pixels and the baseline starts 5 mm from the left and 20 mm down, whatever
        // the resolution.
        const double dotsPerMm = painter.device()->logicalDpiX() / 25.4;
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(static_cast<int>(5 * dotsPerMm));
        painter.setFont(font);
        painter.drawText(QPointF(5 * dotsPerMm, 20 * dotsPerMm), QStringLiteral("%1 page %2").arg(text).arg(page + 1));
        if (painted != nullptr) {
            ++*painted;
        }
    };
}

// The progress window on screen, or null.
QWidget* progressWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // A window that is hidden but not yet deleted does not count, so a null result means that
        // nothing is on screen.
        if (widget->isVisible() && widget->windowTitle() == QLatin1String("Printing progress")) {
            return widget;
        }
    }
    return nullptr;
}

// Matches the label exactly and returns null when there is no such button. The window itself must
// not be null.
QPushButton* cancelButton(QWidget* window)
{
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == QLatin1String("Cancel")) {
            return button;
        }
    }
    return nullptr;
}

// Clicks the progress window's Cancel button with the mouse as soon as events are handled.
void clickCancelSoon()
{
    // A zero timer fires when events are next processed, so the click comes after the paint
    // callback that queued it has returned. The ASSERT macros leave only this lambda, but still
    // mark the test as failed.
    QTimer::singleShot(0, [] {
        QWidget* window = progressWindow();
        ASSERT_NE(window, nullptr);
        QPushButton* button = cancelButton(window);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    });
}

QString pdfText(const QString& path)
{
    QProcess pdftotext;
    // The final "-" makes pdftotext write to standard output, which is read back below.
    pdftotext.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), path, QStringLiteral("-") });
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0) {
        // A failure is recorded without stopping the test; the caller still gets whatever text was
        // produced.
        ADD_FAILURE() << "pdftotext failed on " << path.toStdString() << ": "
                      << pdftotext.readAllStandardError().toStdString();
    }
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// The exit code is not checked: if the tool fails to run, the text is empty and the caller's
// pattern checks fail.
QString pdfInfo(const QString& path)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), { path });
    pdfinfo.waitForFinished(30000);
    return QString::fromUtf8(pdfinfo.readAllStandardOutput());
}

// Tells a job refused before any painting from one refused after its document was made.
struct ServiceErrorResult
{
    QString message; // empty when the job raised no PrintServiceError
    bool painted = false;
};

// Runs a one-page job on the printer index, expecting the printing service to refuse it.
ServiceErrorResult serviceErrorOf(int index)
{
    ServiceErrorResult result;
    // Only PrintServiceError is caught; another exception reaches GoogleTest and fails the test.
    try {
        runPrintJob(index, QStringLiteral("Refused"), a4Portrait(), 1, [&](QPainter&, int) { result.painted = true; });
    } catch (const PrintServiceError& error) {
        result.message = QString::fromUtf8(error.what());
    }
    return result;
}

// Position in the current printer list, or -1 for an unknown name, which is also the value that
// runPrintJob takes as the default printer.
int indexOf(const QString& printer)
{
    return static_cast<int>(printerNames().indexOf(printer));
}

// The tests share one scheduler, so each one notes the last job id before it prints and looks only
// at jobs with later ids. After each test the fixture also checks that no temporary file was left,
// whether the job was sent, cancelled or failed.
class PrintJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, though GoogleTest still calls
        // TearDown.
        if (!cupsSession().available) {
            GTEST_SKIP() << "no CUPS scheduler: " << cupsSession().unavailableReason.toStdString();
        }
        ASSERT_EQ(cupsSession().printers.size(), 2);
        m_before = lastJobId();
    }
    void TearDown() override
    {
        EXPECT_TRUE(printTempFiles().isEmpty()) << printTempFiles().join(QLatin1Char(' ')).toStdString();
    }

    // The jobs this test made, each after it ended.
    std::vector<JobRecord> finishedJobs() const
    {
        std::vector<JobRecord> jobs = jobsAfter(m_before);
        for (JobRecord& job : jobs) {
            // Replaces the record taken at listing time with the one from the job's end, so that
            // the tests compare final states.
            job = waitForJobEnd(job.id);
        }
        return jobs;
    }

    // Id of the newest job before the test began; the test's own jobs come after it.
    int m_before = 0;
};

TEST_F(PrintJobTest, PrinterListIsTheSchedulersQueues)
{
    QStringList names = printerNames();
    // Only the set of queues is compared, not the order printerNames gives; the session's list has
    // to be sorted too.
    names.sort();
    EXPECT_EQ(names, cupsSession().printers);
}

TEST_F(PrintJobTest, ThreeCallsMakeThreeJobsOfOneCopyEach)
{
    const QString printer = QStringLiteral("QelPdfA");
    const int index = indexOf(printer);
    // With -1 the jobs would go to the default printer instead, and the checks below would fail
    // for a less obvious reason.
    ASSERT_GE(index, 0);
    for (int copy = 0; copy < 3; ++copy) {
        EXPECT_TRUE(runPrintJob(index,
                                QStringLiteral("Perfume three copies"),
                                a4Portrait(),
                                2,
                                textPages(QStringLiteral("Copy %1").arg(copy + 1))));
    }
    const std::vector<JobRecord> jobs = finishedJobs();
    ASSERT_EQ(jobs.size(), 3u);
    for (const JobRecord& job : jobs) {
        EXPECT_EQ(job.printer, printer);
        EXPECT_EQ(job.name, QStringLiteral("Perfume three copies"));
        EXPECT_EQ(job.copies, 1);
        EXPECT_EQ(job.format, QStringLiteral("application/pdf"));
        EXPECT_EQ(job.state, IPP_JSTATE_COMPLETED) << "job " << job.id;
    }
    // Each job carried its own copy, painted anew.
    for (int copy = 0; copy < 3; ++copy) {
        // Job i must hold the text of call i: the first "Copy 1 page 2", the third "Copy 3 page
        // 2". Sending the first document again would fail here.
        EXPECT_TRUE(
            pdfText(spooledDocumentPath(jobs[copy].id)).contains(QStringLiteral("Copy %1 page 2").arg(copy + 1)));
    }
}

TEST_F(PrintJobTest, ProgressWindowShowsThePageBeingPrinted)
{
    QStringList seen;
    bool cancelOffered = false;
    const bool sent = runPrintJob(-1, QStringLiteral("Progress"), a4Portrait(), 3, [&](QPainter&, int) {
        QWidget* window = progressWindow();
        if (window == nullptr) {
            // Recorded as text instead of asserted, so the comparison after the job shows on which
            // page the window was missing.
            seen << QStringLiteral("no window");
            return;
        }
        QPushButton* button = cancelButton(window);
        // Overwritten on each page, so after the job it holds what the last page with a window
        // showed.
        cancelOffered = button != nullptr && button->isEnabled() && button->isVisible();
        QStringList texts;
        for (QLabel* label : window->findChildren<QLabel*>()) {
            if (label->text().startsWith(QLatin1String("Printing page"))) {
                texts << label->text();
            }
        }
        // Two matching labels would give one joined entry and none an empty one; both differ from
        // the expected list.
        seen << texts.join(QLatin1Char('|'));
    });
    EXPECT_TRUE(sent);
    EXPECT_TRUE(cancelOffered);
    // The callback's page index starts at 0, while the window counts from 1.
    EXPECT_EQ(seen, QStringList({ "Printing page 1 of 3", "Printing page 2 of 3", "Printing page 3 of 3" }));
    EXPECT_EQ(progressWindow(), nullptr);
    EXPECT_EQ(finishedJobs().size(), 1u);
}

TEST_F(PrintJobTest, CancelledJobReachesNoPrinterAndTheOtherCopiesPrint)
{
    const int index = indexOf(QStringLiteral("QelPdfA"));
    const int pages = 4;
    std::vector<bool> results;
    int paintedInCancelled = 0;
    for (int copy = 0; copy < 3; ++copy) {
        int painted = 0;
        const auto paint = textPages(QStringLiteral("Cancel copy %1").arg(copy + 1), &painted);
        results.push_back(runPrintJob(
            index, QStringLiteral("Cancel test"), a4Portrait(), pages, [&, copy](QPainter& painter, int page) {
                paint(painter, page);
                // Only the second of the three calls is cancelled, with the click queued while its
                // first page is being painted.
                if (copy == 1 && page == 0) {
                    clickCancelSoon();
                }
            }));
        if (copy == 1) {
            paintedInCancelled = painted;
        }
    }
    EXPECT_EQ(results, std::vector<bool>({ true, false, true }));
    // The first page is always counted, since it is painted before the click is queued. How many
    // follow depends on when events are handled, so 1 to 3 of the 4 pages are accepted.
    EXPECT_GE(paintedInCancelled, 1);
    EXPECT_LT(paintedInCancelled, pages) << "the job went on painting after Cancel";
    const std::vector<JobRecord> jobs = finishedJobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_TRUE(pdfText(spooledDocumentPath(jobs[0].id)).contains(QStringLiteral("Cancel copy 1 page 4")));
    // Three calls leave two jobs, so the second job is copy 3.
    EXPECT_TRUE(pdfText(spooledDocumentPath(jobs[1].id)).contains(QStringLiteral("Cancel copy 3 page 4")));
    for (const JobRecord& job : jobs) {
        EXPECT_EQ(job.state, IPP_JSTATE_COMPLETED);
        EXPECT_FALSE(pdfText(spooledDocumentPath(job.id)).contains(QStringLiteral("Cancel copy 2")));
    }
}

TEST_F(PrintJobTest, CancelDuringTheLastPageStillCancels)
{
    const bool sent = runPrintJob(-1, QStringLiteral("Late cancel"), a4Portrait(), 2, [](QPainter&, int page) {
        // Index 1 is the last of two pages, so the click is handled only after all painting is
        // done. The test passes only if runPrintJob handles events once more before it sends the
        // document.
        if (page == 1) {
            clickCancelSoon();
        }
    });
    EXPECT_FALSE(sent);
    EXPECT_TRUE(jobsAfter(m_before).empty());
}

TEST_F(PrintJobTest, DocumentHoldsTheSheetTextOnTheGivenPage)
{
    // Differs from the A4 portrait of the other tests in size, orientation and margins, so a fixed
    // page format would show up.
    const QPageLayout a5Landscape(
        QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    ASSERT_TRUE(runPrintJob(-1, QStringLiteral("Sheet text"), a5Landscape, 2, textPages(QStringLiteral("Eau de Qel"))));
    const std::vector<JobRecord> jobs = finishedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    const QString document = spooledDocumentPath(jobs[0].id);
    QFile file(document);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << document.toStdString();
    EXPECT_TRUE(file.read(5) == "%PDF-");
    const QString text = pdfText(document);
    EXPECT_TRUE(text.contains(QStringLiteral("Eau de Qel page 1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Eau de Qel page 2"))) << text.toStdString();
    // pdfinfo gives sizes in points of 1/72 inch: 210 mm is 595.28 and 148 mm is 419.53. The
    // pattern below therefore allows decimals, and 419 or 420 for the height.
    const QString info = pdfInfo(document);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
    // A5 landscape: 210 x 148 mm.
    EXPECT_TRUE(
        info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 4(19|20)(\\.\\d+)? pts"))))
        << info.toStdString();
}

TEST_F(PrintJobTest, IndexChoosesThePrinterAndMinusOneTheDefault)
{
    struct Case
    {
        int index;
        QString expected;
    };
    const std::vector<Case> cases = { { -1, cupsSession().defaultPrinter },
                                      { indexOf(QStringLiteral("QelPdfA")), QStringLiteral("QelPdfA") },
                                      { indexOf(QStringLiteral("QelPdfB")), QStringLiteral("QelPdfB") } };
    // The default is the second queue, so index -1 falling back to QelPdfA would be noticed.
    ASSERT_EQ(cupsSession().defaultPrinter, QStringLiteral("QelPdfB"));
    for (const Case& c : cases) {
        const QString title = QStringLiteral("Printer choice %1").arg(c.index);
        ASSERT_TRUE(runPrintJob(c.index, title, a4Portrait(), 1, textPages(title)));
    }
    const std::vector<JobRecord> jobs = finishedJobs();
    ASSERT_EQ(jobs.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        // Jobs are matched to cases by position, which relies on the records being in printing
        // order.
        EXPECT_EQ(jobs[i].printer, cases[i].expected) << "printer index " << cases[i].index;
        EXPECT_EQ(jobs[i].state, IPP_JSTATE_COMPLETED);
    }
}

TEST_F(PrintJobTest, IndexOutOfRangeIsAServiceErrorAndPrintsNothing)
{
    const int count = static_cast<int>(printerNames().size());
    // Valid indexes run from 0 to count - 1, so with two printers this tries 2, 7 and -2; -1 is
    // left out because it means the default.
    for (int index : { count, count + 5, -2 }) {
        const ServiceErrorResult result = serviceErrorOf(index);
        EXPECT_TRUE(result.message.contains(QStringLiteral("Printer %1 does not exist").arg(index)))
            << "printer index " << index << ": " << result.message.toStdString();
        EXPECT_FALSE(result.painted);
    }
    EXPECT_TRUE(jobsAfter(m_before).empty());
}

// Runs a CUPS command-line tool (lpadmin, cupsreject, ...) on the session's scheduler.
int runCupsTool(const QString& tool, const QStringList& arguments)
{
    const QString path
        = QStandardPaths::findExecutable(tool, { QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin") });
    // Returns -1 when the tool is not found; callers compare with 0, so that counts as a failure.
    return path.isEmpty() ? -1 : QProcess::execute(path, arguments);
}

TEST_F(PrintJobTest, PrinterRefusingJobsIsAServiceErrorWithTheSchedulersText)
{
    const QString printer = QStringLiteral("QelPdfA");
    ASSERT_EQ(runCupsTool(QStringLiteral("cupsreject"), { printer }), 0);
    // The destructor makes the queue accept jobs again however the test ends; otherwise later
    // tests printing on QelPdfA would fail.
    struct AcceptAgain
    {
        QString printer;
        ~AcceptAgain() { runCupsTool(QStringLiteral("cupsaccept"), { printer }); }
    } acceptAgain { printer };
    const ServiceErrorResult result = serviceErrorOf(indexOf(printer));
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("Printing \"Refused\" on QelPdfA failed: ")))
        << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(QStringLiteral("not accepting jobs"))) << result.message.toStdString();
    EXPECT_TRUE(result.painted); // the document was complete when the printer refused it
    EXPECT_TRUE(jobsAfter(m_before).empty());
}

TEST_F(PrintJobTest, NoPagesSendsNoJob)
{
    // A job without pages returns false, as a cancelled one does, and raises no error.
    EXPECT_FALSE(runPrintJob(-1, QStringLiteral("Empty"), a4Portrait(), 0, textPages(QStringLiteral("Empty"))));
    EXPECT_TRUE(jobsAfter(m_before).empty());
}

TEST_F(PrintJobTest, ErrorWhilePaintingSendsNothingAndRemovesTheFile)
{
    EXPECT_THROW(runPrintJob(-1,
                             QStringLiteral("Broken"),
                             a4Portrait(),
                             3,
                             [](QPainter&, int page) {
                                 // Throws on the second of three pages, when one page is already
                                 // painted. That the unfinished file is gone is checked in
                                 // TearDown.
                                 if (page == 1) {
                                     throw std::runtime_error("layout failed");
                                 }
                             }),
                 std::runtime_error);
    EXPECT_EQ(progressWindow(), nullptr);
    EXPECT_TRUE(jobsAfter(m_before).empty());
}

// Without a scheduler behind CUPS_SERVER every entry gives the service's error, at once.
TEST(PrintWithoutScheduler, GivesThePrintServiceError)
{
    // An empty folder, so no scheduler listens on the socket path built from it.
    QTemporaryDir nowhere;
    const QByteArray saved = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", nowhere.filePath(QStringLiteral("cups.sock")).toLocal8Bit());
    // Passing null makes the CUPS library drop the server name it holds and read CUPS_SERVER
    // again; setting the variable alone might not be noticed.
    cupsSetServer(nullptr);
    // Default, first and a high index must all give the same error, so the missing service is
    // reported ahead of an index that does not exist.
    for (int index : { -1, 0, 3 }) {
        const ServiceErrorResult result = serviceErrorOf(index);
        EXPECT_TRUE(result.message.startsWith(QStringLiteral("The printing service (%1) is not available: ")
                                                  .arg(nowhere.filePath(QStringLiteral("cups.sock")))))
            << "printer index " << index << ": " << result.message.toStdString();
        EXPECT_FALSE(result.painted);
        // This test does not use the fixture, so it checks for leftover files itself.
        EXPECT_TRUE(printTempFiles().isEmpty());
    }
    // Listing the printers gives an empty list here instead of raising the error.
    EXPECT_TRUE(printerNames().isEmpty());
    // Restores the session's scheduler for the tests that run after this one. The checks above are
    // all EXPECT, so a failed one does not skip this step.
    qputenv("CUPS_SERVER", saved);
    cupsSetServer(nullptr);
}

} // namespace
