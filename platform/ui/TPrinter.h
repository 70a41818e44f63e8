// TPrinter: the class library's current printer. A confirmed print dialog makes its printer
// the current one; PrinterIndex is that printer's position in
// QPrinterInfo::availablePrinterNames(), -1 for the system's default printer.
// Usage: if (dialog->Execute()) { int chosen = Printer().PrinterIndex(); }
#pragma once

namespace qel::ui {

class TPrinter
{
public:
    int PrinterIndex() const { return m_printerIndex; }
    void SetPrinterIndex(int index) { m_printerIndex = index < -1 ? -1 : index; }

private:
    int m_printerIndex = -1;
};

TPrinter& Printer();

} // namespace qel::ui
