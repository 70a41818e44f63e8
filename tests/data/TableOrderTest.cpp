// Orders built from a table's records for each kind of index: numbers (negative, zero, blank)
// as numbers, text with and without regard to case, descending, ties in primary order; and
// seeks and ranges over those orders.
#include "platform/data/EDatabaseError.h"
#include "platform/data/IndexOrder.h"
#include "platform/data/TSession.h"
#include "platform/data/TTable.h"
#include "platform/paradox/index/IndexOrder.h"
#include "platform/paradox/read/ParadoxTable.h"
#include "platform/paradox/write/TableWriter.h"
#include "tests/data/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace qel::data;
using namespace qel::data::testing;
using qel::paradox::FieldType;
using qel::paradox::Value;

namespace {

// Gives each test its own directory with a keyed table of six records and four secondary indexes.
// N runs from 1 to 6 in key order, so a list of N values shows directly how an index rearranges
// the primary order. The table is left closed, and each test picks an index and opens it.
class TableOrderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The session is shared by the whole test program, so passwords left by earlier tests are
        // dropped and the net file directory is set before any table is touched.
        Session().RemoveAllPasswords();
        Session().SetNetFileDir(dir.path().string());
        qel::paradox::TableLayout layout;
        layout.fields = { { "N", FieldType::Long, 4 }, { "V", FieldType::Number, 8 }, { "T", FieldType::Alpha, 10 } };
        layout.keyFieldCount = 1;
        // A missing number and an empty text are stored as blanks, not as 0 or a zero-length
        // string. Record 3 therefore has no V while record 4 has the value 0, and the two must
        // sort apart.
        auto row = [](int n, std::optional<double> v, const char* t) {
            return std::vector<Value> { Value(FieldType::Long, std::int64_t { n }),
                                        v ? Value(FieldType::Number, *v) : Value(FieldType::Number, std::monostate {}),
                                        *t ? Value(FieldType::Alpha, std::string(t))
                                           : Value(FieldType::Alpha, std::monostate {}) };
        };
        qel::paradox::writeTable(dir.path() / "ORDERS.DB",
                                 layout,
                                 { row(1, 2.5, "b"),
                                   row(2, -1.0, "B"),
                                   row(3, std::nullopt, "a"),
                                   row(4, 0.0, ""),
                                   row(5, -100.25, "ab"),
                                   row(6, 1e9, "A") });
        table.SetDatabaseName(dir.path().string());
        table.SetTableName("orders");
        // V and T tell capitals apart; the other two indexes ignore case. The pairs "a"/"A" and
        // "b"/"B" are distinct keys in T but ties in tnocase and tdown.
        table.AddIndex("V", "V", {});
        table.AddIndex("T", "T", {});
        table.AddIndex("tnocase", "T", { TIndexOption::ixCaseInsensitive });
        table.AddIndex("tdown", "T", { TIndexOption::ixCaseInsensitive, TIndexOption::ixDescending });
    }

    // Walks the current index from first to last, within a range if one is set. It leaves the
    // table at its end, so a caller must seek again before reading fields.
    std::vector<int> order()
    {
        std::vector<int> out;
        for (table.First(); !table.Eof(); table.Next()) {
            out.push_back(table.FieldByName("N")->AsInteger());
        }
        return out;
    }

    TempDir dir;
    // Declared after dir, so it is destroyed first, while the directory object still exists.
    TTable table;
};

TEST_F(TableOrderTest, EachIndexOrdersTheRecords)
{
    struct Case
    {
        const char* index;
        std::vector<int> order;
    };
    // For V the expected list reads blank, -100.25, -1, 0, 2.5, 1e9. For T it reads blank, "A",
    // "B", "a", "ab", "b". In tdown the keys run backwards, yet 1 ("b") still precedes 2 ("B"), so
    // the result is not simply tnocase reversed.
    const Case cases[] = {
        { "", { 1, 2, 3, 4, 5, 6 } },        { "V", { 3, 5, 2, 4, 1, 6 } }, // blank first, then by value
        { "T", { 4, 6, 2, 3, 5, 1 } }, // capitals before small letters
        { "tnocase", { 4, 3, 6, 5, 1, 2 } }, // "a" and "A" tie: primary order
        { "tdown", { 1, 2, 5, 3, 6, 4 } }, // reversed, ties still in primary order
    };
    // Opened once: the loop then changes the index of the open table.
    table.Open();
    for (const auto& c : cases) {
        table.SetIndexName(c.index);
        EXPECT_EQ(order(), c.order) << c.index;
    }
}

