// TPrintMaterial: the perfume sheet's definition and request.
#include "reports/TPrintMaterial.h"

#include "app/TMainForm.h"
#include "reports/PrintSheet.h"
#include "reports/SheetParts.h"

namespace qel::reports {

using report::TQRBand;
using report::TQRBandType;

TPrintMaterial* PrintMaterial = nullptr;

TPrintMaterial::TPrintMaterial(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("PrintMaterial"));
    TableMaterial = catalogueTable(this, "TableMaterial", "MATERIAL.DB");
    SourceMaterial = dataSource(this, "SourceMaterial", TableMaterial);
    TableMaterial2 = catalogueTable(this, "TableMaterial2", "MATERIAL.DB", "", SourceMaterial, "ID");
    TableMatSales = catalogueTable(this, "TableMatSales", "MATSUPP.DB", "", SourceMaterial, "ID");
    SourceMatSupp = dataSource(this, "SourceMatSupp", TableMatSales);
    TableSales = catalogueTable(this, "TableSales", "SUPPLIER.DB", "", SourceMatSupp, "SupplierID");

    Report = sheetReport(this, TableMaterial, QStringLiteral("Perfume"));
    addPageHeader(Report, TableMaterial, "QRDBText2");
    auto* header = Report->findChild<TQRBand*>(QStringLiteral("PageHeaderBand1"));
    auto* number = addField(header, "QRDBText4", TableMaterial, "MaterialID", 0, 6.6);
    number->SetFont(headerFont());
    number->SetWidth(180);
    number->SetAlignment(report::TAlignment::taRightJustify);

    auto* detail = addBand<TQRBand>(Report, "DetailBand1", TQRBandType::rbDetail, 14.8);
    addLabel(detail, "QRLabel7", QStringLiteral("TYPE"), 0, 0);
    addField(detail, "QRDBText9", TableMaterial, "Type", 13.5, 0);
    addLabel(detail, "QRLabel8", QStringLiteral("GLASSWARE"), 79.6, 0);
    addField(detail, "QRDBText10", TableMaterial, "Glasw1", 107.4, 0);
    addLabel(detail, "QRLabel1", QStringLiteral("ODOUR"), 0, 10.1);
    auto* odour = addChild(Report, "OdourBand", detail, 5.0);
    addField(odour, "QRDBText1", TableMaterial, "Odour", 0, 0);

    auto* creator = addSubDetail(Report, "QRSubDetail2", TableMaterial2, 14.8);
    addLabel(creator, "QRLabel2", QStringLiteral("CREATOR"), 0, 5.0);
    addField(creator, "QRDBText5", TableMaterial, "Creat1", 0, 10.1, 179.9);
    auto* designer = addChild(Report, "ChildBand1", creator, 14.8);
    addLabel(designer, "QRLabel3", QStringLiteral("DESIGNER"), 0, 5.0);
    addField(designer, "QRDBText6", TableMaterial, "Desin1", 0, 10.1, 131.5);
    auto* composition = addChild(Report, "ChildBand2", designer, 14.8);
    addLabel(composition, "QRLabel4", QStringLiteral("COMPOSITION"), 0, 5.0);
    addField(composition, "QRDBText7", TableMaterial2, "Composition", 0, 10.1, 179.9);
    auto* literature = addChild(Report, "ChildBand3", composition, 14.8);
    addLabel(literature, "QRLabel5", QStringLiteral("LITERATURE"), 0, 5.0);
    addField(literature, "QRDBText8", TableMaterial2, "literature", 0, 10.1, 179.9);
    auto* suppliers = addChild(Report, "ChildBand4", literature, 11.1);
    addLabel(suppliers, "QRLabel6", QStringLiteral("SUPPLIERS"), 0, 5.0);

    auto* sales = addSubDetail(Report, "QRSubDetail3", TableMatSales, 5.0);
    addField(sales, "txtSales", TableSales, "Name", 0, 0.3);

    QRSysData1 = addPageFooter(Report, "QRLabel9", "QRSysData1");
    QRSysData1->OnPrint = [this](QObject* Sender, QString& Value) { QRSysData1Print(Sender, Value); };
}

void TPrintMaterial::PrintSheet()
{
    runPrintSheet(*Report,
                  { TableSales, TableMatSales, TableMaterial2, TableMaterial },
                  *TableMaterial,
                  *app::MainForm->TableMaterial);
}

void TPrintMaterial::QRSysData1Print(QObject*, QString& Value)
{
    pageNumberText(Value);
}

} // namespace qel::reports
