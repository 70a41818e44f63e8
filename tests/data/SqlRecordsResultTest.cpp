// SqlRecordsResultTest: a plain "SELECT *" of one table answers with the table's records, read
// per cell when asked, instead of every cell stepped through SQLite. The same statements are
// run with "Words.*" in place of "*", which SQLite answers cell by cell, and the two answers
// must agree in every cell, null and column, in the language order and in byte order: orders
// the module delivers (ascending, descending, several terms, numbers, memos), conditions, memo
// texts stored in the .MB, accents decoded, blanks. Statements that are not one
// plain scan (joins, DISTINCT, grouping, sub-queries, orders SQLite sorts itself) keep the
// cell-by-cell answer. Also: such a result stays readable after the database lets its tables
// go, and the next statement reads the file afresh.
#include "platform/data/LocalSql.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TQuery.h"
#include "platform/data/TSession.h"
#include "platform/paradox/write/TableWriter.h"
#include "tests/data/support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace qel::data;
using namespace qel::data::testing;
using qel::paradox::FieldType;
using qel::paradox::Value;

namespace {

Value alpha(FieldType type, const std::optional<std::string>& text)
{
    return text ? Value(type, *text) : Value(type, std::monostate {});
}

// 300 words: names with accents and capitals (some blank, some repeated), a short kind, a
// rank that may be blank, notes long enough for the memo file (some blank, some accented).
void writeWords(const std::filesystem::path& file, bool languageOrder, const std::string& name = "Name")
{
    qel::paradox::TableLayout layout;
    layout.fields = { { "ID", FieldType::Long, 4 },
                      { name, FieldType::Alpha, 40 },
                      { "Kind", FieldType::Alpha, 4 },
                      { "Rank", FieldType::Short, 2 },
                      { "Notes", FieldType::Memo, 20 } };
    layout.keyFieldCount = 1;
    layout.password = "words1";
    if (languageOrder) {
        layout.sortOrder = 0x4C;
        layout.sortOrderName = "ANSIINTL";
    }
    static const std::vector<std::string> pieces = { "a", "A", "\xC3\xA9", "\xC3\x89", "b", "z", " ", "o" };
    std::mt19937 rng(languageOrder ? 21 : 22);
    std::vector<std::vector<Value>> records;
    for (int id = 1; id <= 300; ++id) {
        std::optional<std::string> word;
        if (rng() % 13 != 0) {
            word = "";
            for (int k = 0, n = 1 + static_cast<int>(rng() % 6); k < n; ++k) {
                *word += pieces[rng() % pieces.size()];
            }
        }
        std::optional<std::string> kind;
        if (rng() % 5 != 0) {
            kind = std::string(1, "aAbB"[rng() % 4]);
        }
        std::optional<std::string> notes;
        if (rng() % 4 != 0) {
            notes = std::string(30 + rng() % 400, "nx"[id % 2]) + (id % 3 ? "" : " caf\xC3\xA9") + std::to_string(id);
        }
        records.push_back({ Value(FieldType::Long, std::int64_t { id }),
                            alpha(FieldType::Alpha, word),
                            alpha(FieldType::Alpha, kind),
                            rng() % 4 ? Value(FieldType::Short, std::int64_t { static_cast<int>(rng() % 30) - 15 })
                                      : Value(FieldType::Short, std::monostate {}),
                            alpha(FieldType::Memo, notes) });
    }
    qel::paradox::writeTable(file, layout, records);
}

class SqlRecordsResult : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        writeWords(m_dir.path() / "WORDS.DB", GetParam());
        m_db.SetDatabaseName("RECORDSRESULT");
        m_db.Params() = { "Path=" + m_dir.path().string() };
        qel::data::Session().AddPassword("words1");
    }

    TempDir m_dir;
    TDatabase m_db;
};

void expectSameCells(const LocalSqlResult& ours, const LocalSqlResult& sqlite)
{
    ASSERT_EQ(ours.rowCount(), sqlite.rowCount());
    ASSERT_EQ(ours.columnCount(), sqlite.columnCount());
    for (int c = 0; c < ours.columnCount(); ++c) {
        EXPECT_EQ(ours.column(c).name, sqlite.column(c).name);
        EXPECT_EQ(ours.column(c).declaredType, sqlite.column(c).declaredType);
        EXPECT_EQ(ours.column(c).valueType, sqlite.column(c).valueType) << ours.column(c).name;
    }
    std::string scratch;
    for (std::size_t r = 0; r < ours.rowCount(); ++r) {
        for (int c = 0; c < ours.columnCount(); ++c) {
            ASSERT_EQ(ours.isNull(r, c), sqlite.isNull(r, c)) << "row " << r << " column " << c;
            ASSERT_EQ(ours.view(r, c, scratch), sqlite.text(r, c)) << "row " << r << " column " << c;
        }
    }
}

