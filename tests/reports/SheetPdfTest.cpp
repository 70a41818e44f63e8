// The sheets written as PDF at 300, 600 and 1200 dpi: pdftotext reads the same words at the
// same places in every file (the lines break alike at every resolution), and those places are
// where the sheet puts them. The first pages also go to build/screenshots/ as PNG (pdftoppm).
#include "platform/report/ReportRenderer.h"
#include "tests/reports/support/SheetFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

namespace qel::reports::testing {
namespace {

using report::LaidOutReport;

// Lays a sheet out once, writes that one layout as PDF at three resolutions and compares the words
// pdftotext finds in each file. pdfWords turns a PDF into a flat list of words in millimetres, in
// the order pdftotext prints them, and find picks one out by page and text. The 300 dpi list is
// the base: the other lists are compared with it entry by entry, and the absolute places are then
// checked on the base alone. The test runs for each SheetCase and needs pdftotext and pdftoppm on
// the path.
constexpr double MmPerPoint = 25.4 / 72.0;

// The box is measured from the top left corner of the paper, so top grows downwards. page counts
// from 0, like the index into LaidOutReport::pages.
struct Word
{
    int page;
    double left; // mm
    double top;
    double right;
    double bottom;
    QString text;
};

// A failing pdftotext is reported by EXPECT, which does not stop the function: it returns the
// words it could parse, and the caller's size checks end the test.
std::vector<Word> pdfWords(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), pdf, QStringLiteral("-") });
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    std::vector<Word> words;
    // Each <page tag comes before its words, so the first one raises this to 0.
    int page = -1;
    // One pattern for both tags keeps pages and words in document order, which is how a word
    // learns its page. Entities such as &amp; stay undecoded in the text.
    static const QRegularExpression token(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        // pdftotext gives points: xMin="56.7" becomes 56.7 * 25.4 / 72 = 20.0 mm.
        words.push_back({ page,
                          m.captured(1).toDouble() * MmPerPoint,
                          m.captured(2).toDouble() * MmPerPoint,
                          m.captured(3).toDouble() * MmPerPoint,
                          m.captured(4).toDouble() * MmPerPoint,
                          m.captured(5) });
    }
    return words;
}

// Returns the first match in list order whose top is at or under below. The pointer leads into
// words, so it holds only while that vector lives unchanged.
const Word* find(const std::vector<Word>& words, int page, const QString& text, double below = 0)
{
    for (const Word& w : words) {
        if (w.page == page && w.text == text && w.top >= below) {
            return &w;
        }
    }
    return nullptr;
}

// key is a perfume ID or a supplier ID, depending on perfume. name becomes the picture's file name
// and, with its hyphens replaced, the test's name.
struct SheetCase
{
    const char* name;
    bool perfume;
    int key;
};

class SheetPdfTest : public ::testing::TestWithParam<SheetCase>
{
};

