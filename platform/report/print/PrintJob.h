// PrintJob: printing a laid-out report on a CUPS printer, one job of one copy at a time.
// The pages are painted into a temporary PDF while a "Printing progress" window shows how far
// the job has come; only a finished document reaches the printer, so a cancelled job prints
// nothing at all. The temporary file is removed on every path.
// Usage:
//   bool sent = runPrintJob(-1, "Perfume", layout, pageCount,
//                           [&](QPainter& painter, int page) { paintPage(painter, page); });
#pragma once

#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class QPainter;

namespace qel::report {

// An error of the printing service: no such printer, no scheduler, a job it refused.
class PrintServiceError : public std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The system's printers, in the order QPrinterInfo::availablePrinterNames() gives them; a
// printer index counts positions in this list.
QStringList printerNames();

// The name of the printer an index selects: -1 the default printer, otherwise the position in
// printerNames(). Throws PrintServiceError when there is no such printer or no scheduler.
QString resolvePrinter(int printerIndex);

// Prints pageCount pages as one job of one copy named title on the printer that printerIndex
// selects. paintPage paints page pageIndex (0-based) on a painter over a PDF page of the given
// layout, at the device's own resolution (painter.device()->logicalDpiX()), with the origin at
// the top left of the layout's paint rectangle. Returns true when the job was handed to the
// printer, false when the user cancelled it in the progress window (nothing reached the
// printer) or when there are no pages. Throws PrintServiceError for errors of the printing
// service; an exception from paintPage ends the job unprinted and goes on to the caller.
bool runPrintJob(int printerIndex,
                 const QString& title,
                 const QPageLayout& layout,
                 int pageCount,
                 const std::function<void(QPainter& painter, int pageIndex)>& paintPage);

} // namespace qel::report
