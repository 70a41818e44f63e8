// SqlOrderTest: ORDER BY over whole tables, which the SQL module delivers from orders of its
// own instead of SQLite's sorter, against a reference sort worked out here and against
// SQLite's own sort of the same terms (a unary + keeps the column's collation but keeps the
// module out): text in the language order and in byte order, nulls, descending terms, several
// terms, whole numbers, texts that share long prefixes or hold characters beyond Latin-1. Also:
// the rows of a statement stay readable after the database has let its tables go.
#include "platform/data/LocalSql.h"
#include "platform/data/ParadoxVirtualTableCollation.h"
#include "platform/data/TDatabase.h"
#include "platform/paradox/write/TableWriter.h"
#include "tests/data/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace qel::data;
using namespace qel::data::testing;
using qel::paradox::FieldType;
using qel::paradox::Value;

namespace {

struct Word
{
    int id = 0;
    std::optional<std::string> name; // nullopt: blank
    std::optional<std::string> kind;
    std::optional<int> rank;
};

// Names made of pieces that stress the order: capitals and small letters, accents that weigh
// as their base letter, the section, times and euro signs (weights beyond one byte), long shared
// prefixes, and repeats.
std::vector<Word> makeWords(std::uint32_t seed, int count)
{
    static const std::vector<std::string> pieces = {
        "a", "A", "e",        "\xC3\xA9", "\xC3\x89", "b",        "\xC2\xA7", "\xE2\x82\xAC",
        "z", " ", "\xC3\x9F", "o",        "\xC5\x92", "\xC3\x97",
    };
    static const std::vector<std::string> prefixes = { "", "Eau de parfum ", "eau de Parfum ", "\xC3\x89t\xC3\xA9 " };
    std::mt19937 rng(seed);
    std::vector<Word> words;
    for (int i = 0; i < count; ++i) {
        Word w;
        w.id = i + 1;
        if (rng() % 17 != 0) {
            std::string name = prefixes[rng() % prefixes.size()];
            const int n = 1 + static_cast<int>(rng() % 9);
            for (int k = 0; k < n; ++k) {
                name += pieces[rng() % pieces.size()];
            }
            w.name = name;
        }
        if (rng() % 5 != 0) {
            w.kind = std::string(1, static_cast<char>("aAbB"[rng() % 4]));
        }
        if (rng() % 4 != 0) {
            w.rank = static_cast<int>(rng() % 40) - 20;
        }
        words.push_back(w);
    }
    return words;
}

void writeWords(const std::filesystem::path& file, const std::vector<Word>& words, bool languageOrder)
{
    qel::paradox::TableLayout layout;
    layout.fields = { { "ID", FieldType::Long, 4 },
                      { "Name", FieldType::Alpha, 60 },
                      { "Kind", FieldType::Alpha, 4 },
                      { "Rank", FieldType::Short, 2 } };
    layout.keyFieldCount = 1;
    if (languageOrder) {
        layout.sortOrder = 0x4C;
        layout.sortOrderName = "ANSIINTL";
    }
    std::vector<std::vector<Value>> records;
    for (const Word& w : words) {
        records.push_back({ Value(FieldType::Long, std::int64_t { w.id }),
                            w.name ? Value(FieldType::Alpha, *w.name) : Value(FieldType::Alpha, std::monostate {}),
                            w.kind ? Value(FieldType::Alpha, *w.kind) : Value(FieldType::Alpha, std::monostate {}),
                            w.rank ? Value(FieldType::Short, std::int64_t { *w.rank })
                                   : Value(FieldType::Short, std::monostate {}) });
    }
    qel::paradox::writeTable(file, layout, records);
}

// SQL's order of one term: nulls first, text by the table's collation, numbers by value.
int compareText(const std::optional<std::string>& a, const std::optional<std::string>& b, bool languageOrder)
{
    if (!a || !b) {
        return (a ? 1 : 0) - (b ? 1 : 0);
    }
    const int c = languageOrder ? compareIntl(*a, *b) : a->compare(*b);
    return (c > 0) - (c < 0);
}

int compareNumber(const std::optional<int>& a, const std::optional<int>& b)
{
    if (!a || !b) {
        return (a ? 1 : 0) - (b ? 1 : 0);
    }
    return (*a > *b) - (*a < *b);
}

enum class Term { Name, NameDesc, Kind, Rank, RankDesc, Id };

int compareTerm(Term t, const Word& a, const Word& b, bool languageOrder)
{
    switch (t) {
    case Term::Name:
        return compareText(a.name, b.name, languageOrder);
    case Term::NameDesc:
        return -compareText(a.name, b.name, languageOrder);
    case Term::Kind:
        return compareText(a.kind, b.kind, languageOrder);
    case Term::Rank:
        return compareNumber(a.rank, b.rank);
    case Term::RankDesc:
        return -compareNumber(a.rank, b.rank);
    case Term::Id:
        return (a.id > b.id) - (a.id < b.id);
    }
    return 0;
}

std::string cellOf(Term t, const Word& w)
{
    switch (t) {
    case Term::Name:
    case Term::NameDesc:
        return w.name.value_or("");
    case Term::Kind:
        return w.kind.value_or("");
    case Term::Rank:
    case Term::RankDesc:
        return w.rank ? std::to_string(*w.rank) : "";
    case Term::Id:
        return std::to_string(w.id);
    }
    return {};
}

struct OrderCase
{
    const char* select; // the columns, one per term
    const char* orderBy; // the module may deliver this order
    const char* sqliteOrderBy; // the same terms, sorted by SQLite
    std::vector<Term> terms;
};

class SqlOrder : public ::testing::TestWithParam<bool>
{
};

TEST_P(SqlOrder, WholeTableOrdersAgreeWithAReferenceSortAndWithSqlite)
{
    const bool languageOrder = GetParam();
    TempDir dir;
    const std::vector<Word> words = makeWords(languageOrder ? 3 : 4, 700);
    writeWords(dir.path() / "WORDS.DB", words, languageOrder);
    TDatabase db;
    db.SetDatabaseName("SQLORDER");
    db.Params() = { "Path=" + dir.path().string() };
    LocalSql& sql = LocalSql::of(db);

    const OrderCase cases[] = {
        { "Name", "Name", "+Name", { Term::Name } },
        { "Name", "Name DESC", "+Name DESC", { Term::NameDesc } },
        { "Kind, Name", "Kind, Name DESC", "+Kind, +Name DESC", { Term::Kind, Term::NameDesc } },
        { "Rank, ID", "Rank, ID", "+Rank, +ID", { Term::Rank, Term::Id } },
        { "Rank, Name", "Rank DESC, Name", "+Rank DESC, +Name", { Term::RankDesc, Term::Name } },
        { "Name, Rank", "Name, Rank DESC", "+Name, +Rank DESC", { Term::Name, Term::RankDesc } },
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.orderBy);
        std::vector<Word> expected = words;
        std::stable_sort(expected.begin(), expected.end(), [&](const Word& a, const Word& b) {
            for (Term t : c.terms) {
                const int r = compareTerm(t, a, b, languageOrder);
                if (r != 0) {
                    return r < 0;
                }
            }
            return false;
        });
        const std::string from = std::string("SELECT ") + c.select + " FROM Words ORDER BY ";
        const LocalSqlResult ours = sql.query(from + c.orderBy);
        const LocalSqlResult sqlite = sql.query(from + c.sqliteOrderBy);
        ASSERT_EQ(ours.rowCount(), words.size());
        ASSERT_EQ(sqlite.rowCount(), words.size());
        // Rows tie only where every term's cell is the same, so the cells must match row by row.
        for (std::size_t r = 0; r < words.size(); ++r) {
            for (std::size_t t = 0; t < c.terms.size(); ++t) {
                const int column = static_cast<int>(t);
                ASSERT_EQ(ours.text(r, column), cellOf(c.terms[t], expected[r])) << "row " << r;
                ASSERT_EQ(ours.text(r, column), sqlite.text(r, column)) << "row " << r;
                ASSERT_EQ(ours.isNull(r, column), sqlite.isNull(r, column)) << "row " << r;
            }
        }
    }
    // With a LIMIT and with a condition SQLite checks itself the answer is the same prefix or
    // subset in the same order.
    const LocalSqlResult firstFive = sql.query("SELECT Name FROM Words ORDER BY Name LIMIT 5");
    const LocalSqlResult all = sql.query("SELECT Name FROM Words ORDER BY +Name");
    ASSERT_EQ(firstFive.rowCount(), 5U);
    for (std::size_t r = 0; r < 5; ++r) {
        EXPECT_EQ(firstFive.text(r, 0), all.text(r, 0));
    }
    const LocalSqlResult liked = sql.query("SELECT Name FROM Words WHERE Name LIKE '%a%' ORDER BY Name");
    std::vector<std::string> expectedLiked;
    for (std::size_t r = 0; r < all.rowCount(); ++r) {
        if (all.text(r, 0).find('a') != std::string_view::npos) {
            expectedLiked.emplace_back(all.text(r, 0));
        }
    }
    ASSERT_EQ(liked.rowCount(), expectedLiked.size());
    for (std::size_t r = 0; r < liked.rowCount(); ++r) {
        EXPECT_EQ(liked.text(r, 0), expectedLiked[r]);
    }
}

