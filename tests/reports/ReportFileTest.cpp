// The saved laid-out report: a round trip keeps every page exactly, and damaged, truncated or
// foreign files give a clear error naming the file.
#include "platform/report/ReportFile.h"
#include "tests/reports/support/SheetFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <functional>

namespace qel::reports::testing {
namespace {

using namespace qel::report;

// Saves a laid-out perfume sheet to a temporary file, loads it back and compares the whole value,
// so any page, text or line that changed on the way makes the test fail.
TEST(ReportFile, RoundTripKeepsEveryPage)
{
    data::testing::CatalogueData d = data::testing::smallCatalogue();
    // One unbroken run of 20000 letters makes the sheet longer than a page, and the accented word
    // after it, given as UTF-8 bytes, takes text outside ASCII through the file.
    d.perfumes[0].literature = std::string(20000, 'a') + " \xC3\xA9t\xC3\xA9";
    SheetFixture f(d);
    const LaidOutReport original = f.perfumeSheet(1);
    // Stops the test if the sheet fits one page, since the comparison would then say nothing about
    // several pages.
    ASSERT_GE(original.pages.size(), 2u);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sheet.qrp"));
    saveLaidOutReport(original, file);
    const LaidOutReport loaded = loadLaidOutReport(file);
    EXPECT_EQ(loaded, original);
    // Equality alone would also hold if both titles were empty. The damage cases below count on
    // this title too: its seven letters fix their offsets.
    EXPECT_EQ(loaded.title, QStringLiteral("Perfume"));
}

// One way to spoil an encoded report. The function changes the bytes in place, and the message is
// a fragment the error text must contain.
struct DamageCase
{
    const char* name;
    std::function<void(QByteArray&)> damage;
    const char* message; // part of the error
};

class DamagedReportFileTest : public ::testing::TestWithParam<DamageCase>
{
};

// Encodes a good sheet in memory, lets the case damage it, writes the result and expects the
// loader to throw ReportFileError. Another exception type is not caught here and fails the test
// through GoogleTest.
TEST_P(DamagedReportFileTest, GivesAnErrorNamingTheFile)
{
    SheetFixture f;
    QByteArray bytes = encodeLaidOutReport(f.perfumeSheet(1));
    GetParam().damage(bytes);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("damaged.qrp"));
    {
        // The inner scope closes the file, and so flushes it, before the loader opens it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    try {
        loadLaidOutReport(file);
        // FAIL records the failure and returns from the test; it throws nothing, so the handler
        // below does not see it.
        FAIL() << "no error";
    } catch (const ReportFileError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find(file.toStdString()), std::string::npos) << text;
        EXPECT_NE(text.find(GetParam().message), std::string::npos) << text;
    }
}

// Rewrites the checksum so that a change inside the body reaches the body's own checks.
void resign(QByteArray& bytes)
{
    // Drops the old checksum, the last four bytes, so that the new one covers just what stands
    // before it.
    bytes.chop(4);
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        // The cast matters where char is signed: a byte of 0xff would otherwise widen to
        // 0xffffffff and disturb the upper 24 bits too.
        crc ^= static_cast<std::uint8_t>(c);
        for (int k = 0; k < 8; ++k) {
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i) {
        // Low byte first: a checksum of 0x12345678 is appended as 78 56 34 12.
        bytes.append(static_cast<char>(crc >> (8 * i)));
    }
}

// Offset of the title's length: after the magic and the version.
int offsetOfTitleLength()
{
    // Gives 10: the length takes bytes 10 to 13 and the title's text starts at 14.
    return 8 + 2;
}

// Cases that call resign get past the checksum and reach a later check; the truncated and flipped
// ones leave it stale on purpose. The lambda at the end turns each name into a test name, so names
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    DamagedReportFileTest,
    ::testing::Values(
        DamageCase { "empty", [](QByteArray& b) { b.clear(); }, "not a Qel report" },
        DamageCase { "foreign", [](QByteArray& b) { b = QByteArray("%PDF-1.4\n% not ours\n"); }, "not a Qel report" },
        DamageCase { "magic_only", [](QByteArray& b) { b.truncate(8); }, "truncated" },
        DamageCase { "truncated_in_body", [](QByteArray& b) { b.truncate(b.size() / 2); }, "checksum" },
        DamageCase { "flipped_byte",
                     [](QByteArray& b) { b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x40); },
                     "checksum" },
        DamageCase { "newer_version",
                     [](QByteArray& b) {
                         // Byte 8 is the first after the magic and the low byte of the version.
                         b[8] = 9;
                         resign(b);
                     },
                     "format version 9" },
        DamageCase { "huge_title_length",
                     [](QByteArray& b) {
                         const int at = offsetOfTitleLength();
                         // Sets the top byte of the little-endian length, turning 7 into
                         // 0x7f000007, about 2.1 thousand million.
                         b[at + 3] = static_cast<char>(0x7f);
                         resign(b);
                     },
                     "over-long text" },
        DamageCase { "title_longer_than_file",
                     [](QByteArray& b) {
                         const int at = offsetOfTitleLength();
                         // Sets the two low bytes, giving 65535: a length that is not refused as
                         // over-long but runs past the end of this small file.
                         b[at] = static_cast<char>(0xff);
                         b[at + 1] = static_cast<char>(0xff);
                         resign(b);
                     },
                     "ends inside" },
        DamageCase { "paper_not_a_number",
                     [](QByteArray& b) {
                         // Comes to 21, the first byte after the title's text. Eight bytes of 0xff
                         // read as a double are a NaN.
                         const int at = offsetOfTitleLength() + 4 + 7; // "Perfume"
                         for (int i = 0; i < 8; ++i) {
                             b[at + i] = static_cast<char>(0xff);
                         }
                         resign(b);
                     },
                     "out of range" },
        DamageCase { "font_count_too_large",
                     [](QByteArray& b) {
                         // Skips the two eight-byte paper measures as well, 37 in all. The top
                         // byte of the count there becomes 0x10, which asks for at least 268435456
                         // fonts.
                         const int at = offsetOfTitleLength() + 4 + 7 + 16;
                         b[at + 3] = static_cast<char>(0x10);
                         resign(b);
                     },
                     "count larger than the file" },
        DamageCase { "bytes_after_last_page",
                     [](QByteArray& b) {
                         // The extra bytes go in before the old checksum, because resign cuts off
                         // the last four bytes and would otherwise remove them.
                         b.insert(b.size() - 4, QByteArray("xx"));
                         resign(b);
                     },
                     "after its last page" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReportFile, MissingFileIsNamed)
{
    try {
        loadLaidOutReport(QStringLiteral("/nonexistent/dir/sheet.qrp"));
        FAIL() << "no error";
    } catch (const ReportFileError& error) {
        EXPECT_NE(std::string(error.what()).find("/nonexistent/dir/sheet.qrp"), std::string::npos);
    }
}

} // namespace
} // namespace qel::reports::testing
