// TQRPreview: the "Print Preview" window of a report: one laid-out page at a time, with fit
// page, fit width, zoom in and out and a zoom box, first / prior / next / last page and a page
// field, printer set-up (printer and copies), print, and saving or opening a laid-out report.
// It is a window of its own and not modal; closed() goes out when it closes.
// Print lays the report out again from its datasets (one job per copy); after a saved report
// has been opened, print puts out that file's own pages.
// Usage: auto* p = new TQRPreview(report, report->Prepare()); p->show(); ... p->setZoom(150);
#pragma once

#include "platform/report/LaidOutReport.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace qel::report {

class TQuickRep;
class PreviewPageView;

class TQRPreview : public QWidget
{
    Q_OBJECT
public:
    TQRPreview(TQuickRep* report, LaidOutReport pages, QWidget* parent = nullptr);
    ~TQRPreview() override;

    // Shows other pages (a new layout of the report), from the first page.
    void setPages(LaidOutReport pages);
    const LaidOutReport& pages() const { return m_pages; }
    bool showsOpenedFile() const { return m_fromFile; }

    int pageCount() const { return static_cast<int>(m_pages.pages.size()); }
    int pageIndex() const { return m_pageIndex; } // 0-based; 0 when there is no page
    void setPageIndex(int index); // clamped to the pages there are
    void firstPage() { setPageIndex(0); }
    void priorPage() { setPageIndex(m_pageIndex - 1); }
    void nextPage() { setPageIndex(m_pageIndex + 1); }
    void lastPage() { setPageIndex(pageCount() - 1); }

    double zoom() const { return m_zoom; } // percent of the paper's real size
    void setZoom(double percent); // clamped to 10..800
    void zoomIn();
    void zoomOut();
    void fitPage();
    void fitWidth();

    int printerIndex() const { return m_printerIndex; }
    int copies() const { return m_copies; }
    // The printer set-up dialog (modal); true when confirmed.
    bool printerSetup();
    // Prints copies jobs of one copy each; errors of the printing service go to an error box.
    void print();

    // Saving and opening; a failure shows an error box naming the file and returns false.
    bool saveTo(const QString& fileName);
    bool openFrom(const QString& fileName);

    // The picture of the page showing, at the current zoom, as the window paints it.
    QImage pageImage() const;

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Fit { None, Page, Width };
    void buildToolBar();
    void refresh();
    double pixelsPerMm() const;
    void applyFit();
    void askSave();
    void askOpen();

    QPointer<TQuickRep> m_report;
    LaidOutReport m_pages;
    bool m_fromFile = false;
    int m_pageIndex = 0;
    double m_zoom = 100;
    Fit m_fit = Fit::Width;
    int m_printerIndex = -1;
    int m_copies = 1;

    QToolBar* m_toolBar = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QSpinBox* m_pageField = nullptr;
    QLabel* m_pageCountLabel = nullptr;
    QScrollArea* m_scroll = nullptr;
    PreviewPageView* m_view = nullptr;
};

} // namespace qel::report
