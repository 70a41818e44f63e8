// QueryTest: TQuery as the perfume list uses it: after-scroll events on open and on every
// filter setting, the filter surviving a new statement, record counts under the filter, the
// statement lines, field naming, and closing when the database disconnects.
#include "platform/data/EDatabaseError.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TQuery.h"
#include "tests/data/support/CatalogueFixture.h"
#include "tests/data/support/TempDir.h"

#include <gtest/gtest.h>

using namespace qel::data;
using namespace qel::data::testing;

namespace {

// IDs run in a different order from the names, so a result sorted by name can be told from one in
// record order. Three names share the prefix "rose" in different capitals, which only a
// case-insensitive filter finds together.
CatalogueData queryCatalogue()
{
    CatalogueData d;
    d.perfumes = {
        { 1, "Rose d'Or", "eau de toilette", "", "", "", "", "", "", "" },
        { 2, "rose noire", "eau de parfum", "", "", "", "", "", "", "" },
        { 3, "Amber", "extrait", "", "", "", "", "", "", "" },
        { 4, "l'eau bleue", "cologne", "", "", "", "", "", "", "" },
        { 5, "ROSEWOOD", "extrait", "", "", "", "", "", "", "" },
    };
    d.suppliers = { { 10, "Maison", "", "", "", "" } };
    // The only link: a join of perfumes to suppliers gives exactly one row, perfume 1 with
    // supplier 10.
    d.links = { { 1, 10, "B" } };
    return d;
}

class Query : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CatalogueOptions o;
        o.withSynonyms = false;
        writeCatalogue(m_dir.path(), queryCatalogue(), o);
        // The query finds this database by the shared name QUERYTEST, so both names must stay
        // equal.
        m_db.SetDatabaseName("QUERYTEST");
        m_db.Params() = { "Path=" + m_dir.path().string() };
        m_q.setObjectName("qrySelect");
        m_q.SetDatabaseName("QUERYTEST");
        m_q.SetFiltered(true);
        m_q.SetFilterOptions({ TFilterOption::foCaseInsensitive });
        m_q.AfterScroll = [this](TDataSet* ds) {
            ++m_scrolls;
            const bool onRecord = ds->RecordCount() > 0 && ds->RecNo() >= 0 && ds->FieldCount() > 1;
            m_seen.push_back(onRecord ? ds->Fields(1)->AsString() : "<none>");
        };
    }

    // Replaces the whole statement but leaves the filter alone, so a filter set earlier also
    // applies to the new result.
    void runStatement(const std::string& statement)
    {
        m_q.Close();
        m_q.SQL().Clear();
        m_q.SQL().Add(statement);
        m_q.Open();
    }

    // Reads cells by row number among the rows the filter passes, without moving the cursor. It
    // must raise no after-scroll event, or the exact event list in
    // EveryFilterSettingRaisesAfterScroll would gain entries.
    std::vector<std::string> visibleNames() const
    {
        std::vector<std::string> out;
        for (int r = 0; r < m_q.RecordCount(); ++r) {
            out.push_back(m_q.CellText(r, 1));
        }
        return out;
    }

    // Declared first and so destroyed last: the folder outlives the database and the query that
    // use its files.
    TempDir m_dir;
    TDatabase m_db;
    TQuery m_q;
    int m_scrolls = 0;
    std::vector<std::string> m_seen; // the Name at each after-scroll event
};

const std::string allRecords = "SELECT * FROM Material ORDER BY Name";

TEST_F(Query, OpenOnRowsRaisesAfterScrollOnceOnTheFirstRow)
{
    runStatement(allRecords);
    EXPECT_EQ(m_scrolls, 1);
    EXPECT_EQ(m_seen, (std::vector<std::string> { "Amber" }));
    EXPECT_EQ(m_q.RecordCount(), 5);
    // Amber is record 3, so the first row comes from ORDER BY and not from the record order.
    EXPECT_EQ(m_q.Fields(0)->AsInteger(), 3);
}

TEST_F(Query, OpenOnNoRowsRaisesNone)
{
    runStatement("SELECT * FROM Material WHERE Name LIKE '%XYZ%' ORDER BY Name");
    EXPECT_EQ(m_scrolls, 0);
    EXPECT_EQ(m_q.RecordCount(), 0);
    EXPECT_TRUE(m_q.Active());
    EXPECT_TRUE(m_q.Eof());
    EXPECT_EQ(m_q.FieldCount(), 10); // fields exist on an empty result
    EXPECT_EQ(m_q.Fields(0)->AsString(), "");
}

TEST_F(Query, EveryFilterSettingRaisesAfterScroll)
{
    runStatement(allRecords);
    // Drops the "Amber" noted on open, so the list below starts with the call to Next.
    m_seen.clear();
    m_q.Next(); // from Amber to l'eau bleue (the catalogue's international order)
    m_q.SetFilter("Name = 'rose*'"); // case-insensitive prefix
    EXPECT_EQ(visibleNames(), (std::vector<std::string> { "Rose d'Or", "rose noire", "ROSEWOOD" }));
    EXPECT_EQ(m_q.RecNo(), 0);
    m_q.Last();
    m_q.SetFilter("Name = 'rose*'"); // the same text again: back to the first, with the event
    EXPECT_EQ(m_q.RecNo(), 0);
    m_q.SetFilter("Name = 'zz*'"); // nothing passes: the event still runs
    EXPECT_EQ(m_q.RecordCount(), 0);
    m_q.SetFilter("Name = 'l''eau*'");
    EXPECT_EQ(visibleNames(), (std::vector<std::string> { "l'eau bleue" }));
    m_q.SetFilter("");
    EXPECT_EQ(m_q.RecordCount(), 5);
    // Seven events for seven steps: Next, the first filter, Last (third of three rows), the same
    // filter again, the filter nothing passes, the l'eau filter and the cleared filter.
    EXPECT_EQ(m_seen,
              (std::vector<std::string> {
                  "l'eau bleue", "Rose d'Or", "ROSEWOOD", "Rose d'Or", "<none>", "l'eau bleue", "Amber" }));
}

