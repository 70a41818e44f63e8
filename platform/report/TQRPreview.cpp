// TQRPreview: the preview window.
#include "platform/report/TQRPreview.h"

#include "platform/report/PrintService.h"
#include "platform/report/ReportFile.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/TQuickRep.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TApplication.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qel::report {

namespace {
constexpr double MinZoom = 10;
constexpr double MaxZoom = 800;
constexpr int PageMargin = 12; // pixels around the page in the window
} // namespace

// The page showing, painted at the window's zoom.
class PreviewPageView : public QWidget
{
public:
    // Has no parent until the scroll area takes it over and owns it. It reads pages and page index
    // from the window when painting and keeps no copy. The grey palette fills the room around the
    // paper.
    explicit PreviewPageView(TQRPreview& preview)
        : QWidget(nullptr)
        , m_preview(preview)
    {
        setObjectName(QStringLiteral("PageView"));
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
        setPalette(p);
    }
    void setScale(double pixelsPerMm)
    {
        m_scale = pixelsPerMm;
        const LaidOutReport& r = m_preview.pages();
        // Rounded up so the last part of a pixel is not lost. A 210 mm paper at 96 dots per inch
        // is 793.7 pixels wide, so the view gets 794 + 24 = 818. The size comes from the current
        // pages, so this must run again when they change, as refresh() sees to.
        setFixedSize(static_cast<int>(std::ceil(r.paperWidth * m_scale)) + 2 * PageMargin,
                     static_cast<int>(std::ceil(r.paperHeight * m_scale)) + 2 * PageMargin);
        update();
    }
    // Shared by paintEvent() and pageImage(), so the image shows what the window shows.
    void paintPage(QPainter& painter) const
    {
        const LaidOutReport& r = m_preview.pages();
        const QRectF paper(PageMargin, PageMargin, r.paperWidth * m_scale, r.paperHeight * m_scale);
        // The shadow is drawn before the paper, which covers all of it but a strip 3 pixels wide
        // at the right and bottom.
        painter.fillRect(paper.translated(3, 3), QColor(0x40, 0x40, 0x40));
        painter.fillRect(paper, Qt::white);
        painter.save();
        // paintReportPage() expects its origin at the paper's corner. The clip keeps runs that
        // reach past the paper off the grey margin.
        painter.translate(paper.topLeft());
        painter.setClipRect(QRectF(0, 0, paper.width(), paper.height()));
        paintReportPage(painter, r, m_preview.pageIndex(), m_scale);
        painter.restore();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintPage(painter);
    }

private:
    TQRPreview& m_preview;
    double m_scale = 1;
};

