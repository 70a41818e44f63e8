// The layout engine on definitions made here: bands taller than a page, one-line texts past
// the edge, columns, a closed dataset, and text metrics that do not depend on a device.
#include "platform/report/ReportLayout.h"
#include "platform/report/TQuickRep.h"
#include "platform/report/TextMetrics.h"
#include "tests/reports/support/ReportBuilder.h"
#include "tests/reports/support/SheetFixture.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace qel::reports::testing {
namespace {

using namespace qel::report;

// In millimetres, like the positions and sizes it is compared with.
constexpr double Tolerance = 0.01;

// Count 3 gives "w0 w1 w2". The numbers make each word unique, so a word lost, repeated or moved
// by the layout shows up in a comparison.
std::string manyWords(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i ? " w" : "w") + std::to_string(i);
    }
    return text;
}

// A report over the fixture's MATERIAL.DB with a page header and footer of fixed heights.
struct EngineFixture
{
    explicit EngineFixture(const data::testing::CatalogueData& d = data::testing::smallCatalogue())
        : sheets(d)
    {
        table = catalogueTable(&owner, "T", "MATERIAL.DB");
        table->SetDatabaseName(sheets.dir().string());
        report = sheetReport(&owner, table, QStringLiteral("Test"));
        // These two heights, 20 and 10 mm, are part of the body limits and positions the tests
        // below work out; change them together.
        addBand<TQRBand>(report, "Header", TQRBandType::rbPageHeader, 20);
        auto* footer = addBand<TQRBand>(report, "Footer", TQRBandType::rbPageFooter, 10);
        auto* number = new TQRSysData(footer);
        // The "#" sets the page number apart from the field texts, so that tests can find it or
        // leave it out.
        number->OnPrint = [](QObject*, QString& v) { v = QStringLiteral("#") + v; };
    }
    SheetFixture sheets;
    // Declared after sheets and therefore destroyed before it, so objects owned here go while the
    // sheets fixture still exists.
    QObject owner;
    data::TTable* table = nullptr;
    TQuickRep* report = nullptr;
};

TEST(EngineLayout, ClosedOrEmptyDataSetGivesNoPage)
{
    EngineFixture f;
    // The table has not been opened yet. The second Prepare below has an open table, but a range
    // that holds no record.
    EXPECT_TRUE(f.report->Prepare().pages.empty());
    f.table->Open();
    f.table->SetRange({ "5000" }, { "5000" });
    EXPECT_TRUE(f.report->Prepare().pages.empty());
}

TEST(EngineLayout, BandTallerThanAPageIsCutBetweenLines)
{
    data::testing::CatalogueData d = data::testing::smallCatalogue();
    d.perfumes[0].literature = manyWords(3000);
    // The long text must be in d before this line, because the fixture takes its catalogue in the
    // constructor.
    EngineFixture f(d);
    auto* detail = addBand<TQRBand>(f.report, "Detail", TQRBandType::rbDetail, 8);
    addField(detail, "Text", f.table, "literature", 0, 2, 180);
    f.table->Open();
    f.table->SetRange({ "1" }, { "1" });
    const LaidOutReport r = f.report->Prepare();
    ASSERT_GE(r.pages.size(), 3u);
    // Top margin 20 plus page header 20 gives 40. Below, the page height of 297 less the bottom
    // margin and the footer, 10 each, gives 277.
    const double bodyTop = 20 + 20;
    const double bodyBottom = 297 - 10 - 10;
    QStringList words;
    double lineHeight = TextMetrics().lineHeight(reportFont());
    for (std::size_t i = 0; i < r.pages.size(); ++i) {
        std::vector<TextRun> texts = sortedTexts(r.pages[i]);
        ASSERT_FALSE(texts.empty());
        // The footer lies lowest, so its number is the last of the sorted texts. It is taken off
        // before the body limits are checked, as it lies outside them.
        EXPECT_EQ(texts.back().text, QStringLiteral("#%1").arg(i + 1));
        texts.pop_back();
        if (i > 0) {
            // From the second page on, the cut text must go on at the top of the body, at most one
            // line down.
            EXPECT_NEAR(texts.front().y, bodyTop, lineHeight + Tolerance) << "page " << i + 1;
        }
        for (const TextRun& t : texts) {
            EXPECT_GE(t.y, bodyTop - Tolerance);
            EXPECT_LE(t.y + lineHeight, bodyBottom + Tolerance) << "page " << i + 1;
            words << t.text.split(QLatin1Char(' '));
        }
    }
    // The lines of all pages, joined again in reading order, must give the source text: no word is
    // lost, doubled or split where a page ends.
    EXPECT_EQ(words.join(QLatin1Char(' ')).toStdString(), manyWords(3000));
}

// One alignment with the field's left edge and width in millimetres. The left case has width 0 and
// starts 30 mm in, the right case spans the full 180 mm.
struct CutCase
{
    const char* name;
    TAlignment alignment;
    double left;
    double width;
};

