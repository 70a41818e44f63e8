// CupsQueue: libcups requests: the scheduler probe and the submission of one PDF job.
#include "platform/report/print/CupsQueue.h"

#include "platform/report/print/PrintJob.h"

#include <cups/cups.h>

namespace qel::report {

namespace {

QString lastCupsError()
{
    const char* text = cupsLastErrorString();
    return text != nullptr && *text != '\0' ? QString::fromUtf8(text) : QStringLiteral("unknown error");
}

} // namespace

void checkScheduler()
{
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    const ipp_status_t status = cupsLastError();
    ippDelete(response);
    // A scheduler without a default printer still answers (not-found); only a missing answer
    // means that the printing service is out of reach.
    if (response == nullptr && status != IPP_STATUS_ERROR_NOT_FOUND) {
        throw PrintServiceError(QStringLiteral("The printing service (%1) is not available: %2")
                                    .arg(QString::fromUtf8(cupsServer()), lastCupsError())
                                    .toStdString());
    }
}

int submitPdfJob(const QString& printer, const QString& pdfPath, const QString& title)
{
    // Qt names a printer's instance as "queue/instance"; the job goes to the queue.
    const QByteArray queue = printer.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray path = pdfPath.toLocal8Bit();
    const QByteArray name = title.toUtf8();
    cups_option_t* options = nullptr;
    int count = 0;
    count = cupsAddOption("copies", "1", count, &options);
    count = cupsAddOption("document-format", "application/pdf", count, &options);
    const int job
        = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.constData(), path.constData(), name.constData(), count, options);
    cupsFreeOptions(count, options);
    if (job == 0) {
        throw PrintServiceError(
            QStringLiteral("Printing \"%1\" on %2 failed: %3").arg(title, printer, lastCupsError()).toStdString());
    }
    return job;
}

} // namespace qel::report
