// ReportRenderer: drawing operations onto a painter.
#include "platform/report/ReportRenderer.h"

#include "platform/report/TextMetrics.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>

#include <stdexcept>

namespace qel::report {

// Draws the lines first, so that text lies over them. The painter's state is saved and put back,
// as the preview goes on using the same painter.
void paintReportPage(QPainter& painter, const LaidOutReport& report, int pageIndex, double devicePixelsPerMm)
{
    // An empty report shown at index 0 ends here and draws nothing.
    if (pageIndex < 0 || pageIndex >= static_cast<int>(report.pages.size())) {
        return;
    }
    const LaidOutPage& page = report.pages[static_cast<std::size_t>(pageIndex)];
    const double k = devicePixelsPerMm;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const LineRun& line : page.lines) {
        // fromRgb ignores the alpha bits, so a plain colour such as 0x000000 is drawn opaque.
        QPen pen(QColor::fromRgb(static_cast<QRgb>(line.color)));
        pen.setWidthF(line.penWidth * k);
        // Flat caps end a line at its end points; square ones would lengthen it by half the pen's
        // width at both ends.
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(QPointF(line.x1 * k, line.y1 * k), QPointF(line.x2 * k, line.y2 * k));
    }
    // Each font prepared once for the page.
    std::vector<QFont> fonts;
    // Runs parallel to fonts and report.fonts, so one index from a text serves the three.
    std::vector<double> ascents;
    for (const FontSpec& spec : report.fonts) {
        fonts.push_back(TextMetrics::referenceFont(spec));
        ascents.push_back(QFontMetricsF(fonts.back()).ascent());
    }
    for (const TextRun& text : page.texts) {
        if (text.font < 0 || text.font >= static_cast<int>(report.fonts.size())) {
            continue;
        }
        const auto f = static_cast<std::size_t>(text.font);
        drawReportText(painter, text.x * k, text.y * k, k, text.text, fonts[f], ascents[f], report.fonts[f].color);
    }
    painter.restore();
}

// The size is given upright and the orientation turns it: a 297 by 210 paper becomes 210 by 297
// with Landscape. Passing the wide size with Landscape would turn it twice.
QPageLayout reportPageLayout(const LaidOutReport& report)
{
    const bool landscape = report.paperWidth > report.paperHeight;
    const QSizeF portrait
        = landscape ? QSizeF(report.paperHeight, report.paperWidth) : QSizeF(report.paperWidth, report.paperHeight);
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

void writeReportPdf(const LaidOutReport& report, const QString& fileName, int dotsPerInch)
{
    QPdfWriter writer(fileName);
    writer.setResolution(dotsPerInch);
    // Set before the painter begins, since the first page takes its size then.
    writer.setPageLayout(reportPageLayout(report));
    writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("Qel"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        throw std::runtime_error("Cannot write the PDF file " + fileName.toStdString());
    }
    // At 600 dots per inch this is about 23.6 dots per millimetre.
    const double k = writer.resolution() / 25.4;
    for (int i = 0; i < static_cast<int>(report.pages.size()); ++i) {
        // Beginning the painter opened the first page already, so a new one is asked for only from
        // the second on. A report without pages thus gives one blank page.
        if (i > 0) {
            writer.newPage();
        }
        paintReportPage(painter, report, i, k);
    }
    painter.end();
}

} // namespace qel::report
