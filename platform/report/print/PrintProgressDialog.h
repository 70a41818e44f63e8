// PrintProgressDialog: the "Printing progress" window of a print job: which page is being
// prepared, and a "Cancel" button (also Escape or closing the window) that stops the job.
// Usage: PrintProgressDialog d; d.show(); d.showPage(1, 3); if (d.cancelled()) ...
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace qel::report {

class PrintProgressDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PrintProgressDialog(const QString& title, QWidget* parent = nullptr);

    // Shows "Printing page page of pageCount" and handles the events waiting, so that the
    // window stays responsive between pages and a click on "Cancel" takes effect.
    void showPage(int page, int pageCount);
    // The document is complete and on its way to the printer: cancelling is no longer possible.
    void showSending();
    bool cancelled() const { return m_cancelled; }

    void reject() override;

private:
    QLabel* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_cancelled = false;
};

} // namespace qel::report
