// TQuickRep: a banded report over a dataset. Its bands (TQRBand, TQRChildBand, TQRSubDetail)
// are its children; its page set-up and printer settings are plain values.
//  - Prepare() lays the report out (ReportLayout) from the datasets as they stand now.
//  - Preview() shows the laid-out pages in the "Print Preview" window and returns only when
//    that window is closed; meanwhile every window of the program keeps handling its events.
//    A second Preview of the same report while its window is open shows the new pages in that
//    window, raises it, and returns when it closes, together with the first.
//  - Print() prints the pages as one job on PrinterSettings.PrinterIndex (-1: the default
//    printer); a report without pages sends no job. Errors of the printing service are shown
//    in an error box.
// Usage:
//   TQuickRep* Report = new TQuickRep(form); Report->SetDataSet(TableMaterial);
//   auto* header = new TQRBand(Report); header->SetBandType(TQRBandType::rbPageHeader); ...
//   Report->Preview();
#pragma once

#include "platform/data/TDataSet.h"
#include "platform/report/LaidOutReport.h"
#include "platform/report/QRComponents.h"
#include "platform/report/TQRPreview.h"

#include <QObject>
#include <QPointer>

namespace qel::report {

struct TQRPage
{
    double PaperWidth = 210; // mm, portrait
    double PaperHeight = 297;
    bool Landscape = false;
    double TopMargin = 20;
    double BottomMargin = 10;
    double LeftMargin = 20;
    double RightMargin = 10;
    int Columns = 1;
    double ColumnSpace = 0; // mm between columns
};

struct TQRPrinterSettings
{
    int PrinterIndex = -1;
    int Copies = 1;
    bool Duplex = false;
    int FirstPage = 0; // 0: from the first page
    int LastPage = 0; // 0: to the last page
    int OutputBin = 0; // the first paper bin
};

class TQuickRep : public QObject
{
    Q_OBJECT
public:
    explicit TQuickRep(QObject* parent = nullptr);
    ~TQuickRep() override;

    std::string Name() const { return objectName().toStdString(); }
    data::TDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(data::TDataSet* dataSet) { m_dataSet = dataSet; }
    TQRPage& Page() { return m_page; }
    const TQRPage& Page() const { return m_page; }
    TQRPrinterSettings& PrinterSettings() { return m_printerSettings; }
    const TQRPrinterSettings& PrinterSettings() const { return m_printerSettings; }
    const FontSpec& Font() const { return m_font; }
    void SetFont(const FontSpec& font) { m_font = font; }
    const QString& ReportTitle() const { return m_title; }
    void SetReportTitle(const QString& title) { m_title = title; }

    // The bands, in the order they were created.
    std::vector<TQRCustomBand*> bands() const;

    LaidOutReport Prepare() const;
    void Preview();
    void Print();

    // The open preview window, or nullptr.
    TQRPreview* previewWindow() const { return m_preview; }

signals:
    void previewShown(); // the preview window shows the laid-out pages

private:
    QPointer<data::TDataSet> m_dataSet;
    TQRPage m_page;
    TQRPrinterSettings m_printerSettings;
    FontSpec m_font;
    QString m_title;
    QPointer<TQRPreview> m_preview;
    int m_previewDepth = 0;
};

// Prints laid-out pages as one job of one copy on printerIndex; false when cancelled.
// Throws PrintServiceError for the printing service's errors.
bool printLaidOutReport(const LaidOutReport& report, int printerIndex);

} // namespace qel::report
