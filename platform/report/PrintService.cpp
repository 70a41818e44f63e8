// PrintService: the installed runner or the printing service.
#include "platform/report/PrintService.h"

#include <utility>

namespace qel::report {

namespace {
// Sends report jobs to one process-wide runner, or to runPrintJob while none is set. The runner is
// a local static, created empty on first use, and setPrintJobRunner replaces it for later jobs.
// Printer names ignore it.
PrintJobRunner& installedRunner()
{
    static PrintJobRunner runner;
    return runner;
}
} // namespace

void setPrintJobRunner(PrintJobRunner runner)
{
    installedRunner() = std::move(runner);
}

bool runReportJob(int printerIndex,
                  const QString& title,
                  const QPageLayout& layout,
                  int pageCount,
                  const PagePainter& paintPage)
{
    if (installedRunner()) {
        return installedRunner()(printerIndex, title, layout, pageCount, paintPage);
    }
    return runPrintJob(printerIndex, title, layout, pageCount, paintPage);
}

QStringList reportPrinterNames()
{
    return printerNames();
}

} // namespace qel::report
