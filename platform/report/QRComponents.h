// The report definition: bands and the elements placed on them, in millimetres from the band's
// left edge (the left margin) and top. A definition holds no layout state; ReportLayout runs
// it over the data.
//   TQRBand        page header, detail or page footer (BandType)
//   TQRChildBand   printed directly after its ParentBand, each time that one prints
//   TQRSubDetail   printed once per record of its DataSet, from First to the last record
// Elements are the band's children, drawn in creation order:
//   TQRLabel       a fixed caption
//   TQRDBText      a field of a dataset at its current record
//   TQRSysData     a value of the report (the page number), offered to OnPrint first
//   TQRShape       a horizontal or vertical line, or a rectangle
// A text element is one-line (AutoSize, width of its text; cut at the band's right edge) or
// wrapping (WordWrap with a fixed Width: its band grows by the extra lines).
// Usage:
//   auto* band = new TQRBand(report); band->SetBandType(rbPageHeader); band->SetHeight(24.9);
//   auto* name = new TQRDBText(band); name->SetBounds(0, 6.6, 0, 5.6);
//   name->SetDataSet(table); name->SetDataField("Name");
#pragma once

#include "platform/data/TDataSet.h"
#include "platform/report/LaidOutReport.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qel::report {

class TQuickRep;

enum class TAlignment { taLeftJustify, taCenter, taRightJustify };
enum class TQRBandType { rbPageHeader, rbDetail, rbPageFooter, rbSubDetail, rbChild };
enum class TQRShapeType { qrsHorLine, qrsVertLine, qrsRectangle };
enum class TQRSysDataType { qrsPageNumber, qrsReportTitle };

// Pen widths are given in pixels of a 96-dpi design, as the layouts store them.
constexpr double MmPerDesignPixel = 25.4 / 96.0;

// Which sides of a band or element get a line (pen width in design pixels).
struct TQRFrame
{
    bool DrawTop = false;
    bool DrawBottom = false;
    bool DrawLeft = false;
    bool DrawRight = false;
    int Width = 1;
};

class TQRPrintable : public QObject
{
    Q_OBJECT
public:
    explicit TQRPrintable(QObject* parent = nullptr);

    std::string Name() const { return objectName().toStdString(); }
    double Left() const { return m_left; }
    double Top() const { return m_top; }
    double Width() const { return m_width; }
    double Height() const { return m_height; }
    void SetLeft(double mm) { m_left = mm; }
    void SetTop(double mm) { m_top = mm; }
    void SetWidth(double mm) { m_width = mm; }
    void SetHeight(double mm) { m_height = mm; }
    void SetBounds(double left, double top, double width, double height);

    // The element's own font; without one it takes the report's.
    const std::optional<FontSpec>& Font() const { return m_font; }
    void SetFont(const FontSpec& font) { m_font = font; }
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment a) { m_alignment = a; }
    TQRFrame& Frame() { return m_frame; }
    const TQRFrame& Frame() const { return m_frame; }

private:
    double m_left = 0;
    double m_top = 0;
    double m_width = 0;
    double m_height = 0;
    std::optional<FontSpec> m_font;
    TAlignment m_alignment = TAlignment::taLeftJustify;
    TQRFrame m_frame;
};

// The common part of the text elements.
class TQRCustomLabel : public TQRPrintable
{
    Q_OBJECT
public:
    using TQRPrintable::TQRPrintable;
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on) { m_autoSize = on; }
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool on) { m_wordWrap = on; }
    // The text to print at the current record and page.
    virtual QString printText(int pageNumber) const = 0;

private:
    bool m_autoSize = true;
    bool m_wordWrap = false;
};

class TQRLabel : public TQRCustomLabel
{
    Q_OBJECT
public:
    using TQRCustomLabel::TQRCustomLabel;
    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& caption) { m_caption = caption; }
    QString printText(int pageNumber) const override;

private:
    QString m_caption;
};

class TQRDBText : public TQRCustomLabel
{
    Q_OBJECT
public:
    using TQRCustomLabel::TQRCustomLabel;
    data::TDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(data::TDataSet* dataSet) { m_dataSet = dataSet; }
    const std::string& DataField() const { return m_dataField; }
    void SetDataField(const std::string& field) { m_dataField = field; }
    // The field's value at the dataset's current record; empty when the dataset is closed,
    // empty, or has no such field.
    QString printText(int pageNumber) const override;

private:
    QPointer<data::TDataSet> m_dataSet;
    std::string m_dataField;
};

// The print event of a text element: the element and its text, which the handler may replace.
using TQRLabelOnPrintEvent = std::function<void(QObject* Sender, QString& Value)>;

class TQRSysData : public TQRCustomLabel
{
    Q_OBJECT
public:
    using TQRCustomLabel::TQRCustomLabel;
    TQRSysDataType Data() const { return m_data; }
    void SetData(TQRSysDataType data) { m_data = data; }
    // Put in front of the value ("" by default).
    const QString& Text() const { return m_text; }
    void SetText(const QString& text) { m_text = text; }
    TQRLabelOnPrintEvent OnPrint;
    QString printText(int pageNumber) const override;

private:
    TQRSysDataType m_data = TQRSysDataType::qrsPageNumber;
    QString m_text;
};

class TQRShape : public TQRPrintable
{
    Q_OBJECT
public:
    using TQRPrintable::TQRPrintable;
    TQRShapeType Shape() const { return m_shape; }
    void SetShape(TQRShapeType shape) { m_shape = shape; }
    int PenWidth() const { return m_penWidth; } // design pixels
    void SetPenWidth(int width) { m_penWidth = width; }

private:
    TQRShapeType m_shape = TQRShapeType::qrsHorLine;
    int m_penWidth = 1;
};

class TQRChildBand;

class TQRCustomBand : public QObject
{
    Q_OBJECT
public:
    explicit TQRCustomBand(QObject* parent = nullptr);

    std::string Name() const { return objectName().toStdString(); }
    TQRBandType BandType() const { return m_bandType; }
    void SetBandType(TQRBandType type) { m_bandType = type; }
    double Height() const { return m_height; }
    void SetHeight(double mm) { m_height = mm; }
    TQRFrame& Frame() { return m_frame; }
    const TQRFrame& Frame() const { return m_frame; }
    // The child band that follows this one; set by TQRChildBand::SetParentBand.
    TQRChildBand* ChildBand() const { return m_child; }

    // The band's elements, in the order they were created.
    std::vector<TQRPrintable*> elements() const;

private:
    friend class TQRChildBand;
    TQRBandType m_bandType = TQRBandType::rbDetail;
    double m_height = 0;
    TQRFrame m_frame;
    QPointer<TQRChildBand> m_child;
};

class TQRBand : public TQRCustomBand
{
    Q_OBJECT
public:
    using TQRCustomBand::TQRCustomBand;
};

class TQRChildBand : public TQRCustomBand
{
    Q_OBJECT
public:
    explicit TQRChildBand(QObject* parent = nullptr);
    TQRCustomBand* ParentBand() const { return m_parentBand; }
    void SetParentBand(TQRCustomBand* band);

private:
    QPointer<TQRCustomBand> m_parentBand;
};

class TQRSubDetail : public TQRCustomBand
{
    Q_OBJECT
public:
    explicit TQRSubDetail(QObject* parent = nullptr);
    data::TDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(data::TDataSet* dataSet) { m_dataSet = dataSet; }

private:
    QPointer<data::TDataSet> m_dataSet;
};

} // namespace qel::report
