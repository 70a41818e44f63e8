// SqlEqualityTest: equality searches on whole-number columns give exactly the rows, in the same
// order, that a scan of the whole table gives, however the table holds its records: keyed (in key
// order, searched in place), not in order with values close together (rows counted into
// groups), not in order with values far apart (rows sorted into groups); with blank values,
// duplicates, negative numbers and the ends of the fields' ranges. The searches run first, on an
// engine that has decoded no column, so their text comes cell by cell (accents, memos held in the
// memo file, dates, logicals, blanks); the reference scans run on an engine of their own, where
// the conditions are hidden from the module so that SQLite checks every record itself.
#include "platform/data/LocalSql.h"
#include "platform/paradox/read/ParadoxTable.h"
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

struct LinkRow
{
    std::optional<std::int64_t> k; // Long; nothing: blank
    std::optional<std::int64_t> s; // Short
};

// How the table holds its records.
enum class Holding { Keyed, CloseValues, FarValues };

// About 300 records: K values with up to five duplicates each; S a short number; text of every
// kind the module turns into text.
std::vector<LinkRow> linkRows(Holding holding)
{
    std::vector<LinkRow> rows;
    for (int i = 0; i < 300; ++i) {
        LinkRow r;
        if (holding == Holding::FarValues) {
            const std::int64_t far[] = { -2147483647, -70000, -1, 0, 1, 5, 99999, 123456789, 2147483647 };
            r.k = far[i % 9] + (i % 9 == 0 || i % 9 == 8 ? 0 : (i / 9) * 1000);
        } else {
            r.k = (i * 37) % 71 - 10; // -10 .. 60, four or five of each
        }
        r.s = (i * 13) % 23 - 3;
        if (i % 29 == 3) {
            r.k.reset();
        }
        if (i % 31 == 5) {
            r.s.reset();
        }
        rows.push_back(r);
    }
    if (holding != Holding::Keyed) {
        std::mt19937 rng(3);
        std::shuffle(rows.begin(), rows.end(), rng);
    }
    return rows;
}

// A value of the field, or a blank one.
Value cell(FieldType type, bool blank, Value::Storage v)
{
    if (blank) {
        return Value(type, std::monostate {});
    }
    return Value(type, std::move(v));
}

// Writes LINKS.DB; a keyed table on (K, Seq), so that K repeats.
void writeLinks(const std::filesystem::path& file, const std::vector<LinkRow>& rows, bool keyed)
{
    qel::paradox::TableLayout layout;
    layout.fields = { { "K", FieldType::Long, 4 },      { "Seq", FieldType::Long, 4 },   { "S", FieldType::Short, 2 },
                      { "Name", FieldType::Alpha, 24 }, { "Note", FieldType::Memo, 11 }, { "Day", FieldType::Date, 4 },
                      { "Flag", FieldType::Logical, 1 } };
    layout.keyFieldCount = keyed ? 2 : 0;
    std::vector<std::vector<Value>> records;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int n = static_cast<int>(i);
        std::vector<Value> rec;
        rec.push_back(cell(FieldType::Long, !rows[i].k, rows[i].k.value_or(0)));
        rec.push_back(cell(FieldType::Long, false, std::int64_t { n + 1 }));
        rec.push_back(cell(FieldType::Short, !rows[i].s, rows[i].s.value_or(0)));
        // Accented names need decoding from the code page; plain ones are read as stored.
        rec.push_back(cell(FieldType::Alpha, n % 7 == 0, (n % 3 ? "name " : "\xC3\xA9t\xC3\xA9 ") + std::to_string(n)));
        // Long notes go to the memo file, short ones stay in the record.
        rec.push_back(cell(FieldType::Memo, n % 5 == 0, std::string(n % 2 ? 80 : 1, 'n') + std::to_string(n)));
        rec.push_back(cell(FieldType::Date, n % 4 == 0, std::int64_t { 730000 + n }));
        rec.push_back(cell(FieldType::Logical, n % 6 == 0, n % 2 == 0));
        records.push_back(std::move(rec));
    }
    qel::paradox::writeTable(file, layout, records);
}

using Answer = std::vector<std::vector<std::string>>;

