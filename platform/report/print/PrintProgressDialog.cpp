// PrintProgressDialog: caption, progress line and Cancel button, built in code.
#include "platform/report/print/PrintProgressDialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qel::report {

PrintProgressDialog::PrintProgressDialog(const QString& title, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PrintProgress"));
    setWindowTitle(QStringLiteral("Printing progress"));
    // The job runs on the user-interface thread; while it runs, its Cancel button is the only
    // thing the user can work.
    setWindowModality(Qt::ApplicationModal);

    auto* name = new QLabel(title, this);
    name->setObjectName(QStringLiteral("JobTitle"));
    m_progress = new QLabel(QStringLiteral("Preparing the pages"), this);
    m_progress->setObjectName(QStringLiteral("ProgressLabel"));
    m_progress->setMinimumWidth(260);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(m_cancel, &QPushButton::clicked, this, &PrintProgressDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto* column = new QVBoxLayout(this);
    column->addWidget(name);
    column->addWidget(m_progress);
    column->addLayout(buttons);
    setFixedSize(sizeHint());
}

void PrintProgressDialog::showPage(int page, int pageCount)
{
    m_progress->setText(QStringLiteral("Printing page %1 of %2").arg(page).arg(pageCount));
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void PrintProgressDialog::showSending()
{
    m_cancel->setEnabled(false);
    m_progress->setText(QStringLiteral("Sending to the printer"));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void PrintProgressDialog::reject()
{
    if (!m_cancel->isEnabled()) {
        return; // the document is already on its way; closing the window cannot stop it
    }
    m_cancelled = true;
    m_cancel->setEnabled(false);
    m_progress->setText(QStringLiteral("Cancelling"));
}

} // namespace qel::report
