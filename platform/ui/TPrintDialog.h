// TPrintDialog: the print dialog: number of copies and the chosen printer. Execute shows Qt's
// print dialog modally and returns whether the user accepted; the copies and the printer are
// then read back, and a confirmed dialog makes its printer the current Printer() (TPrinter.h).
// Tests install an answer hook and never open the dialog.
// Printer index -1 is the default printer; others index QPrinterInfo::availablePrinterNames().
// Usage: if (PrintDialog->Execute()) { for (int i = 0; i < PrintDialog->Copies(); ++i) ... }
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <string>

namespace qel::ui {

class TPrintDialog : public QObject
{
    Q_OBJECT
public:
    explicit TPrintDialog(QObject* parent = nullptr);

    std::string Name() const { return objectName().toStdString(); }
    int Copies() const { return m_copies; }
    void SetCopies(int copies) { m_copies = copies < 1 ? 1 : copies; }
    bool Collate() const { return m_collate; }
    void SetCollate(bool on) { m_collate = on; }
    int PrinterIndex() const { return m_printerIndex; }
    void SetPrinterIndex(int index) { m_printerIndex = index; }
    // The chosen printer's name; the default printer's when the index is -1 ("" when none).
    QString PrinterName() const;
    void SetPrinterName(const QString& name);

    bool Execute();

    // Test seam: replaces the dialog; returns whether "the user" accepted and may change the
    // dialog's copies and printer.
    using Hook = std::function<bool(TPrintDialog&)>;
    static void setTestHook(Hook hook);

private:
    int m_copies = 1;
    bool m_collate = false;
    int m_printerIndex = -1;
    QString m_printerName;
};

} // namespace qel::ui
