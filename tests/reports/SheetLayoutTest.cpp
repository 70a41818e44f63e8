// The two sheets laid out from written catalogues: page count, what stands on each page and
// where, in millimetres from the paper's corner.
#include "tests/reports/support/ReportBuilder.h"
#include "tests/reports/support/SheetFixture.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <string>

namespace qel::reports::testing {
namespace {

using data::testing::CatalogueData;
using data::testing::smallCatalogue;
using report::LaidOutPage;
using report::LaidOutReport;

// In millimetres. It allows for rounding in the layout arithmetic, yet is far smaller than the
// distance between neighbouring elements.
constexpr double Tolerance = 0.01;
// The product line at the left of every page footer, as the layouts give it.
const QString Product = QStringLiteral("Qel \u2013 perfumes and the firms behind them");

// The page's texts without the header's and footer's.
QStringList bodyStrings(const LaidOutPage& page)
{
    QStringList out;
    for (const report::TextRun& t : sortedTexts(page)) {
        // The body lies between the header's end at 44.9 mm and the footer's top at 275.1 mm. The
        // lower bound is eased by the tolerance so that the first band's texts, which stand at
        // exactly 44.9, are not lost to rounding.
        if (t.y > 44.9 - Tolerance && t.y < 275.1) {
            out << t.text;
        }
    }
    return out;
}

// A perfume's key and all texts expected in the body of its sheet, in reading order: top to
// bottom, then left to right on one line.
struct PerfumeCase
{
    const char* name;
    int key;
    QStringList body; // page 1, below the header
};

class PerfumeSheetTest : public ::testing::TestWithParam<PerfumeCase>
{
};

// Compares the whole list, so a missing, extra or misplaced text fails the case. The page count is
// asserted first because page 0 is read next.
TEST_P(PerfumeSheetTest, FirstPageHoldsTheBandsInPrintOrder)
{
    SheetFixture f;
    const LaidOutReport r = f.perfumeSheet(GetParam().key);
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_EQ(bodyStrings(r.pages[0]), GetParam().body);
}

// The first case lists the firms in an order that is not a case-blind alphabetical one, which
// would put "abe Essences" second. The other two show that captions are printed even when there is
// nothing to stand beside or below them.
INSTANTIATE_TEST_SUITE_P(Cases,
                         PerfumeSheetTest,
                         ::testing::Values(PerfumeCase { "three_firms_in_supplier_order",
                                                         1,
                                                         { "TYPE",
                                                           "eau de toilette",
                                                           "GLASSWARE",
                                                           "Verrerie Sud",
                                                           "ODOUR",
                                                           "green and airy",
                                                           "CREATOR",
                                                           "Ines Varo",
                                                           "DESIGNER",
                                                           "Odile Marr",
                                                           "COMPOSITION",
                                                           "bergamot, vetiver",
                                                           "LITERATURE",
                                                           "Notes, 1998",
                                                           "SUPPLIERS",
                                                           "Abc Maison",
                                                           "Acacia Verre",
                                                           "abe Essences" } },
                                           // Empty Type, Glasw1, creator and so on leave their captions alone.
                                           PerfumeCase { "no_links_ends_with_the_caption",
                                                         6,
                                                         { "TYPE",
                                                           "eau de parfum",
                                                           "GLASSWARE",
                                                           "ODOUR",
                                                           "smoky leather",
                                                           "CREATOR",
                                                           "DESIGNER",
                                                           "COMPOSITION",
                                                           "birch tar",
                                                           "LITERATURE",
                                                           "SUPPLIERS" } },
                                           PerfumeCase { "link_to_missing_firm_prints_nothing",
                                                         5,
                                                         { "TYPE",
                                                           "eau de toilette",
                                                           "GLASSWARE",
                                                           "ODOUR",
                                                           "CREATOR",
                                                           "DESIGNER",
                                                           "COMPOSITION",
                                                           "LITERATURE",
                                                           "SUPPLIERS" } }),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks exact positions on a one-page sheet. Bands are stacked, so a changed height shows up in
// every text below it: the firms, for instance, stand 5 mm apart at 135.3, 140.3 and 145.3.
TEST(PerfumeSheet, ElementsStandWhereTheSheetPutsThem)
{
    SheetFixture f;
    const LaidOutReport r = f.perfumeSheet(1);
    ASSERT_EQ(r.pages.size(), 1u);
    const LaidOutPage& p = r.pages[0];
    // A text and its top left corner. An x of -1 means the left edge is not checked, as for the
    // page number, which is aligned on the right.
    struct Expect
    {
        const char* text;
        double x;
        double y;
    };
    // Header at 20 mm, body from 44.9 mm; each band's top plus the element's top.
    const Expect expected[] = {
        { "Zephyr Blanc", 20, 26.6 },       { "TYPE", 20, 44.9 },
        { "eau de toilette", 33.5, 44.9 },  { "GLASSWARE", 99.6, 44.9 },
        { "Verrerie Sud", 127.4, 44.9 },    { "ODOUR", 20, 55.0 },
        { "green and airy", 20, 59.7 },     { "CREATOR", 20, 69.7 },
        { "Ines Varo", 20, 74.8 },          { "DESIGNER", 20, 84.5 },
        { "Odile Marr", 20, 89.6 },         { "COMPOSITION", 20, 99.3 },
        { "bergamot, vetiver", 20, 104.4 }, { "LITERATURE", 20, 114.1 },
        { "Notes, 1998", 20, 119.2 },       { "SUPPLIERS", 20, 128.9 },
        { "Abc Maison", 20, 135.3 },        { "Acacia Verre", 20, 140.3 },
        { "abe Essences", 20, 145.3 },      { "Page 1", -1, 277.7 },
    };
    for (const Expect& e : expected) {
        // Found by its full text, so a run that was split or joined with another one counts as
        // missing.
        const report::TextRun* t = findText(p, QString::fromUtf8(e.text));
        ASSERT_NE(t, nullptr) << e.text;
        if (e.x >= 0) {
            EXPECT_NEAR(t->x, e.x, Tolerance) << e.text;
        }
        EXPECT_NEAR(t->y, e.y, Tolerance) << e.text;
    }
    // Right-aligned to the band's right edge (200 mm): the number and the page number.
    for (const char* right : { "QP-00001", "Page 1" }) {
        // The left edge of right-aligned text depends on the font's widths, so the sum of x and
        // width is checked instead.
        const report::TextRun* t = findText(p, QString::fromUtf8(right));
        ASSERT_NE(t, nullptr) << right;
        EXPECT_NEAR(t->x + t->width, 200, Tolerance) << right;
        // A run of zero width placed at 200 mm would satisfy the check above; this one demands a
        // real measured width.
        EXPECT_GT(t->width, 5) << right;
    }
    const report::TextRun* product = findText(p, Product);
    ASSERT_NE(product, nullptr);
    EXPECT_NEAR(product->x, 20, Tolerance);
    EXPECT_NEAR(product->y, 277.7, Tolerance);
    // The thin line on top of the header and footer, and the thick rule at 19.8 mm.
    int thin = 0;
    // Lines are sorted by pen width, with anything above 1 counted as thick.
    int thick = 0;
    for (const report::LineRun& l : p.lines) {
        EXPECT_NEAR(l.x1, 20, Tolerance);
        EXPECT_NEAR(l.x2, 200, Tolerance);
        if (l.penWidth > 1) {
            ++thick;
            // The header starts at 20 mm, and 20 + 19.8 gives 39.8.
            EXPECT_NEAR(l.y1, 39.8, Tolerance);
        } else {
            ++thin;
            EXPECT_TRUE(std::abs(l.y1 - 20) < Tolerance || std::abs(l.y1 - 275.1) < Tolerance) << l.y1;
        }
    }
    // The loop checks only the lines it meets, so the counts are needed to notice a missing or an
    // additional one.
    EXPECT_EQ(thin, 2);
    EXPECT_EQ(thick, 1);
}

TEST(PerfumeSheet, KeyWithoutRecordLaysOutNoPage)
{
    SheetFixture f;
    // Neither key belongs to a perfume or a firm. The result must have no pages at all, not a page
    // with only header and footer.
    for (int key : { 0, 424242 }) {
        EXPECT_TRUE(f.perfumeSheet(key).pages.empty()) << key;
        EXPECT_TRUE(f.supplierSheet(key).pages.empty()) << key;
    }
}

// Builds numbered words parted by single spaces: words(3, "lit") gives "lit0 lit1 lit2". The
// numbers make a lost, repeated or swapped word visible in a comparison.
std::string words(int count, const char* stem)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i ? " " : "") + std::string(stem) + std::to_string(i);
    }
    return text;
}

