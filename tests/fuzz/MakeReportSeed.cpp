// make_report_seed: writes a small laid-out report of two pages into the given file, the seed
// of the report reader's fuzzing corpus.
// Usage: make_report_seed OUT.qrp
#include "platform/report/ReportFile.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_report_seed OUT.qrp\n");
        return 2;
    }
    using namespace qel::report;
    LaidOutReport report;
    report.title = QStringLiteral("Seed");
    report.fonts.push_back(FontSpec {});
    report.fonts.push_back(FontSpec { QStringLiteral("Arial"), 14, true });
    for (int p = 0; p < 2; ++p) {
        LaidOutPage page;
        page.lines.push_back(LineRun { 20, 20, 200, 20, 0.26, 0 });
        page.texts.push_back(TextRun { 20, 26.6, 30, 1, QStringLiteral("Zephyr Blanc") });
        page.texts.push_back(TextRun { 185, 277.7, 15, 0, QStringLiteral("Page %1").arg(p + 1) });
        report.pages.push_back(page);
    }
    try {
        saveLaidOutReport(report, QString::fromLocal8Bit(argv[1]));
    } catch (const ReportFileError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
