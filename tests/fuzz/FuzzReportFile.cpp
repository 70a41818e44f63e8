// fuzz_report_file: libFuzzer entry for the saved laid-out report reader. Any ReportFileError
// is an expected outcome; a crash, a sanitizer report, a hang or another exception is a finding.
// Usage: fuzz_report_file CORPUS_DIR   (see scripts/fuzz.sh)
#include "platform/report/ReportFile.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const qel::report::LaidOutReport report = qel::report::decodeLaidOutReport(bytes, QStringLiteral("fuzz.qrp"));
        // What was read must write back to the same bytes.
        if (qel::report::encodeLaidOutReport(report) != bytes) {
            __builtin_trap();
        }
    } catch (const qel::report::ReportFileError&) {
    }
    return 0;
}