// Every page carries header, footer and its own number; no body text runs into the footer;
// the lines of the long text appear once each, in order, across the pages.
void expectPagesFramed(const LaidOutReport& r, const QString& headerName)
{
    // Page numbers count from 1, so page index 0 must carry "Page 1".
    for (std::size_t i = 0; i < r.pages.size(); ++i) {
        const LaidOutPage& p = r.pages[i];
        // The header must repeat the record's name on each page at the same height as on the
        // first.
        const report::TextRun* name = findText(p, headerName);
        ASSERT_NE(name, nullptr) << "page " << i + 1;
        EXPECT_NEAR(name->y, 26.6, Tolerance);
        const report::TextRun* number = findText(p, QStringLiteral("Page %1").arg(i + 1));
        ASSERT_NE(number, nullptr) << "page " << i + 1;
        EXPECT_NEAR(number->y, 277.7, Tolerance);
        EXPECT_NE(findText(p, Product), nullptr);
        for (const report::TextRun& t : p.texts) {
            if (t.y > 44.9 - Tolerance && t.y < 275.1) {
                // Takes 4 mm as the height of a text line, so a body line may start no lower than
                // about 271.1 mm.
                EXPECT_LE(t.y + 4.0, 275.1 + Tolerance) << t.text.toStdString() << " on page " << i + 1;
            }
        }
    }
}

