// TPrintSupplier: the supplier sheet's definition and request.
#include "reports/TPrintSupplier.h"

#include "app/TMainForm.h"
#include "reports/PrintSheet.h"
#include "reports/SheetParts.h"

namespace qel::reports {

using report::TQRBand;
using report::TQRBandType;

TPrintSupplier* PrintSupplier = nullptr;

TPrintSupplier::TPrintSupplier(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("PrintSupplier"));
    TableSupplier = catalogueTable(this, "TableSupplier", "SUPPLIER.DB");
    SourceSupplier = dataSource(this, "SourceSupplier", TableSupplier);
    TableLink = catalogueTable(this, "TableLink", "MATSUPP.DB", "supplierlink", SourceSupplier, "ID");
    SourceLink = dataSource(this, "SourceLink", TableLink);
    TableMaterial = catalogueTable(this, "TableMaterial", "MATERIAL.DB", "", SourceLink, "MaterialID");

    Report = sheetReport(this, TableSupplier, QStringLiteral("Supplier"));
    addPageHeader(Report, TableSupplier, "QRDBText1");

    auto* detail = addBand<TQRBand>(Report, "DetailBand1", TQRBandType::rbDetail, 42.9);
    addLabel(detail, "QRLabel1", QStringLiteral("ADDRESS"), 0, 0);
    addField(detail, "QRDBText2", TableSupplier, "Name", 0, 6.6);
    addField(detail, "QRDBText6", TableSupplier, "Address", 0, 11.6);
    addField(detail, "QRDBText5", TableSupplier, "City", 0, 16.4);
    addField(detail, "QRDBText4", TableSupplier, "Country", 0, 21.4);
    addField(detail, "QRDBText3", TableSupplier, "Phone", 0, 26.5);
    addLabel(detail, "QRLabel2", QStringLiteral("PERFUMES"), 0, 36.5);

    auto* perfumes = addSubDetail(Report, "QRSubDetail1", TableLink, 5.0);
    addField(perfumes, "QRDBText8", TableMaterial, "Name", 0, 0.3, 180);

    QRSysData2 = addPageFooter(Report, "QRLabel5", "QRSysData2");
    QRSysData2->OnPrint = [this](QObject* Sender, QString& Value) { QRSysData2Print(Sender, Value); };
}

void TPrintSupplier::PrintSheet()
{
    runPrintSheet(
        *Report, { TableMaterial, TableLink, TableSupplier }, *TableSupplier, *app::MainForm->TableSupplierName);
}

void TPrintSupplier::QRSysData2Print(QObject*, QString& Value)
{
    pageNumberText(Value);
}

} // namespace qel::reports
