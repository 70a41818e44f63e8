// PrintRecorder: a recording print runner.
#include "tests/reports/support/PrintRecorder.h"

#include "platform/report/PrintService.h"

#include <QPainter>

namespace qel::reports::testing {

// Installs a print job runner that paints the pages of a job into pictures and keeps them in
// memory with the job's data. The runner holds a pointer to the recorder, so the destructor
// replaces it with an empty function.
PrintRecorder::PrintRecorder()
{
    report::setPrintJobRunner([this](int printerIndex,
                                     const QString& title,
                                     const QPageLayout& layout,
                                     int pageCount,
                                     const report::PagePainter& paintPage) {
        RecordedJob job { printerIndex, title, pageCount, {} };
        // The full rectangle includes the margins: A4 gives 330 x 467 pixels, fractions cut off.
        const QSizeF mm = layout.fullRect(QPageLayout::Millimeter).size();
        for (int i = 0; i < pageCount; ++i) {
            QImage image(static_cast<int>(mm.width() / 25.4 * 40),
                         static_cast<int>(mm.height() / 25.4 * 40),
                         QImage::Format_RGB32);
            // Tells the painter the picture is 40 dpi, so that sizes in points come out to scale.
            image.setDotsPerMeterX(static_cast<int>(40 / 0.0254));
            image.setDotsPerMeterY(static_cast<int>(40 / 0.0254));
            image.fill(Qt::white);
            QPainter painter(&image);
            paintPage(painter, i);
            painter.end();
            job.pages.push_back(image);
        }
        m_jobs.push_back(std::move(job));
        // A job reported as cancelled has still been painted and recorded.
        return !m_cancel;
    });
}

PrintRecorder::~PrintRecorder()
{
    report::setPrintJobRunner({});
}

int inkedPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Anything but pure white counts, including the pale edge pixels of smoothed text.
            count += image.pixel(x, y) != qRgb(255, 255, 255);
        }
    }
    return count;
}

} // namespace qel::reports::testing