// The report may be null, as for pages that have no live report behind them; the printer is then
// chosen in this window alone. The tool bar and the view must exist before refresh(), which writes
// to both.
TQRPreview::TQRPreview(TQuickRep* report, LaidOutReport pages, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_report(report)
    , m_pages(std::move(pages))
{
    setObjectName(QStringLiteral("PrintPreview"));
    setWindowTitle(QStringLiteral("Print Preview"));
    if (report) {
        m_printerIndex = report->PrinterSettings().PrinterIndex;
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    layout->addWidget(m_toolBar);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("PageScroll"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PreviewPageView(*this);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);
    // The fitted zoom follows the room the page has, once the window is laid out.
    m_scroll->viewport()->installEventFilter(this);
    // Focus given to the window goes to the scroll area, so the keyboard scrolls the page.
    m_scroll->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_scroll);
    resize(760, 900);
    refresh();
}

TQRPreview::~TQRPreview() = default;

void TQRPreview::buildToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("PreviewToolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Makes a button whose command runs under guard(). The action is returned so that a caller can
    // add to it, as ZoomIn does with a second shortcut.
    auto action = [this](const char* name, const QString& text, const QKeySequence& key, auto slot) {
        QAction* a = m_toolBar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        // An error of a command (a table gone for the new layout) shows in the error box.
        connect(a, &QAction::triggered, this, [slot] { ui::TApplication::guard(std::function<void()>(slot)); });
        return a;
    };
    action("FitPage", tr("Fit page"), QKeySequence(), [this] { fitPage(); });
    action("FitWidth", tr("Fit width"), QKeySequence(), [this] { fitWidth(); });
    action("ZoomIn", tr("Zoom in"), QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] {
        zoomIn();
    })->setShortcuts({ QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal) });
    action("ZoomOut", tr("Zoom out"), QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { zoomOut(); });
    m_zoomBox = new QComboBox(m_toolBar);
    m_zoomBox->setObjectName(QStringLiteral("ZoomBox"));
    m_zoomBox->setEditable(true);
    for (int percent : { 25, 50, 75, 100, 150, 200, 300, 400 }) {
        m_zoomBox->addItem(QStringLiteral("%1%").arg(percent));
    }
    m_zoomBox->setMinimumContentsLength(5);
    m_zoomBox->setFocusPolicy(Qt::ClickFocus);
    // textActivated comes from the user's choice or Enter, not from the setEditText() in
    // refresh(), so the two do not call each other. Both "150%" and "150" give 150; a text that is
    // no number is replaced by the zoom in force.
    connect(m_zoomBox, &QComboBox::textActivated, this, [this](const QString& text) {
        QString t = text;
        t.remove(QLatin1Char('%'));
        bool ok = false;
        const double value = t.trimmed().toDouble(&ok);
        if (ok) {
            setZoom(value);
        } else {
            refresh();
        }
    });
    m_toolBar->addWidget(m_zoomBox);
    m_toolBar->addSeparator();
    action("FirstPage", tr("First"), QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { firstPage(); });
    action("PriorPage", tr("Prior"), QKeySequence(Qt::Key_PageUp), [this] { priorPage(); });
    m_pageField = new QSpinBox(m_toolBar);
    m_pageField->setObjectName(QStringLiteral("PageField"));
    // Without this, typing 12 would first jump to page 1.
    m_pageField->setKeyboardTracking(false);
    m_pageField->setFocusPolicy(Qt::ClickFocus);
    connect(m_pageField, &QSpinBox::valueChanged, this, [this](int value) {
        // The field counts from 1 and m_pageIndex from 0. Nothing is redrawn when the page is
        // already showing.
        if (value - 1 != m_pageIndex) {
            setPageIndex(value - 1);
        }
    });
    m_toolBar->addWidget(m_pageField);
    m_pageCountLabel = new QLabel(m_toolBar);
    m_pageCountLabel->setObjectName(QStringLiteral("PageCount"));
    m_toolBar->addWidget(m_pageCountLabel);
    action("NextPage", tr("Next"), QKeySequence(Qt::Key_PageDown), [this] { nextPage(); });
    action("LastPage", tr("Last"), QKeySequence(Qt::CTRL | Qt::Key_End), [this] { lastPage(); });
    m_toolBar->addSeparator();
    action("PrinterSetup", tr("Printer set-up"), QKeySequence(), [this] { printerSetup(); });
    action("Print", tr("Print"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { print(); });
    action("SaveReport", tr("Save"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { askSave(); });
    action("OpenReport", tr("Open"), QKeySequence(Qt::CTRL | Qt::Key_O), [this] { askOpen(); });
    m_toolBar->addSeparator();
    action("ClosePreview", tr("Close"), QKeySequence(Qt::Key_Escape), [this] { close(); });
}

// These pages count as the live report's again, so print() will lay the report out anew if there
// is one.
void TQRPreview::setPages(LaidOutReport pages)
{
    m_pages = std::move(pages);
    m_fromFile = false;
    m_pageIndex = 0;
    refresh();
}

void TQRPreview::setPageIndex(int index)
{
    // The inner max keeps the upper limit at 0 for an empty report, as clamp needs its limits in
    // order.
    m_pageIndex = std::clamp(index, 0, std::max(0, pageCount() - 1));
    refresh();
}

// At 96 dots per inch and a zoom of 150 this is 3.78 * 1.5, about 5.67.
double TQRPreview::pixelsPerMm() const
{
    return logicalDpiX() / 25.4 * m_zoom / 100.0;
}

void TQRPreview::setZoom(double percent)
{
    // An explicit zoom ends the fitting; otherwise applyFit() would overwrite it within refresh().
    m_fit = Fit::None;
    m_zoom = std::clamp(percent, MinZoom, MaxZoom);
    refresh();
}

void TQRPreview::zoomIn()
{
    // Starts from m_zoom, which also holds the last fitted percentage, so zooming goes on from
    // what is showing. A step in and a step out cancel, as in 80 to 100 and back, unless a limit
    // cut one short.
    setZoom(m_zoom * 1.25);
}

void TQRPreview::zoomOut()
{
    setZoom(m_zoom / 1.25);
}

void TQRPreview::fitPage()
{
    m_fit = Fit::Page;
    refresh();
}

void TQRPreview::fitWidth()
{
    m_fit = Fit::Width;
    refresh();
}

// Works out m_zoom from the room in the viewport while a fit is on. A paper without size leaves
// the zoom alone, as it would divide by zero.
void TQRPreview::applyFit()
{
    if (m_fit == Fit::None || m_pages.paperWidth <= 0 || m_pages.paperHeight <= 0) {
        return;
    }
    const QSize room = m_scroll->viewport()->size();
    const double perMmAt100 = logicalDpiX() / 25.4;
    // Room for the vertical scroll bar is set aside even while it is hidden, so its appearing does
    // not at once force a horizontal one. With 760 pixels, a bar of 16 and a 210 mm paper: (760 -
    // 24 - 16) / 793.7 gives about 90.7 percent.
    const double byWidth = (room.width() - 2 * PageMargin - m_scroll->verticalScrollBar()->sizeHint().width())
        / (m_pages.paperWidth * perMmAt100) * 100.0;
    const double byHeight = (room.height() - 2 * PageMargin) / (m_pages.paperHeight * perMmAt100) * 100.0;
    // The smaller percentage shows the whole page; fitting the width lets the page run on below.
    const double fitted = m_fit == Fit::Page ? std::min(byWidth, byHeight) : byWidth;
    m_zoom = std::clamp(fitted, MinZoom, MaxZoom);
}

// Brings the view and the tool bar in line with the pages, index and zoom; the methods that change
// one of these end here. The fit comes first because setScale() needs the new zoom.
void TQRPreview::refresh()
{
    applyFit();
    m_view->setScale(pixelsPerMm());
    // Setting range and value would otherwise signal a page change back into setPageIndex(). An
    // empty report shows 0 in a range of 0 to 0.
    const QSignalBlocker block(m_pageField);
    m_pageField->setRange(pageCount() == 0 ? 0 : 1, pageCount());
    m_pageField->setValue(pageCount() == 0 ? 0 : m_pageIndex + 1);
    m_pageCountLabel->setText(tr(" of %1 ").arg(pageCount()));
    m_zoomBox->setEditText(QStringLiteral("%1%").arg(std::lround(m_zoom)));
    m_view->update();
}

void TQRPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refresh();
}

