// SheetParts: the pieces both printed sheets are made of: their fonts, the report with the
// sheet's page set-up, the elements placed in millimetres, the page header with the firm's or
// perfume's name above a thick rule, and the page footer with the product line and the page
// number.
// Usage: auto* report = sheetReport(form, master);
//        auto* band = addBand<report::TQRBand>(report, "DetailBand1", TQRBandType::rbDetail, 14.8);
//        addLabel(band, "QRLabel7", "TYPE", 0, 0);
#pragma once

#include "platform/data/TDataSource.h"
#include "platform/data/TTable.h"
#include "platform/report/QRComponents.h"
#include "platform/report/TQuickRep.h"

#include <QString>

#include <string>

namespace qel::reports {

// The product line at the left of every page footer.
inline constexpr const char* ProductLine = "Qel \u2013 perfumes and the firms behind them";

report::FontSpec reportFont(); // "Arial" 10 point
report::FontSpec captionFont(); // "Arial" 11 point bold
report::FontSpec headerFont(); // "Arial" 14 point bold
report::FontSpec footerFont(); // "Arial" 8 point

// A read-only table of the catalogue database "QEL", optionally a detail of master.
data::TTable* catalogueTable(QObject* owner,
                             const char* name,
                             const char* tableName,
                             const char* indexName = "",
                             data::TDataSource* master = nullptr,
                             const char* masterFields = "");
data::TDataSource* dataSource(QObject* owner, const char* name, data::TDataSet* dataSet);

// A4 portrait, one column, margins 20 top, 10 bottom, 20 left, 10 right, the report font.
report::TQuickRep* sheetReport(QObject* owner, data::TDataSet* dataSet, const QString& title);

template <class Band>
Band* addBand(report::TQuickRep* report, const char* name, report::TQRBandType type, double height)
{
    auto* band = new Band(report);
    band->setObjectName(QString::fromLatin1(name));
    band->SetBandType(type);
    band->SetHeight(height);
    return band;
}
report::TQRChildBand*
addChild(report::TQuickRep* report, const char* name, report::TQRCustomBand* parent, double height);
report::TQRSubDetail* addSubDetail(report::TQuickRep* report, const char* name, data::TDataSet* dataSet, double height);

// A caption in the caption font.
report::TQRLabel*
addLabel(report::TQRCustomBand* band, const char* name, const QString& caption, double left, double top);
// A one-line field text (width 0: as wide as its text) or, with wrapWidth > 0, a wrapping one.
report::TQRDBText* addField(report::TQRCustomBand* band,
                            const char* name,
                            data::TDataSet* dataSet,
                            const char* field,
                            double left,
                            double top,
                            double wrapWidth = 0);

// Page header: a thin line along its top, the name field at 6.6 mm in 14 point bold, and a
// rule of pen width 5 across the full width at 19.8 mm. Returns the name element.
report::TQRDBText* addPageHeader(report::TQuickRep* report, data::TDataSet* dataSet, const char* nameElement);
// Page footer: a thin line along its top; at 2.6 mm the product line at the left and the page
// number aligned to the right edge, both 8 point. Returns the page-number element.
report::TQRSysData* addPageFooter(report::TQuickRep* report, const char* productLineName, const char* pageNumberName);

// The page-number print event of both sheets: "Page " in front of the number.
void pageNumberText(QString& Value);

} // namespace qel::reports
