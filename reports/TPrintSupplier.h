// TPrintSupplier: the supplier sheet: its tables and data sources, its report and the print
// request for the firm on which the main window's TableSupplierName stands.
// Tables (all "QEL", read-only, closed between requests):
//   TableSupplier   SUPPLIER.DB, primary index; the report's data set, limited to one ID
//   TableLink       MATSUPP.DB, index "supplierlink", detail of SourceSupplier on ID
//   TableMaterial   MATERIAL.DB, primary index, detail of SourceLink on MaterialID
// Usage: createObject(PrintSupplier); ... PrintSupplier->PrintSheet();
#pragma once

#include "platform/data/TDataSource.h"
#include "platform/data/TTable.h"
#include "platform/report/QRComponents.h"
#include "platform/report/TQuickRep.h"
#include "platform/ui/TForm.h"

namespace qel::reports {

class TPrintSupplier : public ui::TForm
{
    Q_OBJECT
public:
    explicit TPrintSupplier(QWidget* parent = nullptr);

    data::TTable* TableSupplier = nullptr;
    data::TDataSource* SourceSupplier = nullptr;
    data::TTable* TableLink = nullptr;
    data::TDataSource* SourceLink = nullptr;
    data::TTable* TableMaterial = nullptr;
    report::TQuickRep* Report = nullptr;
    report::TQRSysData* QRSysData2 = nullptr;

    void PrintSheet();
    void QRSysData2Print(QObject* Sender, QString& Value);
};

extern TPrintSupplier* PrintSupplier;

} // namespace qel::reports