// Runs a literature text over several pages and checks three things: the frame of each page, the
// order and completeness of the words, and the place of what comes before and after.
TEST(PerfumeSheet, LongLiteratureWrapsAndRunsOntoFurtherPages)
{
    CatalogueData d = smallCatalogue();
    // The numbers make every word different, and 2500 of them need at least the three pages
    // asserted below.
    d.perfumes[0].literature = words(2500, "lit");
    // Long enough to need more than one line, which must push down the bands after it.
    d.perfumes[0].composition = words(60, "note");
    SheetFixture f(d);
    const LaidOutReport r = f.perfumeSheet(1);
    ASSERT_GE(r.pages.size(), 3u);
    expectPagesFramed(r, QStringLiteral("Zephyr Blanc"));

    // The literature's lines, read page by page, give back its words in order.
    QStringList seen;
    // Set once the SUPPLIERS caption has been met. A line of literature read after that would mean
    // the bands were printed out of order.
    bool suppliersAfter = false;
    for (const LaidOutPage& p : r.pages) {
        for (const report::TextRun& t : sortedTexts(p)) {
            // The comparison is case-sensitive, so the LITERATURE caption is not taken for a line
            // of the text, and the composition's words start with "note".
            if (t.text.startsWith(QStringLiteral("lit"))) {
                EXPECT_FALSE(suppliersAfter);
                // The wrapped text may reach 179.9 mm from its left edge at 20 mm, so no line may
                // pass 199.9 mm.
                EXPECT_LE(t.x + t.width, 20 + 179.9 + Tolerance);
                // Wrapping replaces the space between two lines, so the words are collected singly
                // and joined again with one space each.
                seen << t.text.split(QLatin1Char(' '));
            }
            if (t.text == QStringLiteral("SUPPLIERS")) {
                suppliersAfter = true;
            }
        }
    }
    // The joined text must equal the source exactly, so no word may be dropped or doubled where a
    // line or a page breaks.
    EXPECT_EQ(seen.join(QLatin1Char(' ')).toStdString(), words(2500, "lit"));
    // The composition wraps within its band and pushes the literature down.
    const report::TextRun* literature = findText(r.pages[0], QStringLiteral("LITERATURE"));
    ASSERT_NE(literature, nullptr);
    // With a composition of one line the caption stands at 114.1 mm, as in the position test
    // above. Being more than 3 mm lower shows that the band has grown.
    EXPECT_GT(literature->y, 114.1 + 3.0);
    // The firms follow the literature on the last page.
    EXPECT_NE(findText(r.pages.back(), QStringLiteral("abe Essences")), nullptr);
}

