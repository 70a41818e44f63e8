// TPrintMaterial: the perfume sheet's definition and request.
#include "reports/TPrintMaterial.h"

#include "app/TMainForm.h"
#include "platform/report/ReportControls.h"
#include "platform/ui/ControlRegistry.h"
#include "reports/PrintSheet.h"

namespace qel::reports {

// Loads the perfume sheet's form from a resource, ties its named components to members, and prints
// it through the shared print request. The pointer stays null until the form is created.
TPrintMaterial* PrintMaterial = nullptr;

TPrintMaterial::TPrintMaterial(QWidget* parent)
    : TForm(parent)
{
    // The handler table and the report controls are registered before load, so that the layout's
    // names can be resolved; the binds follow it because they look up components that load
    // creates.
    handlers<TPrintMaterial>({ { "QRSysData1Print", &TPrintMaterial::QRSysData1Print } });
    ui::ControlRegistry::instance().include(&report::registerReportControls);
    setFormClassName("TPrintMaterial");
    load(QStringLiteral(":/forms/PrintMaterial.json"));
    bind(TableMaterial, "TableMaterial");
    bind(SourceMaterial, "SourceMaterial");
    bind(TableMaterial2, "TableMaterial2");
    bind(TableMatSales, "TableMatSales");
    bind(SourceMatSupp, "SourceMatSupp");
    bind(TableSales, "TableSales");
    bind(Report, "Report");
    bind(QRSysData1, "QRSysData1");
    created();
}

void TPrintMaterial::PrintSheet()
{
    // The sheet's own TableMaterial is the master and opens last; the main window's table of the
    // same name only supplies the key.
    runPrintSheet(*Report,
                  { TableSales, TableMatSales, TableMaterial2, TableMaterial },
                  *TableMaterial,
                  *app::MainForm->TableMaterial);
}

void TPrintMaterial::QRSysData1Print(QObject*, QString& Value)
{
    Value = QStringLiteral("Page ") + Value;
}

} // namespace qel::reports
