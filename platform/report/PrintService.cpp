// PrintService: the installed runner or the printing service.
#include "platform/report/PrintService.h"

#include <QPrinterInfo>

#include <utility>

namespace qel::report {

namespace {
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
#ifdef QEL_REPORT_HAS_PRINT_SERVICE
    return runPrintJob(printerIndex, title, layout, pageCount, paintPage);
#else
    throw PrintServiceError("The printing service is not available in this build.");
#endif
}

QStringList reportPrinterNames()
{
#ifdef QEL_REPORT_HAS_PRINT_SERVICE
    return printerNames();
#else
    return QPrinterInfo::availablePrinterNames();
#endif
}

} // namespace qel::report