// Checks the reading order of a firm's sheet and then the heights of its lines. The two ambre
// perfumes differ only in case and must both appear as written.
TEST(SupplierSheet, AddressBlockAndPerfumesStandInPlace)
{
    SheetFixture f;
    const LaidOutReport r = f.supplierSheet(12);
    ASSERT_EQ(r.pages.size(), 1u);
    const LaidOutPage& p = r.pages[0];
    // The body list holds the firm's name once, as the header's copy lies above the range that
    // bodyStrings reads.
    EXPECT_EQ(bodyStrings(p),
              (QStringList { "ADDRESS",
                             "Acacia Verre",
                             "2 Quay",
                             "Leeds",
                             "England",
                             "0113",
                             "PERFUMES",
                             "Zephyr Blanc",
                             "ambre nuit",
                             "Ambre Nuit" }));
    struct Expect
    {
        const char* text;
        double y;
    };
    // The firm's name is left out because it stands on the page twice, and a search by text could
    // return either run. It is counted separately below.
    const Expect expected[] = { { "ADDRESS", 44.9 },      { "2 Quay", 56.5 },     { "Leeds", 61.3 },
                                { "England", 66.3 },      { "0113", 71.4 },       { "PERFUMES", 81.4 },
                                { "Zephyr Blanc", 88.1 }, { "ambre nuit", 93.1 }, { "Ambre Nuit", 98.1 } };
    for (const Expect& e : expected) {
        const report::TextRun* t = findText(p, QString::fromUtf8(e.text));
        ASSERT_NE(t, nullptr) << e.text;
        // All these texts start at the left margin, so x needs no column in the table.
        EXPECT_NEAR(t->x, 20, Tolerance) << e.text;
        EXPECT_NEAR(t->y, e.y, Tolerance) << e.text;
    }
    // The firm's name in the header and again at the head of the address block.
    int names = 0;
    for (const report::TextRun& t : p.texts) {
        // The comparison adds 1 for a match and 0 otherwise.
        names += t.text == QStringLiteral("Acacia Verre");
    }
    EXPECT_EQ(names, 2);
}

