// CupsSession: the private scheduler that tests/print/cups-session.sh started for this test run,
// and the questions the tests ask it: which jobs a printer holds, what each job carried.
// Usage: const CupsSession& s = cupsSession(); if (!s.available) GTEST_SKIP() << s.unavailableReason;
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace qel::report::printtest {

struct CupsSession
{
    bool available = false;
    QString unavailableReason;
    QString dir; // the session folder
    QString server; // its socket, the value of CUPS_SERVER
    QStringList printers;
    QString defaultPrinter;
};

// Read once from the file the session's start wrote; also points CUPS_SERVER at it.
const CupsSession& cupsSession();

// A job as the scheduler reports it.
struct JobRecord
{
    int id = 0;
    QString name;
    QString printer; // the queue's name
    int copies = 0; // 0 when the job carries no copy count
    int state = 0; // IPP job state: 9 completed, 7 cancelled, 8 aborted
    QString format;
};

// Every job (finished or not) the scheduler knows, oldest first.
std::vector<JobRecord> allJobs();
// The jobs that came after the job with id afterId.
std::vector<JobRecord> jobsAfter(int afterId);
int lastJobId();
// Waits (bounded) until the job has ended, then returns its record.
JobRecord waitForJobEnd(int id);
// The document the job carried, as the scheduler spooled it.
QString spooledDocumentPath(int id);

} // namespace qel::report::printtest