// The viewport can change size while the window does not, for instance when a scroll bar appears,
// so resizeEvent() alone is not enough for the fit. The event is only watched and still goes on to
// the viewport.
bool TQRPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_fit != Fit::None) {
        refresh();
    }
    return QWidget::eventFilter(watched, event);
}

void TQRPreview::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Sent while the close event is still being handled, so a receiver that wants the window gone
    // should use deleteLater().
    emit closed();
}

// Cancel returns false and changes nothing. OK keeps the copies in this window and writes the
// printer to the report's settings as well.
bool TQRPreview::printerSetup()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("PrinterSetupDialog"));
    dialog.setWindowTitle(tr("Print"));
    auto* form = new QFormLayout(&dialog);
    auto* printer = new QComboBox(&dialog);
    printer->setObjectName(QStringLiteral("PrinterBox"));
    // The item's data is what counts: -1 stands for the default printer, other values are
    // positions in the list of names.
    printer->addItem(tr("Default printer"), -1);
    const QStringList names = reportPrinterNames();
    for (int i = 0; i < names.size(); ++i) {
        printer->addItem(names.at(i), i);
    }
    // A printer index that is no longer in the list is not found, and the -1 from findData()
    // becomes row 0, the default printer.
    printer->setCurrentIndex(std::max(0, printer->findData(m_printerIndex)));
    auto* copies = new QSpinBox(&dialog);
    copies->setObjectName(QStringLiteral("CopiesBox"));
    copies->setRange(1, 999);
    copies->setValue(m_copies);
    form->addRow(tr("&Printer:"), printer);
    form->addRow(tr("&Copies:"), copies);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    m_printerIndex = printer->currentData().toInt();
    m_copies = copies->value();
    if (m_report) {
        m_report->PrinterSettings().PrinterIndex = m_printerIndex;
    }
    return true;
}

