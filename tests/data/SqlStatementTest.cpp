// SqlStatementTest: the catalogue's statements run through local SQL over a fixture catalogue
// written by the table writer. Expected answers are worked out from the fixture records in the
// test itself (a reference join, a reference LIKE), so a wrong join, order or LIKE shows up.
#include "platform/data/EDatabaseError.h"
#include "platform/data/LocalSql.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TQuery.h"
#include "platform/data/TSession.h"
#include "platform/paradox/AsciiCase.h"
#include "platform/paradox/FileLookup.h"
#include "platform/paradox/read/ParadoxTable.h"
#include "platform/paradox/write/TableWriter.h"
#include "tests/data/support/CatalogueFixture.h"
#include "tests/data/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace qel::data;
using namespace qel::data::testing;

namespace {

// Writes a small perfume catalogue to a temporary directory, runs SQL over it and compares the
// answers with ones worked out from the same records in memory. In the fixture tests m_data serves
// twice: it is the source of the table files and the basis of the expected rows, so the two sides
// cannot drift apart. Most queries reach the tables through a TQuery that shares a database name
// with a TDatabase, so the files and that name must be set up before a query opens. The later
// tests build their own tables, for passwords, awkward names and language order, or hand LocalSql
// a provider function directly.
CatalogueData sqlCatalogue()
{
    CatalogueData d;
    // The records are picked for near misses. Names differ by case alone (4 and 9) or by accent
    // and case (6 and 7), 1 and 5 hold a quote, 5 holds % and _ as plain text, and 8 is blank
    // after its name. Accented literals are split because a hex escape takes in following hex
    // digits: the c of "clat" would join \x89.
    d.perfumes = {
        { 1,
          "Rose d'Or",
          "eau de toilette",
          "floral, rose and honey",
          "Ines",
          "",
          "",
          "rose absolute, musk",
          "",
          "QP-1" },
        { 2, "rose noire", "Eau de Parfum", "dark Rose", "", "", "", "oud, ROSE", "", "QP-2" },
        { 3, "ROSE", "EDT", "pure rose", "", "", "", "rose", "", "QP-3" },
        { 4, "Amber Night", "extrait", "l'ambre chaud", "", "", "", "amber, vanilla", "", "QP-4" },
        { 5, "l'eau bleue", "eau de toilette", "fresh 100% citrus", "", "", "", "citrus_oil", "", "QP-5" },
        { 6,
          "\xC3\x89"
          "clat",
          "eau de parfum",
          "\xC3\x89"
          "CLAT de rose",
          "",
          "",
          "",
          "Musk",
          "",
          "QP-6" },
        { 7, "eclat", "cologne", "", "", "", "", "", "", "QP-7" },
        { 8, "Zeste", "", "", "", "", "", "", "", "" },
        { 9, "Amber night", "eau de parfum", "amber", "", "", "", "musk, citrus oil", "", "QP-9" },
    };
    // Supplier 13 has no link, so joins on it must come back empty; its blank address is also the
    // null that a later test looks for.
    d.suppliers = {
        { 10, "Maison Alpha", "1 rue A", "Paris", "France", "01" },
        { 11, "Beta & Co", "2 Road", "Leeds", "England", "0113" },
        { 12, "O'Brien Ltd", "3 Lane", "Cork", "Ireland", "021" },
        { 13, "Gamma", "", "", "", "" },
    };
    // Perfume 1 has links of both types, and perfumes 3, 6, 7 and 8 have none. Of the nine links
    // eight join to a perfume, the count a later test expects.
    d.links = {
        { 1, 10, "B" }, { 1, 11, "S" }, { 1, 12, "S" }, { 2, 11, "B" },  { 4, 12, "B" },
        { 4, 10, "S" }, { 5, 12, "S" }, { 9, 10, "B" }, { 77, 10, "S" }, // 77: no such perfume
    };
    return d;
}

// The statement tests check their results against a reference sort by bytes, so their tables
// sort in the ascii order; the catalogue's international order has tests of its own
// (IntlCollationTest, TableTest).
CatalogueOptions noSynonyms()
{
    CatalogueOptions o;
    o.withSynonyms = false;
    o.asciiOrder = true;
    return o;
}

using Rows = std::vector<std::vector<std::string>>;

// SQL LIKE as the engine must do it here: % any run, _ any one character, capitals and small
// letters told apart. Byte-wise, which is enough for the patterns below (no _ on accents).
bool like(std::string_view value, std::string_view pattern)
{
    // A used-up pattern matches a used-up value and nothing else, which ties the match to the end
    // of the text unless the pattern ends in %.
    if (pattern.empty()) {
        return value.empty();
    }
    // This comes before the test for an empty value because % also matches nothing: like("", "%")
    // must be true.
    if (pattern[0] == '%') {
        // Tries the rest of the pattern at each start, the end included, hence <=. For "rose"
        // against "%os%", start 0 fails on r; start 1 matches o and s, and the last % then takes
        // the "e" by stopping at its end.
        for (std::size_t i = 0; i <= value.size(); ++i) {
            if (like(value.substr(i), pattern.substr(1))) {
                return true;
            }
        }
        return false;
    }
    if (value.empty()) {
        return false;
    }
    // One byte of the pattern uses up one byte of the value, so an accented letter, two bytes in
    // UTF-8, would need two underscores here.
    return (pattern[0] == '_' || pattern[0] == value[0]) && like(value.substr(1), pattern.substr(1));
}

// GoogleTest builds a new fixture object for each test, so a test may rewrite its table files
// without disturbing the others.
class SqlStatements : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The files are written before any statement runs, since tables are read from this
        // directory when a query asks for them.
        writeCatalogue(m_dir.path(), m_data, noSynonyms());
        // This name is the link between the fixture and its queries: run() and the tests give
        // their TQuery the same one and never touch m_db themselves.
        m_db.SetDatabaseName("SQLSTATEMENTS");
        m_db.Params() = { "Path=" + m_dir.path().string() };
    }

    // Opens a query on the statement and returns every row's cells as text.
    Rows run(const std::string& statement)
    {
        // The query is local, so a statement leaves no open query behind, and an error in Open()
        // passes straight to the caller; the error test relies on that.
        TQuery q;
        q.SetDatabaseName("SQLSTATEMENTS");
        q.SQL().Add(statement);
        q.Open();
        Rows rows;
        for (int r = 0; r < q.RecordCount(); ++r) {
            std::vector<std::string> row;
            for (int f = 0; f < q.FieldCount(); ++f) {
                // A null cell arrives as empty text, so rows from here cannot tell null from
                // blank. Tests that care ask CellIsNull on a query of their own.
                row.push_back(q.CellText(r, f));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    std::vector<std::string> names(const TQuery& q)
    {
        std::vector<std::string> out;
        for (int f = 0; f < q.FieldCount(); ++f) {
            out.push_back(q.Fields(f)->FieldName());
        }
        return out;
    }

    // Gives a pointer into m_data, good as long as the perfumes are not changed, or null for an id
    // without a record, such as the 77 in the links.
    const PerfumeRecord* material(std::int32_t id) const
    {
        for (const auto& m : m_data.perfumes) {
            if (m.id == id) {
                return &m;
            }
        }
        return nullptr;
    }

    // Members are built in this order and destroyed in reverse, so the database goes before the
    // directory that holds its files.
    CatalogueData m_data = sqlCatalogue();
    TempDir m_dir;
    TDatabase m_db;
};

// Besides the values, this pins down the column names in table order and the field types and sizes
// that a SELECT * reports.
TEST_F(SqlStatements, AllRecordsGivesEveryFieldInTableOrderSortedByName)
{
    TQuery q;
    q.SetDatabaseName("SQLSTATEMENTS");
    q.SQL().Add("SELECT * FROM Material ORDER BY Name");
    q.Open();
    EXPECT_EQ(
        names(q),
        (std::vector<std::string> {
            "ID", "Name", "Type", "Odour", "Creat1", "Desin1", "Glasw1", "Composition", "literature", "MaterialID" }));
    EXPECT_EQ(q.Fields(0)->DataType(), TFieldType::Integer);
    EXPECT_EQ(q.Fields(1)->DataType(), TFieldType::String);
    EXPECT_EQ(q.Fields(1)->Size(), 60);
    EXPECT_EQ(q.Fields(3)->DataType(), TFieldType::Memo);

    // These tables sort in the ascii order (noSynonyms): names sort by their bytes.
    std::vector<PerfumeRecord> expected = m_data.perfumes;
    // std::string compares bytes as unsigned values, so capitals come before small letters and É,
    // which starts with 0xC3, comes last. The ids run 4, 9, 3, 1, 8, 7, 5, 2, 6. No two names are
    // equal, so the order has no ties and rows can be compared one by one.
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_EQ(q.RecordCount(), static_cast<int>(expected.size()));
    for (int r = 0; r < q.RecordCount(); ++r) {
        const PerfumeRecord& m = expected[static_cast<std::size_t>(r)];
        EXPECT_EQ(q.CellText(r, 0), std::to_string(m.id));
        EXPECT_EQ(q.CellText(r, 1), m.name);
        EXPECT_EQ(q.CellText(r, 2), m.type);
        EXPECT_EQ(q.CellText(r, 3), m.odour);
        EXPECT_EQ(q.CellText(r, 7), m.composition);
        // A text written as blank must read back as null, not as an empty string; perfume 8 is the
        // record without a type.
        EXPECT_EQ(q.CellIsNull(r, 2), m.type.empty()) << m.name;
    }
}

// Runs the statement for every perfume with both link letters, including the pairs that have no
// link and must give no rows.
TEST_F(SqlStatements, BrandAndSalesStatementsListTheLinkedFirms)
{
    for (const auto& m : m_data.perfumes) {
        for (const std::string letter : { "B", "S" }) {
            const Rows rows
                = run("Select m1.ID,m1.Name,m1.Address,m1.City,m1.Country,m1.Phone from Supplier m1, MatSupp m2 "
                      "where m1.ID = m2.SupplierID and m2.SupplierType = '"
                      + letter + "' and m2.MaterialID = " + std::to_string(m.id));
            // The statement has no ORDER BY, so rows are compared as a multiset: order is ignored,
            // but a row given twice or left out still shows. Perfume 1 with "S" expects suppliers
            // 11 and 12.
            std::multiset<std::vector<std::string>> expected;
            for (const auto& l : m_data.links) {
                if (l.materialId != m.id || l.supplierType != letter) {
                    continue;
                }
                for (const auto& s : m_data.suppliers) {
                    if (s.id == l.supplierId) {
                        expected.insert({ std::to_string(s.id), s.name, s.address, s.city, s.country, s.phone });
                    }
                }
            }
            EXPECT_EQ(std::multiset<std::vector<std::string>>(rows.begin(), rows.end()), expected)
                << "perfume " << m.id << " " << letter;
        }
    }
}

// Checks a join sorted by a column of each table, with one result column renamed by AS.
TEST_F(SqlStatements, SupplierPerfumesComeBrandFirstThenByName)
{
    for (const auto& s : m_data.suppliers) {
        TQuery q;
        q.SetDatabaseName("SQLSTATEMENTS");
        q.SQL().Add("Select m1.Name,m2.SupplierType AS Brand_Sales,m1.ID,m1.Type,m1.Odour from Material m1, MatSupp m2 "
                    "where m1.ID = m2.MaterialID and m2.SupplierID = "
                    + std::to_string(s.id) + " order by m2.SupplierType, m1.Name");
        q.Open();
        EXPECT_EQ(names(q), (std::vector<std::string> { "Name", "Brand_Sales", "ID", "Type", "Odour" }));
        Rows expected;
        for (const auto& l : m_data.links) {
            if (l.supplierId == s.id) {
                // The inner join drops a link without a perfume, and the null from material() does
                // the same here: supplier 10 gets three rows from its four links.
                if (const PerfumeRecord* m = material(l.materialId)) {
                    expected.push_back({ m->name, l.supplierType, std::to_string(m->id), m->type, m->odour });
                }
            }
        }
        // Compares link type first and name second, and "B" sorts before "S". Supplier 12 gives
        // Amber Night (B), Rose d'Or (S), l'eau bleue (S), the last because a small l comes after
        // a capital R.
        std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
            return std::tie(a[1], a[0]) < std::tie(b[1], b[0]);
        });
        Rows rows;
        for (int r = 0; r < q.RecordCount(); ++r) {
            rows.push_back(
                { q.CellText(r, 0), q.CellText(r, 1), q.CellText(r, 2), q.CellText(r, 3), q.CellText(r, 4) });
        }
        EXPECT_EQ(rows, expected) << "supplier " << s.id;
    }
}

