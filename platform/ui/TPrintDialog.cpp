// TPrintDialog: copies and printer through QPrintDialog.
#include "platform/ui/TPrintDialog.h"

#include "platform/ui/BuiltInControls.h"
#include "platform/ui/ControlRegistry.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TPrinter.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace qel::ui {

namespace {

// Runs a print dialog and keeps copies, collation and printer for the next run. Execute() asks the
// hook if one is set; otherwise it loads the stored values into a QPrinter, shows Qt's dialog on
// it and reads them back on acceptance. Either way, acceptance passes the printer index to
// Printer(). The hook is a single static shared by all dialogs.
TPrintDialog::Hook& hook()
{
    static TPrintDialog::Hook h;
    return h;
}

} // namespace

TPrintDialog::TPrintDialog(QObject* parent)
    : QObject(parent)
{
}

void TPrintDialog::setTestHook(Hook h)
{
    hook() = std::move(h);
}

QString TPrintDialog::PrinterName() const
{
    // A negative index stands for the default printer or for a name not in the list; m_printerName
    // tells which.
    if (m_printerIndex < 0) {
        return m_printerName.isEmpty() ? QPrinterInfo::defaultPrinterName() : m_printerName;
    }
    const QStringList names = QPrinterInfo::availablePrinterNames();
    // The list is read afresh each time, so an index past its end gives an empty name.
    return m_printerIndex < names.size() ? names.at(m_printerIndex) : QString();
}

void TPrintDialog::SetPrinterName(const QString& name)
{
    const QStringList names = QPrinterInfo::availablePrinterNames();
    m_printerIndex = static_cast<int>(names.indexOf(name));
    // With printers A and B, "B" stores index 1 and no name, while "C" stores -1 and keeps "C".
    m_printerName = m_printerIndex < 0 ? name : QString();
}

bool TPrintDialog::Execute()
{
    if (hook()) {
        const bool accepted = hook()(*this);
        if (accepted) {
            Printer().SetPrinterIndex(m_printerIndex);
        }
        return accepted;
    }
    QPrinter printer;
    const QString name = PrinterName();
    if (!name.isEmpty()) {
        printer.setPrinterName(name);
    }
    printer.setCopyCount(m_copies);
    printer.setCollateCopies(m_collate);
    QPrintDialog dialog(&printer);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    m_copies = printer.copyCount();
    m_collate = printer.collateCopies();
    // Must come before the next line, because it sets the index used there.
    SetPrinterName(printer.printerName());
    Printer().SetPrinterIndex(m_printerIndex);
    return true;
}

void registerTPrintDialog(ControlRegistry& registry)
{
    registry.add<TPrintDialog>("TPrintDialog", [](const Placement& p) { return new TPrintDialog(&p.form); })
        .integer("Copies", &TPrintDialog::SetCopies)
        .boolean("Collate", &TPrintDialog::SetCollate)
        .choice<int>("PrintRange", { "prAllPages", "prSelection", "prPageNums" })
        .texts("Options");
}

} // namespace qel::ui