TEST_F(Query, FilterSurvivesCloseNewStatementAndOpen)
{
    runStatement(allRecords);
    m_q.SetFilter("Name = 'ROSE*'");
    runStatement("SELECT * FROM Material WHERE Type LIKE '%extrait%' ORDER BY Name");
    EXPECT_EQ(m_q.Filter(), "Name = 'ROSE*'");
    // The statement alone yields Amber and ROSEWOOD; the kept filter removes Amber.
    EXPECT_EQ(visibleNames(), (std::vector<std::string> { "ROSEWOOD" }));
    EXPECT_EQ(m_q.RecordCount(), 1); // counts only what the filter lets through
    runStatement("SELECT * FROM Material WHERE Type LIKE '%cologne%' ORDER BY Name");
    EXPECT_EQ(m_q.RecordCount(), 0);
    EXPECT_EQ(m_seen.back(), "ROSEWOOD"); // the empty result raised nothing
}

TEST_F(Query, MalformedFilterIsRefusedAndTheOldOneKept)
{
    runStatement(allRecords);
    m_q.SetFilter("Name = 'rose*'");
    EXPECT_THROW(m_q.SetFilter("Name = 'rose"), EDatabaseError);
    EXPECT_EQ(m_q.Filter(), "Name = 'rose*'");
    // Still three rows: the refused text changed neither the stored filter nor its effect.
    EXPECT_EQ(m_q.RecordCount(), 3);
}

TEST_F(Query, StatementLinesJoinAndChangingThemCloses)
{
    m_q.SQL().Add("SELECT ID, Name");
    m_q.SQL().Add("FROM Material");
    m_q.SQL().Add("WHERE ID > 3 ORDER BY ID");
    EXPECT_EQ(m_q.SQL().Count(), 3);
    EXPECT_EQ(m_q.SQL().Text(), "SELECT ID, Name\nFROM Material\nWHERE ID > 3 ORDER BY ID");
    m_q.Open();
    EXPECT_EQ(visibleNames(), (std::vector<std::string> { "l'eau bleue", "ROSEWOOD" }));
    // Even an empty line counts as a change and closes the open query.
    m_q.SQL().Add("");
    EXPECT_FALSE(m_q.Active());
    // Both CR LF and a bare LF end a line, and the final break adds no empty third one.
    m_q.SQL().SetText("SELECT COUNT(*) AS N\r\nFROM Material\n");
    EXPECT_EQ(m_q.SQL().Count(), 2);
    m_q.Open();
    EXPECT_EQ(m_q.Fields(0)->FieldName(), "N");
    EXPECT_EQ(m_q.Fields(0)->AsInteger(), 5);
}

TEST_F(Query, RepeatedColumnNamesGetSuffixes)
{
    runStatement("SELECT m.ID, l.MaterialID, l.SupplierID AS ID, 1 + 1 AS id FROM Material m, MatSupp l "
                 "WHERE m.ID = l.MaterialID");
    ASSERT_EQ(m_q.FieldCount(), 4);
    EXPECT_EQ(m_q.Fields(0)->FieldName(), "ID");
    EXPECT_EQ(m_q.Fields(2)->FieldName(), "ID_1");
    // Names clash without regard to case, yet the suffixed name keeps its own spelling: "id"
    // follows "ID" and "ID_1", so it becomes "id_2".
    EXPECT_EQ(m_q.Fields(3)->FieldName(), "id_2");
    EXPECT_EQ(m_q.FieldByName("ID_1")->AsInteger(), 10);
    EXPECT_EQ(m_q.Fields(3)->DataType(), TFieldType::Integer); // typed by its value
}

TEST_F(Query, EngineErrorNamesTheQueryAndLeavesItClosed)
{
    m_q.SQL().Add("SELECT * FROM Material ORDER BY Nme");
    try {
        // The misspelt column comes to light only here; adding the line does not check it.
        m_q.Open();
        FAIL() << "opened";
    } catch (const EDatabaseError& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find("qrySelect"), std::string::npos) << msg;
        EXPECT_NE(msg.find("no such column: Nme"), std::string::npos) << msg;
    }
    EXPECT_FALSE(m_q.Active());
    EXPECT_EQ(m_scrolls, 0);
    EXPECT_THROW(TQuery().Open(), EDatabaseError); // no statement at all
}

TEST_F(Query, DisconnectingTheDatabaseClosesTheQuery)
{
    runStatement(allRecords);
    m_db.SetConnected(false);
    EXPECT_FALSE(m_q.Active());
    // Nothing calls SetConnected(true), so opening the query has to bring the connection back by
    // itself.
    runStatement(allRecords);
    EXPECT_EQ(m_q.RecordCount(), 5);
}

} // namespace