// Criteria statements as the search builds them: name in capitals, the others in small
// letters, quotes doubled, each a LIKE '%...%' test.
struct Criteria
{
    std::string name, type, odour, composition; // the pattern texts, as they stand in the statement
};

// Joins the non-empty criteria with AND. Name "A", type "parfum" and composition "musk" give WHERE
// Name LIKE '%A%' AND Type LIKE '%parfum%' AND Composition LIKE '%musk%'. Texts go in as they are,
// so quotes must already be doubled.
std::string criteriaStatement(const Criteria& c)
{
    std::string where;
    auto add = [&](const char* column, const std::string& text) {
        // Only an empty text means no criterion; a text of blanks still becomes a condition.
        if (text.empty()) {
            return;
        }
        where += where.empty() ? " WHERE " : " AND ";
        where += std::string(column) + " LIKE '%" + text + "%'";
    };
    add("Name", c.name);
    add("Type", c.type);
    add("Odour", c.odour);
    add("Composition", c.composition);
    return "SELECT * FROM Material" + where + " ORDER BY Name";
}

// Turns the SQL spelling of a text back into the text itself. After an erase, ++p steps over the
// quote that was kept, so four quotes become two and not one.
std::string undouble(std::string s)
{
    for (std::size_t p = 0; (p = s.find("''", p)) != std::string::npos; ++p) {
        s.erase(p, 1);
    }
    return s;
}