// Clears a firm's address and adds links that test the list below it: one more perfume, one link
// of another firm and one to a perfume that does not exist.
TEST(SupplierSheet, EmptyAddressLineKeepsTheLinesBelowInPlace)
{
    CatalogueData d = smallCatalogue();
    // Only the address line is emptied; the city must keep its own place and not move up into the
    // gap.
    d.suppliers[0].address.clear();
    d.links.push_back({ 2, 11, "S" });
    // This link belongs to firm 99, so perfume 6 must not appear on the sheet of firm 11.
    d.links.push_back({ 6, 99, "S" });
    d.links.push_back({ 99, 11, "B" }); // a perfume the table does not hold
    SheetFixture f(d);
    const LaidOutReport r = f.supplierSheet(11);
    ASSERT_EQ(r.pages.size(), 1u);
    const LaidOutPage& p = r.pages[0];
    const report::TextRun* city = findText(p, QStringLiteral("Lyon"));
    ASSERT_NE(city, nullptr);
    // The same height as the city on the sheet with a full address, where Leeds stands at 61.3 mm.
    EXPECT_NEAR(city->y, 61.3, Tolerance);
    // Perfumes 1, 2, 3 and the missing 99: its line stays empty.
    EXPECT_NEAR(findText(p, QStringLiteral("Zephyr Blanc"))->y, 88.1, Tolerance);
    // The perfumes follow in the order of their ids, 5 mm apart, with the added link to perfume 2
    // between the two others.
    EXPECT_NEAR(findText(p, QStringLiteral("L'Heure Verte"))->y, 93.1, Tolerance);
    EXPECT_NEAR(findText(p, QStringLiteral("ambre nuit"))->y, 98.1, Tolerance);
    for (const report::TextRun& t : p.texts) {
        // A fourth line would stand at 103.1 mm. Nothing may be printed from 100 mm down to the
        // footer, whose texts start at 277.7 mm.
        EXPECT_FALSE(t.y > 100 && t.y < 275) << t.text.toStdString();
    }
}

// Gives one firm more perfumes than two pages can hold and checks that the list continues across
// the pages without a gap or a repeat.
TEST(SupplierSheet, ManyPerfumesRunOverSeveralPagesInIdOrder)
{
    CatalogueData d = smallCatalogue();
    // Adds 120 perfumes with the ids 100 to 219.
    for (int id = 100; id < 220; ++id) {
        d.perfumes.push_back({ id, "Perfume " + std::to_string(id), "", "", "", "", "", "", "", "QP" });
        // Odd ids are linked with "B" and even ones with "S", so the unbroken sequence expected
        // below needs links of both kinds.
        d.links.push_back({ id, 14, id % 2 ? "B" : "S" });
    }
    // A long name wraps within the band and the band grows.
    d.perfumes.push_back(
        { 300, "WWWWWWWWWWW WWWWWWWWWWW WWWWWWWWWWW WWWWWWWWWWW WWWWWWWWWWW", "", "", "", "", "", "", "", "QP" });
    // The highest id of all, so the long name comes last in the list and is looked for on the last
    // page.
    d.links.push_back({ 300, 14, "S" });
    SheetFixture f(d);
    const LaidOutReport r = f.supplierSheet(14);
    ASSERT_GE(r.pages.size(), 3u);
    expectPagesFramed(r, QStringLiteral("Aaron Flacons"));
    QStringList names;
    for (const LaidOutPage& p : r.pages) {
        for (const report::TextRun& t : sortedTexts(p)) {
            // Keeps the numbered names and the perfume the firm already had. The long name is left
            // out here and checked on its own below.
            if (t.text.startsWith(QStringLiteral("Perfume ")) || t.text == QStringLiteral("L'Heure Verte")) {
                names << t.text;
            }
        }
    }
    // The 120 added perfumes and the one from the small catalogue. Asserted, since the loop below
    // reads up to index 120.
    ASSERT_EQ(names.size(), 121);
    EXPECT_EQ(names.front(), QStringLiteral("L'Heure Verte"));
    for (int i = 1; i < 121; ++i) {
        // Index 1 must hold Perfume 100 and index 120 Perfume 219.
        EXPECT_EQ(names[i], QStringLiteral("Perfume %1").arg(99 + i));
    }
    int longLines = 0;
    for (const report::TextRun& t : r.pages.back().texts) {
        if (t.text.startsWith(QStringLiteral("WWW"))) {
            ++longLines;
            // No wrapped line may pass the band's right edge at 200 mm.
            EXPECT_LE(t.x + t.width, 200 + Tolerance);
        }
    }
    // At least two runs show that the name was wrapped and not printed as one line or cut after
    // the first. The exact number depends on the font's widths.
    EXPECT_GE(longLines, 2);
}

} // namespace
} // namespace qel::reports::testing
