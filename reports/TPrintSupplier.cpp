// TPrintSupplier: the supplier sheet's definition and request.
#include "reports/TPrintSupplier.h"

#include "app/TMainForm.h"
#include "platform/report/ReportControls.h"
#include "platform/ui/ControlRegistry.h"
#include "reports/PrintSheet.h"

namespace qel::reports {

TPrintSupplier* PrintSupplier = nullptr;

TPrintSupplier::TPrintSupplier(QWidget* parent)
    : TForm(parent)
{
    // The handler is registered under its string name before load() reads the form resource, so
    // the name is already known while the form is being built.
    handlers<TPrintSupplier>({ { "QRSysData2Print", &TPrintSupplier::QRSysData2Print } });
    ui::ControlRegistry::instance().include(&report::registerReportControls);
    setFormClassName("TPrintSupplier");
    load(QStringLiteral(":/forms/PrintSupplier.json"));
    // The bound pointers stay null until here. Each string must match a component name in the
    // loaded form.
    bind(TableSupplier, "TableSupplier");
    bind(SourceSupplier, "SourceSupplier");
    bind(TableLink, "TableLink");
    bind(SourceLink, "SourceLink");
    bind(TableMaterial, "TableMaterial");
    bind(Report, "Report");
    bind(QRSysData2, "QRSysData2");
    created();
}

void TPrintSupplier::PrintSheet()
{
    // The tables are listed from the innermost detail outwards: TableMaterial follows TableLink,
    // which follows TableSupplier. MainForm is dereferenced, so it must exist before a sheet is
    // requested.
    runPrintSheet(
        *Report, { TableMaterial, TableLink, TableSupplier }, *TableSupplier, *app::MainForm->TableSupplierName);
}

void TPrintSupplier::QRSysData2Print(QObject*, QString& Value)
{
    // Value arrives holding the text about to be printed and is changed in place, so "3" becomes
    // "Page 3".
    Value = QStringLiteral("Page ") + Value;
}

} // namespace qel::reports