// Builds each statement, then filters and sorts the fixture records by the reference LIKE, and
// compares the ids in order.
TEST_F(SqlStatements, CriteriaStatementsMatchCaseSensitiveLike)
{
    // Some answers by hand: "R" finds 3 then 1; "eau de" finds 9, 1, 5 and 6 but not 2;
    // "citrus_oil" finds 9, whose text has a blank at that place, and then 5.
    const Criteria cases[] = {
        { "ROSE", "", "", "" }, // only the name in capitals
        { "R", "", "", "" },
        { "", "eau de", "", "" }, // "Eau de Parfum" holds it only with a capital
        { "", "edt", "", "" }, // "EDT" holds it only in capitals: no match
        { "", "", "rose", "" },
        { "", "", "l''ambre", "" }, // a doubled quote matches one quote
        { "", "", "100%", "" }, // % inside the text is a wildcard
        { "", "", "", "citrus_oil" }, // _ matches any one character
        { "", "", "", "musk" },
        { "",
          "",
          "\xC3\xa9"
          "clat",
          "" }, // é is not É
        { "", "", "", "  " }, // blanks are a criterion too
        { "R", "eau", "rose", "musk" }, // four criteria
        { "A", "parfum", "", "musk" },
    };
    for (const Criteria& c : cases) {
        const std::string statement = criteriaStatement(c);
        std::vector<const PerfumeRecord*> expected;
        for (const auto& m : m_data.perfumes) {
            auto holds = [](const std::string& value, const std::string& text) {
                // The SQL parser halves doubled quotes before LIKE sees the pattern, so the
                // reference has to compare with the undoubled text. % and _ stay in place and act
                // as wildcards on both sides.
                return text.empty() || like(value, "%" + undouble(text) + "%");
            };
            // A blank field fails any criterion set on it, as a null does in SQL, where NULL LIKE
            // '%x%' is not true.
            if (holds(m.name, c.name) && holds(m.type, c.type) && holds(m.odour, c.odour)
                && holds(m.composition, c.composition)) {
                expected.push_back(&m);
            }
        }
        std::sort(expected.begin(), expected.end(), [](auto* a, auto* b) { return a->name < b->name; });
        std::vector<std::string> expectedIds;
        for (const auto* m : expected) {
            expectedIds.push_back(std::to_string(m->id));
        }
        std::vector<std::string> ids;
        for (const auto& row : run(statement)) {
            ids.push_back(row[0]);
        }
        EXPECT_EQ(ids, expectedIds) << statement;
    }
}

