// ReportBuilder: report definitions made in code for the layout engine's tests: the sheets'
// fonts, a report with the sheets' page set-up, bands and elements placed in millimetres.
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

namespace qel::reports::testing {

report::FontSpec reportFont(); // "Arial" 10 point
report::FontSpec captionFont(); // "Arial" 11 point bold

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

} // namespace qel::reports::testing