INSTANTIATE_TEST_SUITE_P(SortOrders,
                         SqlOrder,
                         ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "LanguageOrder" : "ByteOrder";
                         });

TEST(SqlResult, CellsStayReadableAfterTheTablesAreLetGo)
{
    TempDir dir;
    // Long names, some stored in ASCII (read where the table holds them), some with an accent
    // (decoded), some blank.
    std::vector<Word> words = makeWords(9, 50);
    for (Word& w : words) {
        if (w.name) {
            w.name = (w.id % 3 ? "Name " : "N\xC3\xA9 ") + std::to_string(w.id) + std::string(48, 'x');
        }
    }
    writeWords(dir.path() / "WORDS.DB", words, true);
    TDatabase db;
    db.SetDatabaseName("SQLRESULT");
    db.Params() = { "Path=" + dir.path().string() };
    LocalSql& sql = LocalSql::of(db);
    const LocalSqlResult result = sql.query("SELECT ID, Name, Name || '!' FROM Words ORDER BY ID");
    // The names come straight from the table's decoded text; the ids and the joined texts are
    // made by SQLite and kept by the result.
    EXPECT_GT(result.sharedCells(), 0U);
    EXPECT_GT(result.copiedCells(), 0U);

    // The database lets the table go and the file is rewritten with other names.
    db.SetConnected(false);
    std::vector<Word> others = words;
    for (Word& w : others) {
        w.name = "other";
    }
    writeWords(dir.path() / "WORDS.DB", others, true);
    EXPECT_EQ(sql.query("SELECT Name FROM Words WHERE ID = 1").text(0, 0), "other");

    ASSERT_EQ(result.rowCount(), words.size());
    for (std::size_t r = 0; r < words.size(); ++r) {
        EXPECT_EQ(result.text(r, 0), std::to_string(words[r].id));
        EXPECT_EQ(result.isNull(r, 1), !words[r].name.has_value());
        EXPECT_EQ(result.text(r, 1), words[r].name.value_or(""));
        EXPECT_EQ(result.isNull(r, 2), !words[r].name.has_value()); // NULL || '!' is NULL
        EXPECT_EQ(result.text(r, 2), words[r].name ? *words[r].name + "!" : "");
    }
}

} // namespace
