// CupsSession: session file, IPP job queries over libcups.
#include "tests/print/support/CupsSession.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <QUrl>

#include <cups/cups.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace qel::report::printtest {

namespace {

// Reads the NAME=VALUE lines the session script wrote with printf %q; bash unquotes them.
CupsSession readSession()
{
    CupsSession session;
    const QString file = QStringLiteral(QEL_CUPS_SESSION_FILE);
    if (!QFile::exists(file)) {
        session.unavailableReason
            = QStringLiteral("no session file %1: the cups session fixture did not run").arg(file);
        return session;
    }
    // The word "session" fills $0 and the path arrives as $1, so a path with blanks needs no
    // quoting. A name the file leaves unset still prints an empty line, which keeps the five
    // values at fixed positions.
    QProcess shell;
    shell.start(QStringLiteral("bash"),
                { QStringLiteral("-c"),
                  QStringLiteral("source \"$1\" && printf '%s\\n' \"${CUPS_SESSION_UNAVAILABLE:-}\" "
                                 "\"${CUPS_SESSION_DIR:-}\" \"${CUPS_SERVER:-}\" \"${CUPS_SESSION_PRINTERS:-}\" "
                                 "\"${CUPS_SESSION_DEFAULT:-}\""),
                  QStringLiteral("session"),
                  file });
    shell.waitForFinished(10000);
    const QStringList lines = QString::fromUtf8(shell.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Five printed lines, each ended by a newline, split into six parts, the last one empty. When
    // sourcing fails, printf does not run, and splitting the empty output gives a single part.
    if (lines.size() < 5) {
        session.unavailableReason = QStringLiteral("session file %1 cannot be read").arg(file);
        return session;
    }
    session.unavailableReason = lines[0];
    session.dir = lines[1];
    session.server = lines[2];
    session.printers = lines[3].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    session.defaultPrinter = lines[4];
    session.available = session.unavailableReason.isEmpty() && !session.server.isEmpty();
    if (session.available) {
        // Comes first, because the next call makes libcups look the variable up. An unavailable
        // session leaves both untouched.
        qputenv("CUPS_SERVER", session.server.toLocal8Bit());
        cupsSetServer(nullptr); // libcups reads CUPS_SERVER again
    }
    return session;
}

QString attributeText(ipp_attribute_t* attr)
{
    const char* text = ippGetString(attr, 0, nullptr);
    return text != nullptr ? QString::fromUtf8(text) : QString();
}

} // namespace

const CupsSession& cupsSession()
{
    static const CupsSession session = readSession();
    return session;
}

// Does not call cupsSession() itself, so that has to have run before, or the request goes to the
// server libcups picks by default. The response is one flat attribute list: the loop gathers
// values into job, and flush ends a record at each group separator.
std::vector<JobRecord> allJobs()
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    // The scheduler shows a job's name only to its owner.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 0);
    static const char* const wanted[]
        = { "job-id", "job-name", "job-printer-uri", "copies", "job-state", "document-format" };
    // The 6 is the length of wanted and must change with it. Keep job-id in the list, since flush
    // drops a record without an id.
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 6, nullptr, wanted);
    // cupsDoRequest frees the request itself, so only the response is deleted below.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    std::vector<JobRecord> jobs;
    if (response == nullptr) {
        ADD_FAILURE() << "Get-Jobs failed: " << cupsLastErrorString();
        return jobs;
    }
    JobRecord job;
    // Id 0 means no job was gathered, so the leading operation group adds no record. The reset
    // keeps a value such as copies from passing to a next job that lacks it.
    auto flush = [&] {
        if (job.id != 0) {
            jobs.push_back(job);
        }
        job = JobRecord {};
    };
    for (ipp_attribute_t* attr = ippFirstAttribute(response); attr != nullptr; attr = ippNextAttribute(response)) {
        const char* name = ippGetName(attr);
        if (name == nullptr) {
            flush();
            continue;
        }
        const std::string key = name;
        if (key == "job-id") {
            job.id = ippGetInteger(attr, 0);
        } else if (key == "job-name") {
            job.name = attributeText(attr);
        } else if (key == "job-printer-uri") {
            job.printer = QUrl(attributeText(attr)).path().section(QLatin1Char('/'), -1);
        } else if (key == "copies") {
            job.copies = ippGetInteger(attr, 0);
        } else if (key == "job-state") {
            job.state = ippGetInteger(attr, 0);
        } else if (key == "document-format") {
            job.format = attributeText(attr);
        }
    }
    // The list ends without a separator after the last job, so that job is added here.
    flush();
    ippDelete(response);
    std::sort(jobs.begin(), jobs.end(), [](const JobRecord& a, const JobRecord& b) { return a.id < b.id; });
    return jobs;
}

std::vector<JobRecord> jobsAfter(int afterId)
{
    std::vector<JobRecord> jobs = allJobs();
    std::erase_if(jobs, [afterId](const JobRecord& job) { return job.id <= afterId; });
    return jobs;
}

int lastJobId()
{
    const std::vector<JobRecord> jobs = allJobs();
    // Relies on the sort by id in allJobs. The 0 for an empty scheduler lets jobsAfter(0) return
    // every job.
    return jobs.empty() ? 0 : jobs.back().id;
}

JobRecord waitForJobEnd(int id)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    JobRecord last;
    while (std::chrono::steady_clock::now() < deadline) {
        for (const JobRecord& job : allJobs()) {
            if (job.id == id) {
                last = job;
            }
        }
        // States 7 to 9 are ends. State 0, for a job not seen yet, and the pending, held,
        // processing and stopped states 3 to 6 go on polling.
        if (last.state >= IPP_JSTATE_CANCELED) {
            return last;
        }
        QThread::msleep(100);
    }
    ADD_FAILURE() << "job " << id << " did not end within 60 s (state " << last.state << ")";
    return last;
}

QString spooledDocumentPath(int id)
{
    // The id is padded to five digits: job 42 gives "d00042-001".
    return QStringLiteral("%1/spool/d%2-001").arg(cupsSession().dir).arg(id, 5, 10, QLatin1Char('0'));
}

} // namespace qel::report::printtest
