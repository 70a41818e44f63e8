// ReportFile: a laid-out report saved as a file of our own, and read back.
// Layout (all numbers little-endian):
//   magic      8 bytes "QELREPT\x1a"
//   version    u16 (1)
//   body       title, paper width and height (f64 mm), fonts, pages (see ReportFile.cpp)
//   checksum   u32 CRC-32 of every byte before it
// Reading checks every count and length against the bytes left, every number for being finite
// and within the paper's reach, every font reference, and the checksum; any fault throws
// ReportFileError naming the file and what is wrong. Nothing is read past the end.
// Usage: saveLaidOutReport(report, "sheet.qrp"); LaidOutReport again = loadLaidOutReport("sheet.qrp");
#pragma once

#include "platform/report/LaidOutReport.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace qel::report {

class ReportFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

QByteArray encodeLaidOutReport(const LaidOutReport& report);
// source names the data in messages (the file's name).
LaidOutReport decodeLaidOutReport(const QByteArray& bytes, const QString& source);

void saveLaidOutReport(const LaidOutReport& report, const QString& fileName);
LaidOutReport loadLaidOutReport(const QString& fileName);

} // namespace qel::report