TEST_P(SheetPdfTest, SameWordsAtSamePlacesAtEveryResolution)
{
    // The small catalogue is enlarged to make both sheets run over a page: the first perfume gets
    // long texts, and supplier 11 gets sixty more perfumes, IDs 100 to 159.
    data::testing::CatalogueData d = data::testing::smallCatalogue();
    std::string text;
    // Gives "ambergris0 iris1 iris2 oud3 iris4 ...". The numbers make each word unique, so a lost
    // or moved word shows up at its own index.
    for (int i = 0; i < 400; ++i) {
        text += (i ? " " : "") + std::string(i % 7 == 0 ? "ambergris" : i % 3 ? "iris" : "oud") + std::to_string(i);
    }
    d.perfumes[0].literature = text;
    d.perfumes[0].composition = text.substr(0, 900);
    for (int id = 100; id < 160; ++id) {
        d.perfumes.push_back(
            { id, "Perfume of the firm number " + std::to_string(id), "", "", "", "", "", "", "", "" });
        d.links.push_back({ id, 11, "S" });
    }
    SheetFixture f(d);
    const LaidOutReport r = GetParam().perfume ? f.perfumeSheet(GetParam().key) : f.supplierSheet(GetParam().key);
    // A second page is needed for the header and page number checks to cover a continuation page
    // too.
    ASSERT_GE(r.pages.size(), 2u);
    QTemporaryDir dir;
    std::vector<std::vector<Word>> byResolution;
    for (int dpi : { 300, 600, 1200 }) {
        const QString pdf = dir.filePath(QStringLiteral("sheet-%1.pdf").arg(dpi));
        report::writeReportPdf(r, pdf, dpi);
        byResolution.push_back(pdfWords(pdf));
    }
    const std::vector<Word>& base = byResolution[0];
    // Without this, lists that are all empty would agree with each other and pass.
    ASSERT_GT(base.size(), 100u);
    for (std::size_t k = 1; k < byResolution.size(); ++k) {
        const std::vector<Word>& other = byResolution[k];
        // Must stop the test on a difference, as the loop below indexes other by base's size.
        ASSERT_EQ(other.size(), base.size()) << "resolution " << k;
        for (std::size_t i = 0; i < base.size(); ++i) {
            EXPECT_EQ(other[i].text, base[i].text) << i;
            EXPECT_EQ(other[i].page, base[i].page) << i;
            // One dot at 300 dpi is 25.4 / 300 = 0.085 mm, so 0.1 mm allows for rounding to the
            // coarsest grid and little more.
            EXPECT_NEAR(other[i].left, base[i].left, 0.1) << base[i].text.toStdString();
            EXPECT_NEAR(other[i].top, base[i].top, 0.1) << base[i].text.toStdString();
            EXPECT_NEAR(other[i].right, base[i].right, 0.1) << base[i].text.toStdString();
        }
    }

    // Where the sheet puts things: the left margin at 20 mm, the header's name 6.6 mm into the
    // header band (20 mm from the paper's top), the page number ending at the right margin.
    const QString name = GetParam().perfume ? QStringLiteral("Zephyr") : QStringLiteral("Abc");
    for (int page = 0; page < static_cast<int>(r.pages.size()); ++page) {
        const Word* header = find(base, page, name);
        ASSERT_NE(header, nullptr) << page;
        EXPECT_NEAR(header->left, 20, 0.5);
        EXPECT_NEAR(header->top, 26.6, 0.6);
        // The printed number counts from 1, page from 0. Looking only from 270 mm down skips an
        // equal number in the body of the sheet.
        const Word* number = find(base, page, QString::number(page + 1), 270);
        ASSERT_NE(number, nullptr);
        EXPECT_NEAR(number->right, 200, 0.5);
        EXPECT_NEAR(number->top, 277.7, 0.6);
    }
    const Word* caption = find(base, 0, GetParam().perfume ? QStringLiteral("TYPE") : QStringLiteral("ADDRESS"));
    ASSERT_NE(caption, nullptr);
    EXPECT_NEAR(caption->left, 20, 0.5);
    EXPECT_NEAR(caption->top, 44.9, 0.6);

    // PNG pictures of the first page.
    const QString shots = QStringLiteral(QEL_BIN_DIR "/../screenshots");
    QDir().mkpath(shots);
    QProcess ppm;
    // With no page range given, pdftoppm draws every page and adds the page number and .png to the
    // name it gets. At 80 dpi an A4 page is about 661 pixels wide.
    ppm.start(QStringLiteral("pdftoppm"),
              { QStringLiteral("-png"),
                QStringLiteral("-r"),
                QStringLiteral("80"),
                dir.filePath(QStringLiteral("sheet-600.pdf")),
                shots + QStringLiteral("/") + QString::fromLatin1(GetParam().name) });
    ASSERT_TRUE(ppm.waitForFinished(60000));
    EXPECT_EQ(ppm.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sheets,
                         SheetPdfTest,
                         ::testing::Values(SheetCase { "perfume-sheet", true, 1 },
                                           SheetCase { "supplier-sheet", false, 11 }),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores here, so
                             // "perfume-sheet" becomes "perfume_sheet".
                             QString n = QString::fromLatin1(info.param.name);
                             return n.replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
                         });

} // namespace
} // namespace qel::reports::testing
