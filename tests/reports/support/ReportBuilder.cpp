// ReportBuilder: definitions in code.
#include "tests/reports/support/ReportBuilder.h"

namespace qel::reports::testing {

namespace {
// Builds tables, reports, bands and elements in code, so that a test can put a report together
// without a form file. The calls go from the outside in: a data set, then the report over it, then
// bands on the report, then elements on a band, since each step takes the object before it. Each
// object is created with new and given its owner, report or band in the constructor, and the
// helpers hand back plain pointers.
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

// The table is only set up here; opening it is left to the caller. Without a master, masterFields
// is ignored.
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
    // A reference, so the settings below reach the report itself. They leave 210 - 20 - 10 = 180
    // mm across and 297 - 20 - 10 = 267 mm down for the bands.
    report::TQRPage& page = report->Page();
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
    // The parent band must exist already, so a chain of child bands is built from the top down.
    band->SetParentBand(parent);
    return band;
}

report::TQRSubDetail* addSubDetail(report::TQuickRep* report, const char* name, data::TDataSet* dataSet, double height)
{
    auto* band = addBand<report::TQRSubDetail>(report, name, report::TQRBandType::rbSubDetail, height);
    // This data set is the band's own, apart from the one given to the report.
    band->SetDataSet(dataSet);
    return band;
}

report::TQRLabel*
addLabel(report::TQRCustomBand* band, const char* name, const QString& caption, double left, double top)
{
    auto* label = new report::TQRLabel(band);
    label->setObjectName(QString::fromLatin1(name));
    label->SetCaption(caption);
    // Left and top count in millimetres; the width of 0 is the value addField also passes for a
    // text that is not wrapped.
    label->SetBounds(left, top, 0, OneLine);
    label->SetFont(captionFont());
    return label;
}

// Sets no font, unlike addLabel.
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
    // A width of 0 leaves both settings as the constructor made them. With a width of 120, say,
    // the text keeps to 120 mm and breaks into lines, and OneLine is only its starting height.
    if (wrapWidth > 0) {
        text->SetAutoSize(false);
        text->SetWordWrap(true);
    }
    return text;
}

} // namespace qel::reports::testing