// SQLite's own LIKE ignores the case of ASCII letters and would answer 1 to all three, so this
// shows that the case-sensitive form is in force. No table is involved.
TEST_F(SqlStatements, LikeTellsCapitalsFromSmallLetters)
{
    EXPECT_EQ(run("SELECT 'Rose' LIKE 'rose', 'Rose' LIKE 'Ro%', 'ROSE' LIKE '%os%'"), (Rows { { "0", "1", "0" } }));
}

TEST_F(SqlStatements, QuotesInConstantsAreDoubled)
{
    EXPECT_EQ(run("SELECT ID FROM Material WHERE Name = 'Rose d''Or'"), (Rows { { "1" } }));
    EXPECT_EQ(run("SELECT Name FROM Supplier WHERE Name LIKE 'O''%'"), (Rows { { "O'Brien Ltd" } }));
}

TEST_F(SqlStatements, SelectStarKeepsFieldOrderOfEveryTable)
{
    TQuery q;
    q.SetDatabaseName("SQLSTATEMENTS");
    q.SQL().Add("SELECT * FROM MatSupp");
    q.Open();
    EXPECT_EQ(names(q), (std::vector<std::string> { "MaterialID", "SupplierID", "SupplierType" }));
    EXPECT_EQ(q.RecordCount(), static_cast<int>(m_data.links.size()));
    // The query object is used again. SQL() gathers lines, so without Clear() the new statement
    // would be added to the old one.
    q.SQL().Clear();
    q.SQL().Add("select * from supplier s order by s.ID");
    q.Open();
    EXPECT_EQ(names(q), (std::vector<std::string> { "ID", "Name", "Address", "City", "Country", "Phone" }));
    // Sorted by ID, row 2 is supplier 12 and row 3 is supplier 13, whose blank address must be
    // null.
    EXPECT_EQ(q.CellText(2, 1), "O'Brien Ltd");
    EXPECT_TRUE(q.CellIsNull(3, 2));
}

