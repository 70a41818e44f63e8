// PrintRecorder: stands in for the printing service in tests: records every job (printer,
// title, page count) and paints each page into a picture, as the service paints its PDF.
// Installed for the recorder's lifetime.
// Usage: PrintRecorder jobs; ...; EXPECT_EQ(jobs.jobs().size(), 3u);
#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace qel::reports::testing {

struct RecordedJob
{
    int printerIndex;
    QString title;
    int pageCount;
    std::vector<QImage> pages; // 40 dpi pictures
};

class PrintRecorder
{
public:
    PrintRecorder();
    ~PrintRecorder();
    const std::vector<RecordedJob>& jobs() const { return m_jobs; }
    // Jobs from now on return false, as a cancelled job does.
    void cancelJobs(bool on) { m_cancel = on; }

private:
    std::vector<RecordedJob> m_jobs;
    bool m_cancel = false;
};

// Pixels of a picture that are not white.
int inkedPixels(const QImage& image);

} // namespace qel::reports::testing