TEST_P(SqlRecordsResult, PlainScansAnswerFromTheRecordsWithTheCellsSqliteGives)
{
    LocalSql& sql = LocalSql::of(m_db);
    const char* const rests[] = {
        "",
        " ORDER BY Name",
        " ORDER BY Name DESC",
        " ORDER BY Kind, Name DESC",
        " ORDER BY Rank DESC, ID",
        " ORDER BY Notes",
        " WHERE Rank > 3",
        " WHERE ID = 17",
        " WHERE Notes LIKE '%caf%'",
        " WHERE Name IS NULL",
        " WHERE ID > 1000",
    };
    for (const char* rest : rests) {
        SCOPED_TRACE(rest);
        const LocalSqlResult ours = sql.query(std::string("select   *\n from Words") + rest);
        const LocalSqlResult sqlite = sql.query(std::string("SELECT Words.* FROM Words") + rest);
        EXPECT_TRUE(ours.overRecords());
        EXPECT_FALSE(sqlite.overRecords());
        expectSameCells(ours, sqlite);
    }
}

TEST_P(SqlRecordsResult, OtherStatementsAreAnsweredCellByCell)
{
    LocalSql& sql = LocalSql::of(m_db);
    const char* const statements[] = {
        "SELECT * FROM Words ORDER BY Name LIMIT 7 OFFSET 3", // SQLite sorts for a LIMIT
        "SELECT * FROM Words WHERE Name LIKE '%a%' ORDER BY Name", // sorted by SQLite after the condition
        "SELECT * FROM Words ORDER BY +Name",
        "SELECT DISTINCT * FROM Words",
        "SELECT * FROM Words GROUP BY Kind",
        "SELECT * FROM Words w1, Words w2 WHERE w1.ID = w2.ID",
        "SELECT * FROM Words WHERE ID IN (SELECT ID FROM Words WHERE Rank = 1)",
        "SELECT * FROM Words WHERE ID IN (1, 2, 3)",
        "SELECT * FROM Words UNION ALL SELECT * FROM Words",
        "SELECT * FROM (SELECT * FROM Words ORDER BY Rank)",
        "SELECT *, ID FROM Words",
        "SELECT ID, * FROM Words",
    };
    for (const char* statement : statements) {
        SCOPED_TRACE(statement);
        const LocalSqlResult result = sql.query(statement);
        EXPECT_FALSE(result.overRecords());
        EXPECT_GT(result.rowCount(), 0U);
    }
}

// A field named like SQLite's row number would be read in its place: such tables keep the
// cell-by-cell answer.
TEST_P(SqlRecordsResult, ATableWithAFieldNamedRowidIsAnsweredCellByCell)
{
    writeWords(m_dir.path() / "ROWS.DB", GetParam(), "ROWID");
    LocalSql& sql = LocalSql::of(m_db);
    const LocalSqlResult result = sql.query("SELECT * FROM Rows ORDER BY ID");
    EXPECT_FALSE(result.overRecords());
    ASSERT_EQ(result.rowCount(), 300U);
    EXPECT_EQ(result.text(0, 0), "1");
}

TEST_P(SqlRecordsResult, ResultsStayReadableAfterTheTablesAreLetGoAndTheNextStatementReadsAfresh)
{
    LocalSql& sql = LocalSql::of(m_db);
    const LocalSqlResult before = sql.query("SELECT Words.* FROM Words ORDER BY Name");
    const LocalSqlResult result = sql.query("SELECT * FROM Words ORDER BY Name");
    ASSERT_TRUE(result.overRecords());

    m_db.SetConnected(false);
    writeWords(m_dir.path() / "WORDS.DB", !GetParam(), "Other");
    const LocalSqlResult after = sql.query("SELECT * FROM Words");
    EXPECT_EQ(after.column(1).name, "Other");

    expectSameCells(result, before);
}

// The dataset over such a result: fields, filter and record count as over any other.
TEST_P(SqlRecordsResult, AQueryFiltersAResultOverRecords)
{
    TQuery q;
    q.SetDatabaseName("RECORDSRESULT");
    q.SQL().Add("SELECT * FROM Words ORDER BY Name");
    q.Open();
    TQuery reference;
    reference.SetDatabaseName("RECORDSRESULT");
    reference.SQL().Add("SELECT Words.* FROM Words ORDER BY Name");
    reference.Open();
    for (TQuery* query : { &q, &reference }) {
        query->SetFilterOptions({ TFilterOption::foCaseInsensitive });
        query->SetFiltered(true);
        query->SetFilter("Name = 'a*'");
    }
    ASSERT_GT(q.RecordCount(), 0);
    ASSERT_EQ(q.RecordCount(), reference.RecordCount());
    ASSERT_EQ(q.FieldCount(), reference.FieldCount());
    for (int r = 0; r < q.RecordCount(); ++r) {
        for (int f = 0; f < q.FieldCount(); ++f) {
            ASSERT_EQ(q.CellText(r, f), reference.CellText(r, f)) << "row " << r << " field " << f;
        }
    }
    for (int f = 0; f < q.FieldCount(); ++f) {
        EXPECT_EQ(q.Fields(f)->DataType(), reference.Fields(f)->DataType());
        EXPECT_EQ(q.Fields(f)->FieldName(), reference.Fields(f)->FieldName());
    }
}

INSTANTIATE_TEST_SUITE_P(SortOrders,
                         SqlRecordsResult,
                         ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "LanguageOrder" : "ByteOrder";
                         });

} // namespace