// Lays a live report out afresh, so the print has the data as they are now, while the pages
// showing stay as they were. Pages opened from a file are printed as loaded.
void TQRPreview::print()
{
    LaidOutReport fresh;
    const LaidOutReport* source = &m_pages;
    if (!m_fromFile && m_report) {
        // Outside the try, so a failure in preparing goes to the caller, which for the tool bar is
        // guard().
        fresh = m_report->Prepare();
        source = &fresh;
    }
    try {
        // Copies are sent one after another; a failure leaves the loop, so those already sent
        // stand and the rest are not tried.
        for (int copy = 0; copy < m_copies; ++copy) {
            printLaidOutReport(*source, m_printerIndex);
        }
    } catch (const PrintServiceError& error) {
        ui::MessageBoxes::error(QString::fromUtf8(error.what()));
    }
}

// Saves the pages showing, without laying the report out again as print() does. On a
// ReportFileError the user has seen the message by the time false is returned.
bool TQRPreview::saveTo(const QString& fileName)
{
    try {
        saveLaidOutReport(m_pages, fileName);
        return true;
    } catch (const ReportFileError& error) {
        ui::MessageBoxes::error(QString::fromUtf8(error.what()));
        return false;
    }
}

bool TQRPreview::openFrom(const QString& fileName)
{
    try {
        // Loaded into a local first, so a faulty file throws before the pages showing are touched.
        LaidOutReport loaded = loadLaidOutReport(fileName);
        m_pages = std::move(loaded);
        // Makes print() use these pages although m_report may still be set.
        m_fromFile = true;
        m_pageIndex = 0;
        refresh();
        return true;
    } catch (const ReportFileError& error) {
        ui::MessageBoxes::error(QString::fromUtf8(error.what()));
        return false;
    }
}

void TQRPreview::askSave()
{
    const QString name = QFileDialog::getSaveFileName(this,
                                                      tr("Save report"),
                                                      QString(),
                                                      tr("Qel reports (*.qrp);;All files (*)"),
                                                      nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    // An empty name means the dialog was cancelled. The result of saveTo() can be dropped because
    // it shows its own error.
    if (!name.isEmpty()) {
        saveTo(name);
    }
}

void TQRPreview::askOpen()
{
    const QString name = QFileDialog::getOpenFileName(this,
                                                      tr("Open report"),
                                                      QString(),
                                                      tr("Qel reports (*.qrp);;All files (*)"),
                                                      nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    if (!name.isEmpty()) {
        openFrom(name);
    }
}

QImage TQRPreview::pageImage() const
{
    QImage image(m_view->size(), QImage::Format_ARGB32_Premultiplied);
    // paintPage() does not paint the surroundings, which the widget gets from its palette, so the
    // same grey is filled in here.
    image.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&image);
    m_view->paintPage(painter);
    return image;
}

} // namespace qel::report
