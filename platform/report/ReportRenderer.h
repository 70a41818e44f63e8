// ReportRenderer: paints laid-out pages on any painter: the preview's page widget, a PDF and
// a printer's page. The painter's origin is the paper's top-left corner; the caller gives the
// device pixels per millimetre.
// Usage: paintReportPage(painter, report, 0, writer.resolution() / 25.4);
//        writeReportPdf(report, "sheet.pdf", 600);
#pragma once

#include "platform/report/LaidOutReport.h"

#include <QPageLayout>
#include <QString>

class QPainter;

namespace qel::report {

void paintReportPage(QPainter& painter, const LaidOutReport& report, int pageIndex, double devicePixelsPerMm);
// The page layout of the report's paper, without margins (pages carry their own).
QPageLayout reportPageLayout(const LaidOutReport& report);
// Writes every page into a PDF file at the resolution; throws std::runtime_error naming the
// file when it cannot be written.
void writeReportPdf(const LaidOutReport& report, const QString& fileName, int dotsPerInch);

} // namespace qel::report
