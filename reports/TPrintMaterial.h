// TPrintMaterial: the perfume sheet: its tables and data sources, its report and the print
// request for the perfume on which the main window's TableMaterial stands.
// Tables (all "QEL", read-only, closed between requests):
//   TableMaterial   MATERIAL.DB, primary index; the report's data set, limited to one ID
//   TableMaterial2  MATERIAL.DB, primary index, detail of SourceMaterial on ID
//   TableMatSales   MATSUPP.DB, primary index (MaterialID, SupplierID), detail of SourceMaterial
//   TableSales      SUPPLIER.DB, primary index, detail of SourceMatSupp on SupplierID
// Usage: createObject(PrintMaterial); ... PrintMaterial->PrintSheet();
#pragma once

#include "platform/data/TDataSource.h"
#include "platform/data/TTable.h"
#include "platform/report/QRComponents.h"
#include "platform/report/TQuickRep.h"
#include "platform/ui/TForm.h"

namespace qel::reports {

class TPrintMaterial : public ui::TForm
{
    Q_OBJECT
public:
    explicit TPrintMaterial(QWidget* parent = nullptr);

    data::TTable* TableMaterial = nullptr;
    data::TDataSource* SourceMaterial = nullptr;
    data::TTable* TableMaterial2 = nullptr;
    data::TTable* TableMatSales = nullptr;
    data::TDataSource* SourceMatSupp = nullptr;
    data::TTable* TableSales = nullptr;
    report::TQuickRep* Report = nullptr;
    report::TQRSysData* QRSysData1 = nullptr;

    void PrintSheet();
    void QRSysData1Print(QObject* Sender, QString& Value);
};

extern TPrintMaterial* PrintMaterial;

} // namespace qel::reports