TEST_F(SqlStatements, EqualityOnWholeNumberColumnsAgreesWithAScan)
{
    // Equality searches may use the module's lookup; the answer must be a scan's.
    struct Case
    {
        std::string where;
        // Worked out by hand for each condition and not by a second evaluator, because the
        // conversion rules of SQL are what is being tested.
        std::set<std::int32_t> materials; // MaterialID values of the expected links
    };
    // The constants try the ways a lookup could part from a scan. '4' and 4.0 equal the whole
    // number 4, while 4.5 must not be rounded to it. NULL equals nothing, and 12345678901 lies
    // beyond 32 bits and must not be cut down to some other id.
    const Case cases[] = {
        { "MaterialID = 1", { 1 } },
        { "MaterialID = '4'", { 4 } },
        { "MaterialID = 4.0", { 4 } },
        { "MaterialID = 4.5", {} },
        { "MaterialID = 'x'", {} },
        { "MaterialID = NULL", {} },
        { "MaterialID = 1 OR MaterialID = 9", { 1, 9 } },
        { "MaterialID IN (2, 5)", { 2, 5 } },
        { "MaterialID = 12345678901", {} },
    };
    for (const Case& c : cases) {
        // A multiset leaves the order open but keeps duplicates, so a link delivered twice by the
        // OR or IN forms would show. "MaterialID = 1" expects 1/10, 1/11 and 1/12.
        std::multiset<std::string> expected;
        for (const auto& l : m_data.links) {
            if (c.materials.count(l.materialId)) {
                expected.insert(std::to_string(l.materialId) + "/" + std::to_string(l.supplierId));
            }
        }
        std::multiset<std::string> got;
        for (const auto& row : run("SELECT MaterialID, SupplierID FROM MatSupp WHERE " + c.where)) {
            got.insert(row[0] + "/" + row[1]);
        }
        EXPECT_EQ(got, expected) << c.where;
    }
}

TEST_F(SqlStatements, OrderByAgreesWithAReferenceSort)
{
    // One-term orders may be delivered by the module itself; the answer must be SQL's.
    auto lowerAll = [](std::vector<std::string> v) {
        for (auto& s : v) {
            s = qel::paradox::lowerAscii(s);
        }
        return v;
    };
    struct Case
    {
        std::string statement;
        // A plain function pointer, so the lambdas below must capture nothing; that is why they
        // take the catalogue as an argument.
        std::vector<std::string> (*column)(const CatalogueData&); // the values before sorting
        bool descending;
        bool ignoreCase; // compare in small letters (ties in case are in no set order)
        // 0 stands for no limit.
        std::size_t limit;
    };
    auto names = [](const CatalogueData& d) {
        std::vector<std::string> v;
        for (const auto& m : d.perfumes) {
            v.push_back(m.name);
        }
        return v;
    };
    auto types = [](const CatalogueData& d) {
        std::vector<std::string> v;
        for (const auto& m : d.perfumes) {
            v.push_back(m.type); // blank: NULL, which sorts first as "" does
        }
        return v;
    };
    auto odours = [](const CatalogueData& d) {
        std::vector<std::string> v;
        for (const auto& m : d.perfumes) {
            v.push_back(m.odour);
        }
        return v;
    };
    auto ids = [](const CatalogueData& d) {
        std::vector<std::string> v;
        for (const auto& m : d.perfumes) {
            v.push_back(std::to_string(m.id));
        }
        return v;
    };
    auto linksOfOne = [](const CatalogueData& d) {
        std::vector<std::string> v;
        for (const auto& l : d.links) {
            if (l.materialId == 1) {
                v.push_back(std::to_string(l.supplierId));
            }
        }
        return v;
    };
    // The order is asked for by column name, by position (ORDER BY 1 means the first result
    // column), under another collation, with a LIMIT and after a condition, so both module and
    // SQLite sorting can come into play.
    const Case cases[] = {
        { "SELECT Name FROM Material ORDER BY Name", names, false, false, 0 },
        { "SELECT Name FROM Material ORDER BY Name DESC", names, true, false, 0 },
        { "SELECT Name FROM Material ORDER BY Name LIMIT 3", names, false, false, 3 },
        { "SELECT Name FROM Material ORDER BY Name COLLATE NOCASE", names, false, true, 0 },
        { "SELECT Type FROM Material ORDER BY Type", types, false, false, 0 },
        { "SELECT Type FROM Material ORDER BY 1 DESC", types, true, false, 0 },
        { "SELECT Odour FROM Material ORDER BY Odour", odours, false, false, 0 },
        { "SELECT ID FROM Material ORDER BY ID DESC", ids, true, false, 0 }, // numbers, single digits
        { "SELECT SupplierID FROM MatSupp WHERE MaterialID = 1 ORDER BY SupplierID DESC", linksOfOne, true, false, 0 },
    };
    for (const Case& c : cases) {
        std::vector<std::string> expected = c.column(m_data);
        if (c.ignoreCase) {
            // Fold before sorting: NOCASE treats "Amber Night" and "Amber night" as equal, so both
            // sides are compared in small letters and either order of the two passes.
            expected = lowerAll(expected);
        }
        // Everything is sorted as text, numbers too. That agrees with numeric order here because
        // the ids in any one case have the same number of digits; an id of 10 among the perfumes
        // would break it.
        std::sort(expected.begin(), expected.end());
        if (c.descending) {
            // Equal values are equal strings, so reversing them changes nothing. Blanks move to
            // the end, where SQLite puts nulls in a descending order.
            std::reverse(expected.begin(), expected.end());
        }
        if (c.limit) {
            // The cut comes after sorting and reversing, as LIMIT applies to the ordered rows. The
            // limit must not exceed the number of values, or resize would add empty strings.
            expected.resize(c.limit);
        }
        std::vector<std::string> got;
        for (const auto& row : run(c.statement)) {
            got.push_back(row[0]);
        }
        EXPECT_EQ(c.ignoreCase ? lowerAll(got) : got, expected) << c.statement;
    }
}