Answer answerOf(const LocalSqlResult& r)
{
    Answer rows;
    for (std::size_t row = 0; row < r.rowCount(); ++row) {
        std::vector<std::string> cells;
        for (int c = 0; c < r.columnCount(); ++c) {
            cells.push_back(r.isNull(row, c) ? "<null>" : std::string(r.text(row, c)));
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

class SqlEquality : public ::testing::TestWithParam<Holding>
{
protected:
    void SetUp() override
    {
        m_rows = linkRows(GetParam());
        writeLinks(m_dir.path() / "LINKS.DB", m_rows, GetParam() == Holding::Keyed);
        m_table = qel::paradox::ParadoxTable::open(m_dir.path() / "LINKS.DB", "");
    }

    LocalSql engine()
    {
        return LocalSql([this](const std::string&) { return m_table; });
    }

    // Every value of the column, and values around and beyond them and the field's range.
    std::vector<std::string> probes(bool shortColumn) const
    {
        std::vector<std::string> values
            = { "0",           "-1",          "1",     "4.0",    "'7'",    "61",         "-11",   "2147483647",
                "-2147483647", "-2147483648", "32767", "-32767", "-32768", "2147483648", "70000", "123456789000" };
        for (const LinkRow& r : m_rows) {
            const auto& v = shortColumn ? r.s : r.k;
            if (v) {
                values.push_back(std::to_string(*v));
            }
        }
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
        return values;
    }

    // The statements with their conditions given to the module, or (scan) hidden from it: in a
    // subquery that cannot be merged into its statement (LIMIT), whose columns keep their
    // affinity, so that '7' still equals 7; the join's terms behind a unary plus. Last come the
    // values that stand for no whole number, whose statements scan (and so decode) the whole
    // table, after which no text would come cell by cell.
    std::vector<std::string> statements(bool scan) const
    {
        const std::string from = scan ? "(SELECT * FROM Links LIMIT -1)" : "Links";
        const std::string hide = scan ? "+" : "";
        std::vector<std::string> out;
        // A join whose inner side is searched once per outer row, as the pages' statements are.
        for (const char* v : { "5", "-3", "0", "19" }) {
            out.push_back("SELECT a.Seq, a.Name, b.Seq, b.Note, b.Day FROM Links a, Links b WHERE " + hide
                          + "b.K = a.S AND " + hide + "a.S = " + v);
        }
        for (const char* column : { "S", "K" }) {
            for (const std::string& v : probes(std::string(column) == "S")) {
                out.push_back("SELECT * FROM " + from + " WHERE " + column + " = " + v);
            }
        }
        for (const char* column : { "S", "K" }) {
            for (const char* v : { "4.5", "'x'", "NULL" }) {
                out.push_back("SELECT * FROM " + from + " WHERE " + column + " = " + v);
            }
        }
        return out;
    }

    TempDir m_dir;
    std::vector<LinkRow> m_rows;
    std::shared_ptr<const qel::paradox::ParadoxTable> m_table;
};

TEST_P(SqlEquality, SearchesGiveTheRowsOfAScanInTheSameOrder)
{
    LocalSql searches = engine();
    std::vector<Answer> found;
    for (const std::string& statement : statements(false)) {
        found.push_back(answerOf(searches.query(statement)));
    }
    LocalSql scans = engine();
    const std::vector<std::string> reference = statements(true);
    std::size_t rows = 0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        Answer expected = answerOf(scans.query(reference[i]));
        if (reference[i].find(" a, ") != std::string::npos) {
            // Two plain scans may join the other way round: a join's rows in any order.
            std::sort(expected.begin(), expected.end());
            std::sort(found[i].begin(), found[i].end());
        }
        EXPECT_EQ(found[i], expected) << reference[i];
        rows += expected.size();
    }
    EXPECT_GT(rows, 600u); // the probes find rows, not only empty answers

    // Once a scan has decoded the columns whole, the searches read the decoded columns.
    (void)searches.query("SELECT * FROM Links ORDER BY Name");
    const std::vector<std::string> again = statements(false);
    for (std::size_t i = 0; i < again.size(); ++i) {
        Answer answer = answerOf(searches.query(again[i]));
        if (again[i].find(" a, ") != std::string::npos) {
            std::sort(answer.begin(), answer.end());
        }
        EXPECT_EQ(answer, found[i]) << again[i] << " after a scan";
    }
}

TEST_P(SqlEquality, BlankValuesAreNeverFound)
{
    LocalSql sql = engine();
    std::size_t blanks = 0;
    for (const LinkRow& r : m_rows) {
        blanks += r.k ? 0 : 1;
    }
    ASSERT_GT(blanks, 5u);
    EXPECT_EQ(sql.query("SELECT count(*) FROM Links WHERE K IS NULL").text(0, 0), std::to_string(blanks));
    // The most negative Long has the bytes of a blank field; 0 is a value of its own.
    for (const char* v : { "-2147483648", "NULL" }) {
        EXPECT_EQ(sql.query(std::string("SELECT count(*) FROM Links WHERE K = ") + v).text(0, 0), "0") << v;
    }
    const auto zeros = std::count_if(m_rows.begin(), m_rows.end(), [](const LinkRow& r) { return r.k == 0; });
    EXPECT_EQ(sql.query("SELECT count(*) FROM Links WHERE K = 0").text(0, 0), std::to_string(zeros));
}

INSTANTIATE_TEST_SUITE_P(Holdings,
                         SqlEquality,
                         ::testing::Values(Holding::Keyed, Holding::CloseValues, Holding::FarValues),
                         [](const ::testing::TestParamInfo<Holding>& info) {
                             switch (info.param) {
                             case Holding::Keyed:
                                 return std::string("Keyed");
                             case Holding::CloseValues:
                                 return std::string("CloseValues");
                             case Holding::FarValues:
                                 return std::string("FarValues");
                             }
                             return std::string("Other");
                         });

} // namespace
