// The sheets printed on a real CUPS scheduler with PDF printers (tests/print/cups-session.sh):
// TQuickRep::Print sends one job on the report's printer carrying every page of the sheet, and
// the print road of a request sends one job per copy on the printer the dialog chose.
#include "platform/report/PrintService.h"
#include "tests/print/support/CupsSession.h"
#include "tests/reports/support/SheetFixture.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace qel::reports::testing {
namespace {

using namespace qel::report::printtest;

// Returns the text of a PDF, which pdftotext writes to standard output because of the dash. A run
// that does not finish within 30 seconds is recorded with EXPECT, as ASSERT cannot be used in a
// function that returns a value.
QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { path, QStringLiteral("-") });
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Finds the page count in pdfinfo's output. Without a Pages line it returns -1, which cannot equal
// the expected count of two or more.
int pdfPages(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), { path });
    EXPECT_TRUE(p.waitForFinished(30000));
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Pages:"))) {
            // Skips the six characters of "Pages:" and trims the padding, so "Pages:    3" gives
            // 3.
            return line.mid(6).trimmed().toInt();
        }
    }
    return -1;
}

class SheetCupsTest : public ::testing::Test
{
protected:
    // A skip in SetUp also keeps the test body from running, so a machine without a usable CUPS
    // session reports a skip with its reason and not a failure.
    void SetUp() override
    {
        const CupsSession& session = cupsSession();
        if (!session.available) {
            GTEST_SKIP() << session.unavailableReason.toStdString();
        }
    }
};

TEST_F(SheetCupsTest, PrintSendsOneJobWithEveryPageOnTheReportsPrinter)
{
    data::testing::CatalogueData d = data::testing::smallCatalogue();
    std::string text;
    // Numbered words from lit0 to lit1499. The last one is looked for in the printed text, which
    // shows that the end of the long text reached the printer.
    for (int i = 0; i < 1500; ++i) {
        text += (i ? " lit" : "lit") + std::to_string(i);
    }
    d.perfumes[0].literature = text;
    SheetFixture f(d);
    TPrintMaterial& m = f.material();
    // The report is driven directly here and not through perfumeSheet, so the test opens the
    // tables and sets the range itself.
    for (data::TTable* t : { m.TableSales, m.TableMatSales, m.TableMaterial2, m.TableMaterial }) {
        t->Open();
    }
    // Equal bounds leave only the record with key 1.
    m.TableMaterial->SetRange({ "1" }, { "1" });
    // Laid out once before printing to get the page count that each printed PDF must match.
    const int pages = static_cast<int>(m.Report->Prepare().pages.size());
    ASSERT_GE(pages, 2);

    const QStringList printers = report::reportPrinterNames();
    const int chosen = static_cast<int>(printers.indexOf(QStringLiteral("QelPdfA")));
    // indexOf gives -1 for a queue that is not listed, and -1 is the value the second case uses
    // for the default printer, so the test must stop here.
    ASSERT_GE(chosen, 0) << printers.join(QLatin1Char(',')).toStdString();
    struct Case
    {
        int printerIndex;
        QString queue;
    };
    // The same sheet goes first to a printer chosen by index and then, with index -1, to the
    // session's default one.
    for (const Case& c : { Case { chosen, QStringLiteral("QelPdfA") }, Case { -1, cupsSession().defaultPrinter } }) {
        // Taken before printing, so that jobsAfter returns only the jobs this call sent.
        const int before = lastJobId();
        m.Report->PrinterSettings().PrinterIndex = c.printerIndex;
        m.Report->Print();
        const std::vector<JobRecord> jobs = jobsAfter(before);
        ASSERT_EQ(jobs.size(), 1u) << c.queue.toStdString();
        // Waits for the job to end before its document is read.
        const JobRecord job = waitForJobEnd(jobs[0].id);
        EXPECT_EQ(job.printer, c.queue);
        EXPECT_EQ(job.name, QStringLiteral("Perfume"));
        const QString document = spooledDocumentPath(job.id);
        EXPECT_EQ(pdfPages(document), pages);
        const QString printed = pdfText(document);
        // Texts from the header, the body and the footer. The highest page number and the last
        // firm show that the final page was printed too.
        for (const QString& expected : { QStringLiteral("Zephyr Blanc"),
                                         QStringLiteral("QP-00001"),
                                         QStringLiteral("LITERATURE"),
                                         QStringLiteral("lit1499"),
                                         QStringLiteral("Page %1").arg(pages),
                                         QStringLiteral("abe Essences") }) {
            EXPECT_TRUE(printed.contains(expected)) << expected.toStdString();
        }
    }

    // A key without a record sends no job.
    const int before = lastJobId();
    // The printer index is still -1 from the last case, so a job sent by mistake would go to the
    // default printer.
    m.TableMaterial->SetRange({ "999" }, { "999" });
    m.Report->Print();
    EXPECT_TRUE(jobsAfter(before).empty());
}

} // namespace
} // namespace qel::reports::testing