// Each statement must fail with an EDatabaseError whose text holds the given part. The cases cover
// bad syntax, unknown columns and tables, attempts to write, refused commands, and too many or no
// statements.
TEST_F(SqlStatements, EngineErrorsCarrySqliteMessage)
{
    struct Case
    {
        const char* statement;
        const char* message; // part of the error text
    };
    const Case cases[] = {
        { "SELECT * FRM Material", "syntax error" },
        { "SELECT Colour FROM Material", "no such column: Colour" },
        { "SELECT * FROM Perfumes", "Perfumes" }, // no such table file
        { "SELECT * FROM [../MATERIAL]", "../MATERIAL" }, // a path is no table name
        { "DELETE FROM Material", "may not be modified" },
        { "UPDATE Material SET Name = 'x'", "may not be modified" },
        { "CREATE TABLE t(a)", "not authorized" },
        { "ATTACH 'x.db' AS x", "not authorized" },
        { "PRAGMA case_sensitive_like = OFF", "not authorized" },
        { "SELECT 1; SELECT 2", "one statement" },
        { "   ", "No SQL statement" },
    };
    for (const Case& c : cases) {
        try {
            run(c.statement);
            // Reached when no error came. ADD_FAILURE records the failure and lets the loop go on
            // to the remaining statements.
            ADD_FAILURE() << "ran: " << c.statement;
        } catch (const EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.statement << ": " << e.what();
        }
    }
    // Nothing was changed or broken: the catalogue still reads in full, LIKE still tells case.
    EXPECT_EQ(run("SELECT * FROM Material").size(), m_data.perfumes.size());
    EXPECT_EQ(run("SELECT 'a' LIKE 'A'"), (Rows { { "0" } }));
}

TEST_F(SqlStatements, TablesAreFetchedAgainAfterReconnecting)
{
    LocalSql& sql = LocalSql::of(m_db);
    // Nine links less the one to perfume 77. Material and MatSupp are then the two registered
    // tables, counted on the same LocalSql that the TQuery used.
    EXPECT_EQ(run("SELECT COUNT(*) FROM Material m, MatSupp l WHERE m.ID = l.MaterialID"), (Rows { { "8" } }));
    EXPECT_EQ(sql.registeredTableCount(), 2);
    EXPECT_EQ(&LocalSql::of(m_db), &sql);

    // Disconnecting lets the tables go; rewrite one table meanwhile: the next statement reads it anew.
    m_db.SetConnected(false);
    CatalogueData fewer = m_data;
    // Cuts the perfumes to two and leaves the links alone, so the count of Material must change
    // while that of MatSupp stays at nine.
    fewer.perfumes.resize(2);
    writeCatalogue(m_dir.path(), fewer, noSynonyms());
    EXPECT_EQ(run("SELECT COUNT(*) FROM Material"), (Rows { { "2" } }));
    EXPECT_EQ(run("SELECT COUNT(*) FROM MatSupp"), (Rows { { std::to_string(fewer.links.size()) } }));
}

