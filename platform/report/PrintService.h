// PrintService: how the report layer reaches the printing service: the printer list and one
// print job of one copy. A test may install a runner of its own in place of the service.
// Usage: bool sent = runReportJob(-1, "Perfume", layout, pages, [&](QPainter& p, int i) { ... });
#pragma once

#include "platform/report/print/PrintJob.h"

#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;

namespace qel::report {

using PagePainter = std::function<void(QPainter& painter, int pageIndex)>;
using PrintJobRunner = std::function<bool(int printerIndex,
                                          const QString& title,
                                          const QPageLayout& layout,
                                          int pageCount,
                                          const PagePainter& paintPage)>;

// Installs a runner in place of the printing service; an empty one restores the service.
void setPrintJobRunner(PrintJobRunner runner);
// One job through the runner or the service: true when sent, false when cancelled.
bool runReportJob(int printerIndex,
                  const QString& title,
                  const QPageLayout& layout,
                  int pageCount,
                  const PagePainter& paintPage);
// The system's printers, in the order PrinterIndex counts them.
QStringList reportPrinterNames();

} // namespace qel::report
