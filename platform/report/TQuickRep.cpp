// TQuickRep: layout, preview and print of a banded report.
#include "platform/report/TQuickRep.h"

#include "platform/report/PrintService.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/TQRPreview.h"
#include "platform/ui/MessageBoxes.h"

#include <QEventLoop>
#include <QPaintDevice>
#include <QPainter>

namespace qel::report {

TQuickRep::TQuickRep(QObject* parent)
    : QObject(parent)
{
}

TQuickRep::~TQuickRep()
{
    // The preview is created without a parent, so the report has to delete it. If the window is
    // already gone the QPointer is null, and deleting null does nothing.
    delete m_preview.data();
}

std::vector<TQRCustomBand*> TQuickRep::bands() const
{
    std::vector<TQRCustomBand*> result;
    // Only direct children count: a band whose parent is another band is not returned.
    for (QObject* child : children()) {
        if (auto* band = qobject_cast<TQRCustomBand*>(child)) {
            result.push_back(band);
        }
    }
    return result;
}

LaidOutReport TQuickRep::Prepare() const
{
    return ReportLayout(*this).run();
}

void TQuickRep::Preview()
{
    LaidOutReport pages = Prepare();
    if (m_preview) {
        m_preview->setPages(std::move(pages));
    } else {
        m_preview = new TQRPreview(this, std::move(pages));
        // Closing only hides the window, so m_preview stays valid until the code after the loop
        // deletes it.
        m_preview->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    m_preview->show();
    m_preview->raise();
    m_preview->activateWindow();
    emit previewShown();

    QEventLoop loop;
    connect(m_preview, &TQRPreview::closed, &loop, &QEventLoop::quit);
    // Deleting the window without closing it must end the wait too.
    connect(m_preview, &QObject::destroyed, &loop, &QEventLoop::quit);
    // Counts the Preview calls still waiting. With a second call inside the first the depth is 2;
    // when the window closes the inner call brings it to 1 and leaves the window alone, and the
    // outer one reaches 0 and disposes of it.
    ++m_previewDepth;
    loop.exec();
    --m_previewDepth;
    if (m_previewDepth == 0 && m_preview) {
        // Also when the program ends while the window is open.
        m_preview->hide();
        m_preview->deleteLater();
        m_preview = nullptr;
    }
}

bool printLaidOutReport(const LaidOutReport& report, int printerIndex)
{
    if (report.pages.empty()) {
        return false;
    }
    return runReportJob(printerIndex,
                        report.title,
                        reportPageLayout(report),
                        static_cast<int>(report.pages.size()),
                        [&report](QPainter& painter, int pageIndex) {
                            // Dots per inch become pixels per millimetre: 600 dpi gives about
                            // 23.62.
                            paintReportPage(painter, report, pageIndex, painter.device()->logicalDpiX() / 25.4);
                        });
}

void TQuickRep::Print()
{
    const LaidOutReport pages = Prepare();
    try {
        printLaidOutReport(pages, m_printerSettings.PrinterIndex);
    } catch (const PrintServiceError& error) {
        ui::MessageBoxes::error(QString::fromUtf8(error.what()));
    }
}

} // namespace qel::report