// LocalSql is driven here without a database: the test supplies the function that turns a table
// name into an open table and records every name it is asked for.
TEST(SqlTableProvider, TablesAreAskedForOnceAndOnlyByTheirNames)
{
    TempDir dir;
    CatalogueOptions o;
    o.withSynonyms = false;
    writeCatalogue(dir.path(), sqlCatalogue(), o);
    std::vector<std::string> asked;
    std::vector<std::shared_ptr<const qel::paradox::ParadoxTable>> keep; // the provider's own cache
    LocalSql sql([&](const std::string& name) -> std::shared_ptr<const qel::paradox::ParadoxTable> {
        asked.push_back(name);
        if (name == "Nowhere") {
            throw EDatabaseError(DbErrorKind::MissingFile, "Table not found: Nowhere");
        }
        // Statements may spell a table name unlike its file, so the file is found without regard
        // to case.
        const auto file = qel::paradox::findFileNoCase(dir.path(), name + ".db");
        if (!file) {
            throw EDatabaseError(DbErrorKind::MissingFile, "Table not found: " + name);
        }
        keep.push_back(qel::paradox::ParadoxTable::open(*file, ""));
        return keep.back();
    });
    // Perfume 4 is linked to suppliers 12 and 10, which sort by name as Maison Alpha, O'Brien Ltd.
    // The table in the sub-query must reach the provider as well.
    const auto r = sql.query("SELECT s.Name FROM Supplier s WHERE s.ID IN (SELECT SupplierID FROM MatSupp "
                             "WHERE MaterialID = 4) ORDER BY s.Name");
    ASSERT_EQ(r.rowCount(), 2u);
    EXPECT_EQ(r.text(0, 0), "Maison Alpha");
    EXPECT_EQ(r.text(1, 0), "O'Brien Ltd");
    (void)sql.query("select count(*) from SUPPLIER, matsupp");
    EXPECT_EQ(asked, (std::vector<std::string> { "Supplier", "MatSupp" })); // names match without regard to case

    try {
        (void)sql.query("SELECT * FROM Nowhere");
        ADD_FAILURE() << "ran over a missing table";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("Nowhere"), std::string::npos) << e.what();
    }
    // A schema-qualified name the engine cannot serve ends in an error, not a loop.
    EXPECT_THROW((void)sql.query("SELECT * FROM main.Supplier"), EDatabaseError);
    // Still the two tables from before: neither the missing name nor the qualified one may leave a
    // registration behind.
    EXPECT_EQ(sql.registeredTableCount(), 2);
}

// Table and field names reach the SQL module's own statements (registration, schema) quoted, so
// a name holding quotes, blanks or SQL text stays one name.
TEST(SqlTableProvider, NamesWithQuotesAndSqlTextStayOneName)
{
    using qel::paradox::FieldType;
    using qel::paradox::Value;
    TempDir dir;
    qel::paradox::TableLayout layout;
    // One field name holds double quotes and the other a semicolon with SQL after it. Pasted
    // unquoted into a schema statement, either would break it.
    layout.fields = { { "say \"hi\"", FieldType::Alpha, 10 }, { "n; DROP TABLE x", FieldType::Long, 4 } };
    qel::paradox::writeTable(
        dir.path() / "t.db",
        layout,
        { { Value(FieldType::Alpha, std::string("one")), Value(FieldType::Long, std::int64_t { 1 }) },
          { Value(FieldType::Alpha, std::string("two")), Value(FieldType::Long, std::int64_t { 2 }) } });
    std::vector<std::string> asked;
    auto table = qel::paradox::ParadoxTable::open(dir.path() / "t.db", "");
    LocalSql sql([&](const std::string& name) -> std::shared_ptr<const qel::paradox::ParadoxTable> {
        asked.push_back(name);
        // Hands back the same table whatever the name, so only the name in the statement varies
        // between cases; it counts as three tables in the end.
        return table;
    });
    const struct
    {
        const char* statement;
        const char* tableName; // as the provider is asked for it
    } cases[] = {
        { "SELECT \"say \"\"hi\"\"\", \"n; DROP TABLE x\" FROM \"we\"\"ird\" ORDER BY 2", "we\"ird" },
        { "SELECT \"say \"\"hi\"\"\", \"n; DROP TABLE x\" FROM \"a\"\" USING x; --\" ORDER BY 2", "a\" USING x; --" },
        { "SELECT \"say \"\"hi\"\"\", \"n; DROP TABLE x\" FROM \"two words\" ORDER BY 2", "two words" },
    };
    for (const auto& c : cases) {
        asked.clear();
        const auto r = sql.query(c.statement);
        // Inside a quoted SQL name a doubled quote stands for one, so "we""ird" must arrive as
        // we"ird. Exactly one request per statement shows that the name was not split.
        EXPECT_EQ(asked, (std::vector<std::string> { c.tableName })) << c.statement;
        ASSERT_EQ(r.rowCount(), 2u) << c.statement;
        EXPECT_EQ(r.text(0, 0), "one");
        EXPECT_EQ(r.text(1, 1), "2");
    }
    EXPECT_EQ(sql.registeredTableCount(), 3);
}