TEST_F(TableOrderTest, SeeksAndRangesOverNumbersAndBlanks)
{
    table.SetIndexName("V");
    table.Open();
    struct Case
    {
        const char* key;
        int n;
    };
    // Expects the first record at or after the key. "-5" falls between -100.25 and -1 and gives
    // record 2; "-0.5" gives the 0 of record 4. "2e9" lies past every value, so the last record is
    // the result.
    const Case nearest[]
        = { { "", 3 }, { "-1000", 5 }, { "-5", 2 }, { "-1", 2 }, { "-0.5", 4 }, { "0", 4 }, { "3", 6 }, { "2e9", 6 } };
    for (const auto& c : nearest) {
        table.FindNearest({ c.key });
        EXPECT_EQ(table.FieldByName("N")->AsInteger(), c.n) << c.key;
    }
    EXPECT_TRUE(table.FindKey({ "" })) << "a blank key finds the blank value";
    EXPECT_EQ(table.FieldByName("N")->AsInteger(), 3);
    EXPECT_TRUE(table.FindKey({ "-100.25" }));
    // Both bounds are inclusive and compared as numbers: -1, 0 and 2.5 lie within -2 to 3.
    table.SetRange({ "-2" }, { "3" });
    EXPECT_EQ(order(), (std::vector<int> { 2, 4, 1 }));
    // Replaces the earlier range without cancelling it: record 5, outside the first one, is now
    // found. The upper bound -1 takes in record 2, and the blank of record 3 stays out because it
    // sorts below any number.
    table.SetRange({ "-1e12" }, { "-1" });
    EXPECT_EQ(order(), (std::vector<int> { 5, 2 }));

    // The bounds were values of V, so the range goes before the table moves to an index on T.
    table.CancelRange();
    table.SetIndexName("tdown");
    table.FindNearest({ "AB" });
    EXPECT_EQ(table.FieldByName("N")->AsInteger(), 5);
    table.FindNearest({ "aa" }); // after "ab" in descending order: "a"
    EXPECT_EQ(table.FieldByName("N")->AsInteger(), 3);
}

TEST_F(TableOrderTest, FieldsReadAsTextAndAsIntegers)
{
    table.Open();
    struct Case
    {
        int n;
        const char* vText;
        int vInteger;
        bool vNull;
    };
    // 2.5 must read as 3, which rules out both truncation and rounding halves to even. The blank
    // reads as empty text and as 0, so only IsNull tells it from the real 0 of record 4.
    const Case cases[] = {
        { 1, "2.5", 3, false },
        { 2, "-1", -1, false },
        { 3, "", 0, true },
        { 4, "0", 0, false },
        { 6, nullptr, 1000000000, false },
    };
    for (const auto& c : cases) {
        // No index is named, so the key is N. A failed seek ends the test, as the checks below
        // would read another record.
        ASSERT_TRUE(table.FindKey({ std::to_string(c.n) })) << c.n;
        TField* v = table.FieldByName("v");
        if (c.vText) { // the text form of large numbers is the reader's
            EXPECT_EQ(v->AsString(), c.vText) << c.n;
        }
        EXPECT_EQ(v->AsInteger(), c.vInteger) << c.n;
        EXPECT_EQ(v->IsNull(), c.vNull) << c.n;
        EXPECT_EQ(table.FieldByName("N")->AsInteger(), c.n);
    }
    table.FindKey({ "1" });
    // Text that is not a number throws, whereas a blank in the same field quietly gives 0.
    EXPECT_THROW(table.FieldByName("T")->AsInteger(), EDatabaseError) << "'b' is no number";
    table.FindKey({ "4" });
    EXPECT_TRUE(table.FieldByName("T")->IsNull());
    EXPECT_EQ(table.FieldByName("T")->AsInteger(), 0) << "empty reads as 0";
}

// A table in a language sort order: accents and case count only after the base letters.
TEST(TableLanguageOrder, TextSortsByBaseLettersFirst)
{
    TempDir dir;
    Session().SetNetFileDir(dir.path().string());
    qel::paradox::TableLayout layout;
    layout.fields = { { "N", FieldType::Long, 4 }, { "T", FieldType::Alpha, 20 } };
    layout.keyFieldCount = 1;
    // The fixture's table leaves the sort order at its default and puts "B" before "a"; the orders
    // expected here depend on these two settings.
    layout.sortOrder = 0x62;
    layout.sortOrderName = "ANSIINTL";
    std::vector<std::vector<Value>> rows;
    // Accented letters are spelled as UTF-8 bytes. N is the position plus one, and the loop's
    // count of 8 must follow any change to this list.
    const char* texts[] = { "\xC3\x89t\xC3\xA9", "ete", "Eu", "Ez", "ea", "ETE", "Zoe", "\xC3\xA9te" };
    for (int i = 0; i < 8; ++i) {
        rows.push_back(
            { Value(FieldType::Long, std::int64_t { i + 1 }), Value(FieldType::Alpha, std::string(texts[i])) });
    }
    qel::paradox::writeTable(dir.path() / "WORDS.DB", layout, rows);
    TTable t;
    t.SetDatabaseName(dir.path().string());
    t.SetTableName("words");
    t.AddIndex("nocase", "T", { TIndexOption::ixCaseInsensitive });
    t.AddIndex("T", "T", {});
    t.SetIndexName("nocase");
    t.Open();
    auto order = [&] {
        std::vector<int> out;
        for (t.First(); !t.Eof(); t.Next()) {
            out.push_back(t.FieldByName("N")->AsInteger());
        }
        return out;
    };
    // ea; ete = ETE (a tie: key order); éte before Été (the accent of the last letter); Eu; Ez; Zoe.
    EXPECT_EQ(order(), (std::vector<int> { 5, 2, 6, 8, 1, 3, 4, 7 }));
    t.FindNearest({ "ETF" });
    EXPECT_EQ(t.FieldByName("N")->AsInteger(), 3) << "past every ete: Eu";
    // The key is "éTÉ". Case is ignored but accents are not, so it finds "Été" (1) and neither
    // "éte" (8) nor "ete" (2).
    EXPECT_TRUE(t.FindKey({ "\xC3\xA9T\xC3\x89" }));
    EXPECT_EQ(t.FieldByName("N")->AsInteger(), 1);
    t.FindNearest({ "e" });
    EXPECT_EQ(t.FieldByName("N")->AsInteger(), 5);
    // Telling capitals apart, the ties break by case: capitals first in byte order.
    t.SetIndexName("T");
    // Only 2 and 6 change places: "ETE" now precedes "ete", where before they tied and kept key
    // order.
    EXPECT_EQ(order(), (std::vector<int> { 5, 6, 2, 8, 1, 3, 4, 7 }));
}

} // namespace