class OneLineCutTest : public ::testing::TestWithParam<CutCase>
{
};

TEST_P(OneLineCutTest, TextPastTheEdgeIsCutAtIt)
{
    data::testing::CatalogueData d = data::testing::smallCatalogue();
    // The line break inside the value must come out as one blank, as the expected start "odour in
    // two lines w0 w1" shows. The 120 words make the text far wider than the page.
    d.perfumes[0].odour = "odour\r\nin two lines " + manyWords(120);
    EngineFixture f(d);
    auto* detail = addBand<TQRBand>(f.report, "Detail", TQRBandType::rbDetail, 8);
    auto* text = addField(detail, "Text", f.table, "Odour", GetParam().left, 1);
    text->SetAlignment(GetParam().alignment);
    text->SetWidth(GetParam().width);
    f.table->Open();
    f.table->SetRange({ "1" }, { "1" });
    const LaidOutReport r = f.report->Prepare();
    ASSERT_EQ(r.pages.size(), 1u);
    const TextRun* run = nullptr;
    for (const TextRun& t : r.pages[0].texts) {
        if (t.text.startsWith(QStringLiteral("odour"))) {
            run = &t;
        }
    }
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->text.startsWith(QStringLiteral("odour in two lines w0 w1")));
    // The right edge is the left margin of 20 plus 180 mm of printable width. Both alignments must
    // end between 195 and 200.
    EXPECT_LE(run->x + run->width, 200 + Tolerance);
    EXPECT_GE(run->x + run->width, 200 - 5); // cut at the last character that fits
    EXPECT_EQ(r.pages[0].texts.size(), 2u); // the text and the page number: one line only
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         OneLineCutTest,
                         ::testing::Values(CutCase { "left", TAlignment::taLeftJustify, 30, 0 },
                                           CutCase { "right", TAlignment::taRightJustify, 0, 180 }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EngineLayout, TwoColumnsFillTheFirstColumnBeforeTheSecond)
{
    EngineFixture f;
    f.report->Page().Columns = 2;
    f.report->Page().ColumnSpace = 10;
    auto* detail = addBand<TQRBand>(f.report, "Detail", TQRBandType::rbDetail, 100);
    addField(detail, "Text", f.table, "Name", 0, 0);
    f.table->Open();
    const LaidOutReport r = f.report->Prepare();
    // Seven perfumes, two bands of 100 mm per column (227 mm of room): 4 per page.
    ASSERT_EQ(r.pages.size(), 2u);
    // The 180 mm of width less the 10 mm gap leaves 85 mm for each column, so the second one
    // starts at 20 + 85 + 10 = 115.
    const double secondColumn = 20 + 85 + 10;
    std::vector<std::pair<double, double>> positions;
    for (const TextRun& t : sortedTexts(r.pages[0])) {
        if (!t.text.startsWith(QLatin1Char('#'))) {
            positions.emplace_back(t.x, t.y);
        }
    }
    ASSERT_EQ(positions.size(), 4u);
    // Pairs sort by x and then by y, so entries 0 and 1 are the first column from top to bottom,
    // and 2 and 3 the second.
    std::sort(positions.begin(), positions.end());
    EXPECT_NEAR(positions[0].first, 20, Tolerance);
    EXPECT_NEAR(positions[0].second, 40, Tolerance);
    EXPECT_NEAR(positions[1].second, 140, Tolerance);
    EXPECT_NEAR(positions[2].first, secondColumn, Tolerance);
    EXPECT_NEAR(positions[2].second, 40, Tolerance);
}

TEST(TextMetrics, WrapBreaksAtBlanksAndCutsOverlongWords)
{
    ensureApplication();
    TextMetrics m;
    const FontSpec font = reportFont();
    // The 400 letters hold no blank and cannot fit in 50 mm, so they must be cut inside the word.
    // With the two lines before them that makes at least four.
    const QStringList lines = m.wrap(QStringLiteral("alpha beta\r\ngamma ") + QString(400, QLatin1Char('x')), font, 50);
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("alpha beta"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("gamma")));
    for (const QString& line : lines) {
        EXPECT_LE(m.width(line, font), 50 + 1e-9) << line.toStdString();
    }
    // Empty text wraps to one empty line, not to an empty list.
    EXPECT_EQ(m.wrap(QString(), font, 50), QStringList { QString() });
    // Liberation Sans 10 point: ascent and descent 1.117 em, 3.94 mm a line, and a width in proportion to the size.
    EXPECT_NEAR(m.lineHeight(font), 3.94, 0.1);
    FontSpec twice = font;
    twice.pointSize = 20;
    EXPECT_NEAR(m.width(QStringLiteral("Perfume"), twice), 2 * m.width(QStringLiteral("Perfume"), font), 0.05);
}

} // namespace
} // namespace qel::reports::testing
