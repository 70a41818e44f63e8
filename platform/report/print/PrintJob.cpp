// PrintJob: printer choice, the painting of a job into a temporary PDF, and its hand-over.
#include "platform/report/print/PrintJob.h"

#include "platform/report/print/CupsQueue.h"
#include "platform/report/print/PrintProgressDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QTemporaryFile>

namespace qel::report {

namespace {

// Pages are painted at this resolution; the painter's device reports it as its logical DPI.
constexpr int pdfDotsPerInch = 600;

[[noreturn]] void fail(const QString& message)
{
    throw PrintServiceError(message.toStdString());
}

// Paints every page into file; false when the user cancelled on the way.
bool paintDocument(QTemporaryFile& file,
                   const QString& title,
                   const QPageLayout& layout,
                   int pageCount,
                   const std::function<void(QPainter& painter, int pageIndex)>& paintPage,
                   PrintProgressDialog& progress)
{
    QPdfWriter writer(&file);
    writer.setResolution(pdfDotsPerInch);
    if (!writer.setPageLayout(layout)) {
        fail(QStringLiteral("The page layout of \"%1\" cannot be printed.").arg(title));
    }
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Qel"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        fail(QStringLiteral("The print file %1 cannot be written.").arg(file.fileName()));
    }
    for (int page = 0; page < pageCount; ++page) {
        progress.showPage(page + 1, pageCount);
        if (progress.cancelled()) {
            break;
        }
        if (page > 0) {
            writer.newPage();
        }
        paintPage(painter, page);
    }
    // A click that came in while the last page was painted still cancels the job.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    painter.end();
    if (progress.cancelled()) {
        return false;
    }
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        fail(QStringLiteral("The print file %1 cannot be written: %2").arg(file.fileName(), file.errorString()));
    }
    return true;
}

} // namespace

QStringList printerNames()
{
    return QPrinterInfo::availablePrinterNames();
}

QString resolvePrinter(int printerIndex)
{
    if (printerIndex == -1) {
        const QString name = QPrinterInfo::defaultPrinterName();
        if (!name.isEmpty()) {
            return name;
        }
        checkScheduler();
        fail(QStringLiteral("There is no default printer. Choose a printer in the print dialog or set a default "
                            "printer in the system's printer settings."));
    }
    const QStringList names = printerNames();
    if (printerIndex >= 0 && printerIndex < names.size()) {
        return names.at(printerIndex);
    }
    checkScheduler();
    if (names.isEmpty()) {
        fail(QStringLiteral("There is no printer installed."));
    }
    fail(QStringLiteral("Printer %1 does not exist: there are %2 printers (0 to %3).")
             .arg(printerIndex)
             .arg(names.size())
             .arg(names.size() - 1));
}

bool runPrintJob(int printerIndex,
                 const QString& title,
                 const QPageLayout& layout,
                 int pageCount,
                 const std::function<void(QPainter& painter, int pageIndex)>& paintPage)
{
    const QString printer = resolvePrinter(printerIndex);
    if (pageCount <= 0) {
        return false;
    }
    // The temporary file removes itself when this function is left, on every path.
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("qel-print-XXXXXX.pdf")));
    if (!file.open()) {
        fail(QStringLiteral("A temporary print file cannot be made in %1: %2")
                 .arg(QDir::tempPath(), file.errorString()));
    }
    PrintProgressDialog progress(title);
    progress.show();
    if (!paintDocument(file, title, layout, pageCount, paintPage, progress)) {
        return false;
    }
    progress.showSending();
    submitPdfJob(printer, file.fileName(), title);
    return true;
}

} // namespace qel::report
