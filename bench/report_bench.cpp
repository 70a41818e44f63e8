// report_bench: how quickly the printed sheets come up and go out, on a large catalogue.
// Writes a synthetic catalogue (100,000 perfumes by default: firm 1 holds at least 5,000 links)
// with its indexes into a temporary folder, connects the catalogue database "QEL" to it as the
// program does and loads the two report forms (offscreen).
// For the supplier sheet of firm 1 and the perfume sheet of the perfume with the longest
// literature it times, over REPETITIONS runs each (median and spread):
//   (a) from the request (tables opened, range set) to the preview's first page painted;
//   (b) the layout of all pages;
//   (c) rendering all pages into a PDF at 600 dpi;
//   (peer) the same lines as a QTextDocument, printed with QTextDocument::print to a PDF.
// Both PDFs are read back with pdftotext and must hold the same words. Everything runs on the
// one GUI thread. Goals: (a) under 150 ms; (b) + (c) at most half the peer's time.
// Usage: report_bench [PERFUMES] [REPETITIONS]
#include "app/catalogue/CatalogueIndexes.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TSession.h"
#include "platform/data/TTable.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/TQRPreview.h"
#include "platform/report/TQuickRep.h"
#include "reports/TPrintMaterial.h"
#include "reports/TPrintSupplier.h"
#include "tools/support/CatalogueWriter.h"
#include "tools/support/SyntheticCatalogue.h"

#include <QApplication>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace qel;

namespace {

const char* const Password = "bench4";

double timeMs(const std::function<void()>& body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The words of a PDF as pdftotext reads them, counted; bare numbers are left out, since
// QTextDocument::print numbers the pages of its own.
std::map<QString, int> pdfWords(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
    p.waitForFinished(120000);
    std::map<QString, int> words;
    for (const QString& w : QString::fromUtf8(p.readAllStandardOutput())
                                .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        bool number = false;
        w.toInt(&number);
        if (!number) {
            ++words[w];
        }
    }
    return words;
}

// The peer: every laid-out line as a paragraph of a QTextDocument on A4 with the sheet's
// margins, a page break where the sheet starts a new page, printed to a PDF.
void peerPdf(const report::LaidOutReport& laid, const QString& file)
{
    QTextDocument doc;
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    doc.setDefaultFont(font);
    QString html;
    for (std::size_t p = 0; p < laid.pages.size(); ++p) {
        std::vector<report::TextRun> texts = laid.pages[p].texts;
        std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
        html += p == 0 ? QStringLiteral("<div>") : QStringLiteral("<div style=\"page-break-before: always\">");
        for (const report::TextRun& t : texts) {
            html += QStringLiteral("<p style=\"margin:0\">") + t.text.toHtmlEscaped() + QStringLiteral("</p>");
        }
        html += QStringLiteral("</div>");
    }
    doc.setHtml(html);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setResolution(600);
    printer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 10, 10), QPageLayout::Millimeter));
    doc.print(&printer);
}

struct Sheet
{
    const char* name;
    report::TQuickRep* report;
    std::vector<data::TTable*> tables;
    data::TTable* master;
    int key;
};

