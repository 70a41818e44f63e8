// CupsQueue: the few requests the print layer makes of the CUPS scheduler through libcups.
// Usage: int job = submitPdfJob("Office", "/tmp/qel-print-x.pdf", "Perfume");
#pragma once

#include <QString>

namespace qel::report {

// Throws PrintServiceError with the scheduler's own error text when no scheduler answers.
void checkScheduler();

// Hands a finished PDF file to the printer as one job of one copy named title; returns the
// job's id. Throws PrintServiceError with the scheduler's error text when the job is refused.
int submitPdfJob(const QString& printer, const QString& pdfPath, const QString& title);

} // namespace qel::report