TEST(SqlProtectedTables, StatementsReadProtectedTablesWithTheSessionPassword)
{
    TempDir dir;
    CatalogueOptions o;
    o.password = "sql-pw-7";
    o.withSynonyms = false;
    writeCatalogue(dir.path(), sqlCatalogue(), o);
    TDatabase db;
    db.SetDatabaseName("SQLPROTECTED");
    db.Params() = { "Path=" + dir.path().string() };
    TQuery q;
    q.SetDatabaseName("SQLPROTECTED");
    q.SQL().Add("SELECT Name FROM Material WHERE ID = 1");

    // The session's passwords are shared beyond this test, so they are cleared first; one left by
    // an earlier test could open the table and hide the expected failure.
    Session().RemoveAllPasswords();
    try {
        q.Open();
        ADD_FAILURE() << "read a protected table without its password";
    } catch (const EDatabaseError& e) {
        // The error has to name the table, so that a user knows which password is wanted.
        EXPECT_NE(std::string(e.what()).find("MATERIAL"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find("sql-pw-7"), std::string::npos) << "the password leaked: " << e.what();
    }
    Session().AddPassword("sql-pw-7");
    // The same query object is opened again, so a failed Open() must leave it usable once the
    // password is known.
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.CellText(0, 0), "Rose d'Or");
    q.Close();
    // Takes the password out again so that later tests start without it.
    Session().RemoveAllPasswords();
}

// Text order of a table in a language sort order: case and accents fold, byte order breaks ties.
TEST(SqlCollation, LanguageOrderFoldsCaseAndAccents)
{
    using qel::paradox::FieldType;
    using qel::paradox::Value;
    TempDir dir;
    qel::paradox::TableLayout layout;
    layout.fields = { { "ID", FieldType::Long, 4 }, { "Name", FieldType::Alpha, 20 } };
    layout.keyFieldCount = 1;
    // These two settings give the table its language order. In byte order Apple, B and Zed would
    // all come before a.
    layout.sortOrder = 0x4C;
    layout.sortOrderName = "ANSIINTL";
    const std::vector<std::string> names = { "b",
                                             "Zed",
                                             "apple",
                                             "\xC3\x89"
                                             "cole",
                                             "Apple",
                                             "ecole",
                                             "a",
                                             "B",
                                             "ab" };
    std::vector<std::vector<Value>> records;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The first field is the key, so ids are numbered from 1 in list order to keep them
        // unique; "apple" gets 3 and "Apple" gets 5.
        records.push_back({ Value(FieldType::Long, std::int64_t(i + 1)), Value(FieldType::Alpha, names[i]) });
    }
    qel::paradox::writeTable(dir.path() / "WORDS.DB", layout, records);
    TDatabase db;
    db.SetDatabaseName("SQLCOLLATION");
    db.Params() = { "Path=" + dir.path().string() };
    TQuery q;
    q.SetDatabaseName("SQLCOLLATION");
    q.SQL().Add("SELECT Name FROM Words ORDER BY Name");
    q.Open();
    std::vector<std::string> got;
    for (int r = 0; r < q.RecordCount(); ++r) {
        got.push_back(q.CellText(r, 0));
    }
    // Letters are compared first without case or accent, and bytes decide what is left equal:
    // Apple before apple (0x41 before 0x61), ecole before École (0x65 before 0xC3).
    const std::vector<std::string> expected = { "a",
                                                "ab",
                                                "Apple",
                                                "apple",
                                                "B",
                                                "b",
                                                "ecole",
                                                "\xC3\x89"
                                                "cole",
                                                "Zed" };
    EXPECT_EQ(got, expected);

    q.SQL().Clear();
    q.SQL().Add("SELECT Name FROM Words ORDER BY Name DESC");
    q.Open();
    got.clear();
    for (int r = 0; r < q.RecordCount(); ++r) {
        got.push_back(q.CellText(r, 0));
    }
    // Descending must be the exact mirror, ties included, so apple now comes before Apple.
    EXPECT_EQ(got, std::vector<std::string>(expected.rbegin(), expected.rend()));

    // Equality under the collation is still exact.
    q.SQL().Clear();
    q.SQL().Add("SELECT ID FROM Words WHERE Name = 'apple'");
    q.Open();
    // Sorting puts apple and Apple side by side, but = must still tell them apart and find just
    // the one record.
    EXPECT_EQ(q.RecordCount(), 1);
}

} // namespace