void runSheet(const Sheet& s, int repetitions, const fs::path& dir)
{
    std::vector<double> firstPage, opening, layout, pdf, peer;
    report::LaidOutReport laid;
    for (int run = 0; run < repetitions; ++run) {
        double shownAt = 0;
        const auto start = std::chrono::steady_clock::now();
        QObject::connect(
            s.report,
            &report::TQuickRep::previewShown,
            s.report,
            [&] {
                QTimer::singleShot(0, s.report, [&] {
                    report::TQRPreview* preview = s.report->previewWindow();
                    preview->findChild<QWidget*>(QStringLiteral("PageView"))->repaint();
                    shownAt
                        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                    preview->close();
                });
            },
            Qt::SingleShotConnection);
        double openMs = timeMs([&] {
            for (data::TTable* t : s.tables) {
                t->Open();
            }
        });
        double rangeMs = timeMs([&] {
            s.master->SetRange({ std::to_string(s.key) }, { std::to_string(s.key) });
            s.master->First();
        });
        s.report->Preview();
        opening.push_back(openMs + rangeMs);
        firstPage.push_back(shownAt);

        layout.push_back(timeMs([&] { laid = s.report->Prepare(); }));
        const QString ours = QString::fromStdString((dir / "ours.pdf").string());
        pdf.push_back(timeMs([&] { report::writeReportPdf(laid, ours, 600); }));
        const QString theirs = QString::fromStdString((dir / "peer.pdf").string());
        peer.push_back(timeMs([&] { peerPdf(laid, theirs); }));
        for (data::TTable* t : s.tables) {
            t->Close();
        }
        QApplication::processEvents();
    }
    const auto ours = pdfWords(QString::fromStdString((dir / "ours.pdf").string()));
    const auto theirs = pdfWords(QString::fromStdString((dir / "peer.pdf").string()));

    int shown = 0;
    for (const auto& [w, n] : ours) {
        const auto it = theirs.find(w);
        if ((it == theirs.end() || it->second != n) && shown++ < 5) {
            std::fprintf(stderr,
                         "  word '%s': %d in ours, %d in the peer's\n",
                         w.toStdString().c_str(),
                         n,
                         it == theirs.end() ? 0 : it->second);
        }
    }
    for (const auto& [w, n] : theirs) {
        if (!ours.count(w) && shown++ < 10) {
            std::fprintf(stderr, "  word '%s': only in the peer's (%d)\n", w.toStdString().c_str(), n);
        }
    }
    std::size_t lines = 0;
    for (const auto& p : laid.pages) {
        lines += p.texts.size();
    }
    std::printf("\n%s: %zu pages, %zu lines; %d runs, 1 thread; PDFs %s\n",
                s.name,
                laid.pages.size(),
                lines,
                repetitions,
                ours == theirs ? "hold the same words" : "DIFFER");
    std::printf("  (a) request to first page painted   %8.1f ms   goal < 150\n", median(firstPage));
    std::printf("      of which opening the tables     %8.1f ms\n", median(opening));
    std::printf("  (b) layout of all pages             %8.1f ms\n", median(layout));
    std::printf("  (c) all pages to PDF (600 dpi)      %8.1f ms\n", median(pdf));
    std::printf(
        "  peer QTextDocument::print to PDF    %8.1f ms   goal (b)+(c) <= %.1f\n", median(peer), median(peer) / 2);
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int perfumes = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int repetitions = std::max(5, argc > 2 ? std::atoi(argv[2]) : 5);
    char pattern[] = "/tmp/qel-report-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;
    int rc = 0;
    try {
        const auto data = tools::makeSyntheticCatalogue(perfumes);
        tools::writeCatalogue(dir, data, { .password = Password });
        data::Session().AddPassword(Password);
        catalogue::addCatalogueIndexes(dir);
        std::map<int, int> linksOf;
        for (const auto& l : data.links) {
            ++linksOf[l.supplierId];
        }
        const auto busiest = std::max_element(
            linksOf.begin(), linksOf.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        const auto longest
            = std::max_element(data.perfumes.begin(), data.perfumes.end(), [](const auto& a, const auto& b) {
                  return a.literature.size() < b.literature.size();
              });
        std::printf("catalogue: %d perfumes, %zu firms, %zu links; firm %d has %d links; perfume %d has %zu "
                    "characters of literature\n",
                    perfumes,
                    data.suppliers.size(),
                    data.links.size(),
                    busiest->first,
                    busiest->second,
                    longest->id,
                    longest->literature.size());

        // The catalogue's connection "QEL", as the program keeps it connected while it runs.
        data::TDatabase qel;
        qel.SetDatabaseName("QEL");
        qel.SetDriverName("STANDARD");
        qel.Params() = { "Path=" + dir.string() + "/" };
        qel.SetConnected(true);
        reports::TPrintMaterial material;
        reports::TPrintSupplier supplier;
        runSheet({ "supplier sheet of the busiest firm",
                   supplier.Report,
                   { supplier.TableMaterial, supplier.TableLink, supplier.TableSupplier },
                   supplier.TableSupplier,
                   busiest->first },
                 repetitions,
                 dir);
        runSheet({ "perfume sheet of the longest literature",
                   material.Report,
                   { material.TableSales, material.TableMatSales, material.TableMaterial2, material.TableMaterial },
                   material.TableMaterial,
                   longest->id },
                 repetitions,
                 dir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "report_bench: %s\n", e.what());
        rc = 1;
    }
    fs::remove_all(dir);
    return rc;
}
