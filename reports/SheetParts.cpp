// SheetParts: shared pieces of the two sheets.
#include "reports/SheetParts.h"

namespace qel::reports {

namespace {
// Builds the tables, bands and elements of a printed sheet, naming each object and setting its
// properties before handing it back. Tables, sources and the report are constructed with the
// caller's owner, bands with the report, and elements with their band. The page header and footer
// are put together from the smaller builders, then given their own fonts. Positions and sizes are
// in millimetres, and BandWidth has to agree with the margins set in sheetReport.
constexpr double BandWidth = 180; // A4 less the left and right margins
constexpr double OneLine = 5.0; // nominal height of a one-line element
} // namespace

report::FontSpec reportFont()
{
    return report::FontSpec { QStringLiteral("Arial"), 10, false };
}

report::FontSpec captionFont()
{
    return report::FontSpec { QStringLiteral("Arial"), 11, true };
}

report::FontSpec headerFont()
{
    return report::FontSpec { QStringLiteral("Arial"), 14, true };
}

report::FontSpec footerFont()
{
    return report::FontSpec { QStringLiteral("Arial"), 8, false };
}

// The table is returned configured but closed, so the caller decides when to open it. Without a
// master, masterFields is ignored and the table stands alone.
data::TTable* catalogueTable(QObject* owner,
                             const char* name,
                             const char* tableName,
                             const char* indexName,
                             data::TDataSource* master,
                             const char* masterFields)
{
    auto* table = new data::TTable(owner);
    table->setObjectName(QString::fromLatin1(name));
    table->SetDatabaseName("QEL");
    table->SetTableName(tableName);
    table->SetIndexName(indexName);
    table->SetReadOnly(true);
    if (master) {
        table->SetMasterSource(master);
        table->SetMasterFields(masterFields);
    }
    return table;
}

data::TDataSource* dataSource(QObject* owner, const char* name, data::TDataSet* dataSet)
{
    auto* source = new data::TDataSource(owner);
    source->setObjectName(QString::fromLatin1(name));
    source->SetDataSet(dataSet);
    return source;
}

report::TQuickRep* sheetReport(QObject* owner, data::TDataSet* dataSet, const QString& title)
{
    auto* report = new report::TQuickRep(owner);
    report->setObjectName(QStringLiteral("Report"));
    report->SetDataSet(dataSet);
    report->SetReportTitle(title);
    report->SetFont(reportFont());
    report::TQRPage& page = report->Page();
    // The width left for the bands is 210 - 20 - 10 = 180, the value of BandWidth; a change to the
    // paper width or a side margin needs the same change there, or the header rule and the page
    // number no longer end at the margin.
    page.PaperWidth = 210;
    page.PaperHeight = 297;
    page.Landscape = false;
    page.TopMargin = 20;
    page.BottomMargin = 10;
    page.LeftMargin = 20;
    page.RightMargin = 10;
    page.Columns = 1;
    return report;
}

report::TQRChildBand*
addChild(report::TQuickRep* report, const char* name, report::TQRCustomBand* parent, double height)
{
    auto* band = addBand<report::TQRChildBand>(report, name, report::TQRBandType::rbChild, height);
    // The child band is tied to its parent band here; the report passed above only creates it.
    band->SetParentBand(parent);
    return band;
}

report::TQRSubDetail* addSubDetail(report::TQuickRep* report, const char* name, data::TDataSet* dataSet, double height)
{
    auto* band = addBand<report::TQRSubDetail>(report, name, report::TQRBandType::rbSubDetail, height);
    band->SetDataSet(dataSet);
    return band;
}

report::TQRLabel*
addLabel(report::TQRCustomBand* band, const char* name, const QString& caption, double left, double top)
{
    auto* label = new report::TQRLabel(band);
    label->setObjectName(QString::fromLatin1(name));
    label->SetCaption(caption);
    // Width 0 leaves the label without a fixed width; only its position and nominal height are
    // given.
    label->SetBounds(left, top, 0, OneLine);
    label->SetFont(captionFont());
    return label;
}

report::TQRDBText* addField(report::TQRCustomBand* band,
                            const char* name,
                            data::TDataSet* dataSet,
                            const char* field,
                            double left,
                            double top,
                            double wrapWidth)
{
    auto* text = new report::TQRDBText(band);
    text->setObjectName(QString::fromLatin1(name));
    text->SetDataSet(dataSet);
    text->SetDataField(field);
    text->SetBounds(left, top, wrapWidth, OneLine);
    // A fixed width only holds with automatic sizing off, and wrapping needs that width. With
    // wrapWidth 0 both settings keep their defaults.
    if (wrapWidth > 0) {
        text->SetAutoSize(false);
        text->SetWordWrap(true);
    }
    return text;
}

report::TQRDBText* addPageHeader(report::TQuickRep* report, data::TDataSet* dataSet, const char* nameElement)
{
    // The band's name is fixed, so a report should get one page header; a second call would add
    // another band with the same name.
    auto* band = addBand<report::TQRBand>(report, "PageHeaderBand1", report::TQRBandType::rbPageHeader, 24.9);
    band->Frame().DrawTop = true;
    // The name runs from 6.6 to 11.6 mm at its nominal height, which leaves 8.2 mm before the rule
    // at 19.8 mm.
    auto* name = addField(band, nameElement, dataSet, "Name", 0, 6.6);
    name->SetFont(headerFont());
    auto* rule = new report::TQRShape(band);
    rule->setObjectName(QStringLiteral("QRShape1"));
    rule->SetShape(report::TQRShapeType::qrsHorLine);
    rule->SetBounds(0, 19.8, BandWidth, 0);
    rule->SetPenWidth(5);
    return name;
}

report::TQRSysData* addPageFooter(report::TQuickRep* report, const char* productLineName, const char* pageNumberName)
{
    auto* band = addBand<report::TQRBand>(report, "PageFooterBand1", report::TQRBandType::rbPageFooter, 11.9);
    band->Frame().DrawTop = true;
    // The product line contains a dash outside Latin-1, so it is decoded as UTF-8, unlike the
    // object names.
    auto* product = addLabel(band, productLineName, QString::fromUtf8(ProductLine), 0, 2.6);
    // This replaces the caption font that addLabel has just set.
    product->SetFont(footerFont());
    auto* number = new report::TQRSysData(band);
    number->setObjectName(QString::fromLatin1(pageNumberName));
    number->SetData(report::TQRSysDataType::qrsPageNumber);
    // The number's box spans the full 180 mm and shares its row with the product line; right
    // alignment is what keeps the two texts apart.
    number->SetBounds(0, 2.6, BandWidth, OneLine);
    number->SetAlignment(report::TAlignment::taRightJustify);
    number->SetFont(footerFont());
    return number;
}

void pageNumberText(QString& Value)
{
    // The text is changed in place, so "3" becomes "Page 3"; a second call on the same text would
    // add the prefix again.
    Value = QStringLiteral("Page ") + Value;
}

} // namespace qel::reports