// Builds each order twice from one definition, through IndexOrder and through indexOrder, and
// requires the same row numbers in the same places. Ties must agree too, so a sort that is not
// stable would fail.
TEST(TableOrderLarge, OrdersBuiltOnManyThreadsMatchTheEngineOrder)
{
    // Enough records that the keys are built, and the rows sorted, in several pieces; few
    // distinct values, so that ties (kept in record order) cross the pieces' borders.
    TempDir dir;
    qel::paradox::TableLayout layout;
    layout.fields = { { "N", FieldType::Long, 4 }, { "V", FieldType::Number, 8 }, { "T", FieldType::Alpha, 12 } };
    std::vector<std::vector<Value>> rows;
    const char* const words[] = { "rose", "Rose", "ROSE", "amber", "Ambre", "musk", "", "vétiver", "cèdre" };
    // A fixed seed gives the same 70000 rows on every run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    // The comma operator first advances the seed, then yields 16 of its middle bits; the lowest
    // bits of such a generator repeat after short cycles. The unsigned product wraps by
    // definition.
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
    for (int i = 0; i < 70000; ++i) {
        const std::uint32_t v = next();
        // A digit from 0 to 4 is added only when v is a multiple of 3: v = 9 turns "rose" into
        // "rose4". The empty word without a digit becomes a blank.
        const std::string t = std::string(words[next() % std::size(words)]) + (v % 3 ? "" : std::to_string(v % 5));
        // N takes 500 values, from -250 to 249, and V takes 97, from -12 to 12 in quarters,
        // besides blanks. For v = 12, V is (12 - 48) / 4 = -9. The cast precedes the subtraction
        // because an unsigned 12 - 48 would wrap.
        rows.push_back({ Value(FieldType::Long, std::int64_t { static_cast<int>(next() % 500) - 250 }),
                         v % 11 == 0 ? Value(FieldType::Number, std::monostate {})
                                     : Value(FieldType::Number, (static_cast<double>(v % 97) - 48) / 4),
                         t.empty() ? Value(FieldType::Alpha, std::monostate {}) : Value(FieldType::Alpha, t) });
    }
    qel::paradox::writeTable(dir.path() / "LARGE.DB", layout, rows);
    const auto table = qel::paradox::ParadoxTable::open(dir.path() / "LARGE.DB", "");
    struct Case
    {
        std::vector<int> fields;
        bool caseInsensitive;
        bool descending;
    };
    // Fields are zero-based column numbers: 0 is N, 1 is V, 2 is T. One-field cases give many
    // ties; the longer ones test the order of the fields.
    const Case cases[] = {
        { { 2 }, false, false }, { { 2 }, true, false },    { { 2, 0 }, true, true },
        { { 1 }, false, false }, { { 0, 1 }, false, true }, { { 1, 2, 0 }, true, false },
    };
    for (const Case& c : cases) {
        const auto def = qel::paradox::makeIndexDefinition(
            table->header(), "order", c.fields, false, c.caseInsensitive, c.descending);
        const IndexOrder order(table, def);
        const auto expected = qel::paradox::indexOrder(*table, def);
        // The sizes must agree first, since std::equal below reads as many expected rows as order
        // has.
        ASSERT_EQ(order.rows().size(), expected.size());
        EXPECT_TRUE(std::equal(order.rows().begin(),
                               order.rows().end(),
                               expected.begin(),
                               [](int a, std::size_t b) { return static_cast<std::size_t>(a) == b; }))
            << c.fields.size() << " fields, first " << c.fields[0];
    }
}
