// Dataset behaviour the program relies on: when AfterScroll runs, Eof/Bof/RecNo after every
// kind of move, filtering (also to the same text and with no match), and the notifications a
// data source forwards.
#include "platform/data/EDatabaseError.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TSession.h"
#include "platform/data/TTable.h"
#include "tests/data/support/CatalogueFixture.h"
#include "tests/data/support/IndexedCatalogue.h"
#include "tests/data/support/TempDir.h"

#include <gtest/gtest.h>

#include <map>

#include <functional>

using namespace qel::data;
using namespace qel::data::testing;

namespace {

// Runs a table component against a small supplier catalogue in a temporary directory and checks
// its position, flags, events and field values after each call. SetUp points the shared table,
// still closed, at the catalogue through the SupName index, which orders the four names without
// regard to case, and hooks AfterScroll to a counter. Tests that count events compare that counter
// before and after a call, so the steps within one test build on each other. TearDown compares the
// files with the fingerprints taken in SetUp.
class DataSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareIndexedCatalogue(dir.path());
        // Taken after the catalogue is prepared, because preparing it writes files and an earlier
        // fingerprint would make the comparison in TearDown fail.
        filesBefore = fingerprintFiles(dir.path(), indexedCatalogueExtensions());
        table.SetDatabaseName(dir.path().string());
        table.SetTableName("supplier.DB");
        table.SetIndexName("SupName");
        // A test that assigns its own AfterScroll replaces this handler, and scrolls then no
        // longer counts.
        table.AfterScroll = [this](TDataSet* ds) {
            EXPECT_EQ(ds, &table);
            ++scrolls;
        };
    }
    void TearDown() override
    {
        // Reading never writes: every catalogue file is as it was after the fixture was made.
        EXPECT_EQ(fingerprintFiles(dir.path(), indexedCatalogueExtensions()), filesBefore);
        // Passwords are held by the session and not by this fixture, so they would otherwise carry
        // over into the next test.
        Session().RemoveAllPasswords();
    }

    // With no current record this yields an empty string, which the tests on empty and fully
    // filtered tables rely on.
    std::string current() const { return table.FieldByName("Name")->AsString(); }

    // Members are destroyed in reverse order, so the table goes before the directory that holds
    // its files.
    TempDir dir;
    std::map<std::string, std::string> filesBefore;
    TTable table;
    int scrolls = 0;
};

TEST_F(DataSetTest, EveryMoveRaisesAfterScrollOnlyWhenTheRulesSaySo)
{
    struct Step
    {
        const char* what;
        std::function<void(TTable&)> op;
        // This is the difference across one step, not a running total.
        int scrolls; // events raised by this step
        int recNo;
        bool bof;
        bool eof;
        const char* name; // current record afterwards
    };
    // Each step starts where the one before stopped, so reordering them changes the expected
    // values. Bof and Eof depend on how a position was reached: Prior from record 1 lands on
    // record 0 with Bof false, while First on that same record gives true. FindNearest goes from
    // record 2 to 1 without an event, and the failed search for "Abd" leaves record 3 current.
    const Step steps[] = {
        { "open", [](TTable& t) { t.Open(); }, 1, 0, true, false, "Aaron Flacons" },
        { "first on first", [](TTable& t) { t.First(); }, 1, 0, true, false, "Aaron Flacons" },
        { "prior on first", [](TTable& t) { t.Prior(); }, 0, 0, true, false, "Aaron Flacons" },
        { "next", [](TTable& t) { t.Next(); }, 1, 1, false, false, "Abc Maison" },
        { "prior", [](TTable& t) { t.Prior(); }, 1, 0, false, false, "Aaron Flacons" },
        { "last", [](TTable& t) { t.Last(); }, 1, 3, false, true, "Acacia Verre" },
        { "last on last", [](TTable& t) { t.Last(); }, 1, 3, false, true, "Acacia Verre" },
        { "next on last", [](TTable& t) { t.Next(); }, 0, 3, false, true, "Acacia Verre" },
        { "set recno", [](TTable& t) { t.SetRecNo(2); }, 1, 2, false, false, "abe Essences" },
        { "set same recno", [](TTable& t) { t.SetRecNo(2); }, 0, 2, false, false, "abe Essences" },
        { "find nearest", [](TTable& t) { t.FindNearest({ "ABC" }); }, 0, 1, false, false, "Abc Maison" },
        { "find key found",
          [](TTable& t) { EXPECT_TRUE(t.FindKey({ "acacia verre" })); },
          1,
          3,
          false,
          false,
          "Acacia Verre" },
        { "find key not found",
          [](TTable& t) { EXPECT_FALSE(t.FindKey({ "Abd" })); },
          0,
          3,
          false,
          false,
          "Acacia Verre" },
        { "first", [](TTable& t) { t.First(); }, 1, 0, true, false, "Aaron Flacons" },
        { "next on one before last",
          [](TTable& t) {
              // SetRecNo and Next raise one event each, hence 2. Next arrives on record 3, the
              // last one, yet Eof stays false; the "last" step above gives true on the same
              // record.
              t.SetRecNo(2);
              t.Next();
          },
          2,
          3,
          false,
          false,
          "Acacia Verre" },
    };
    for (const auto& s : steps) {
        const int before = scrolls;
        s.op(table);
        EXPECT_EQ(scrolls - before, s.scrolls) << s.what;
        EXPECT_EQ(table.RecNo(), s.recNo) << s.what;
        EXPECT_EQ(table.Bof(), s.bof) << s.what;
        EXPECT_EQ(table.Eof(), s.eof) << s.what;
        EXPECT_EQ(current(), s.name) << s.what;
    }
}

TEST_F(DataSetTest, WalkingWithNextVisitsEveryRecordOnce)
{
    table.Open();
    std::vector<std::string> seen;
    // Eof turns true when Next is called on the last record, not on arriving there, so "Acacia
    // Verre" is still collected before the loop ends.
    while (!table.Eof()) {
        seen.push_back(current());
        table.Next();
    }
    EXPECT_EQ(seen, (std::vector<std::string> { "Aaron Flacons", "Abc Maison", "abe Essences", "Acacia Verre" }));
}

TEST_F(DataSetTest, OpeningAnEmptyTableRaisesNothing)
{
    // A second directory is used so that the fixture's own files keep the fingerprints TearDown
    // checks.
    TempDir empty;
    CatalogueData data = smallCatalogue();
    data.suppliers.clear();
    writeCatalogue(empty.path(), data, { .password = "amber5" });
    table.SetDatabaseName(empty.path().string());
    // Drops the index name chosen in SetUp, since this catalogue comes from writeCatalogue and not
    // from prepareIndexedCatalogue.
    table.SetIndexName("");
    table.Open();
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(table.RecordCount(), 0);
    // Without records there is no position: RecNo is -1, and Eof and Bof are true together. The
    // fields still exist and read as null, an empty string or 0.
    EXPECT_EQ(table.RecNo(), -1);
    EXPECT_TRUE(table.Eof());
    EXPECT_TRUE(table.Bof());
    EXPECT_EQ(current(), "");
    EXPECT_TRUE(table.FieldByName("Name")->IsNull());
    EXPECT_EQ(table.FieldByName("ID")->AsInteger(), 0);
    table.First();
    table.Last();
    table.Next();
    table.FindNearest({ "5" });
    EXPECT_FALSE(table.FindKey({ "1" }));
    EXPECT_EQ(scrolls, 0) << "moves on an empty table raise nothing";
}

TEST_F(DataSetTest, EverySettingOfTheFilterMovesToTheFirstPassingRecordAndRaisesTheEvent)
{
    table.Open();
    table.SetFilterOptions({ TFilterOption::foCaseInsensitive });
    table.SetFiltered(true);
    table.Last();
    // Read after opening, switching the filter on and moving to the end, so the events of those
    // calls stay out of the totals.
    const int base = scrolls;
    struct Case
    {
        const char* filter;
        int count;
        const char* first; // current record afterwards ("" when none passes)
    };
    // Order matters, as the filter left by one case decides whether the next begins with a Last.
    // Four of the five do; the one after 'zz*' does not, because no record is left. With five
    // filter settings that makes nine events after base.
    const Case cases[] = {
        { "Name = 'ab*'", 2, "Abc Maison" }, { "Name = 'ab*'", 2, "Abc Maison" }, // the same text again
        { "Name = 'zz*'", 0, "" }, // nothing passes: still one event
        { "", 4, "Aaron Flacons" },          { "Name = 'A*' and not Name = 'Aa*'", 3, "Abc Maison" },
    };
    int expected = base;
    for (const auto& c : cases) {
        if (table.RecordCount() > 1) {
            table.Last(); // so the move back to the first passing record shows
            ++expected;
        }
        table.SetFilter(c.filter);
        ++expected;
        EXPECT_EQ(scrolls, expected) << c.filter;
        EXPECT_EQ(table.RecordCount(), c.count) << c.filter;
        EXPECT_EQ(current(), c.first) << c.filter;
        // The position counts within the filtered records, so "Abc Maison" is record 0 under 'ab*'
        // although it is record 1 in the unfiltered table.
        EXPECT_EQ(table.RecNo(), c.count ? 0 : -1) << c.filter;
        EXPECT_EQ(table.Eof(), c.count == 0) << c.filter;
    }
}

TEST_F(DataSetTest, CaseOfTheFilterFollowsTheOption)
{
    table.Open();
    table.SetFiltered(true);
    table.SetFilter("Name = 'ab*'");
    EXPECT_EQ(table.RecordCount(), 1) << "case-sensitive: only 'abe Essences'";
    // Changing the options applies the stored filter again without another SetFilter, so "Abc
    // Maison" now passes as well.
    table.SetFilterOptions({ TFilterOption::foCaseInsensitive });
    EXPECT_EQ(table.RecordCount(), 2);
    table.SetFiltered(false);
    EXPECT_EQ(table.RecordCount(), 4);
    EXPECT_EQ(table.Filter(), "Name = 'ab*'") << "switching filtering off keeps the text";
}

TEST_F(DataSetTest, TheFilterTextSurvivesCloseAndOpen)
{
    table.SetFiltered(true);
    table.SetFilterOptions({ TFilterOption::foCaseInsensitive });
    table.SetFilter("Name = 'ab*'"); // closed: only stored
    table.Open();
    EXPECT_EQ(table.RecordCount(), 2);
    table.Close();
    EXPECT_EQ(table.Filter(), "Name = 'ab*'");
    table.Open();
    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(current(), "Abc Maison");
}

TEST_F(DataSetTest, AMalformedFilterIsRefusedAndTheOldOneStays)
{
    table.Open();
    table.SetFiltered(true);
    table.SetFilterOptions({ TFilterOption::foCaseInsensitive });
    table.SetFilter("Name = 'ab*'");
    // Read after the valid filter is set, since that call raises an event of its own.
    const int before = scrolls;
    // The four texts fail in different ways: an unclosed quote, a bad operator, a field the table
    // lacks and an unclosed parenthesis.
    for (const char* bad : { "Name = 'ab", "Name ==", "NoSuchField = 'x'", "(Name = 'a'" }) {
        EXPECT_THROW(table.SetFilter(bad), EDatabaseError) << bad;
        EXPECT_EQ(table.Filter(), "Name = 'ab*'") << bad;
        EXPECT_EQ(table.RecordCount(), 2) << bad;
    }
    EXPECT_EQ(scrolls, before);
    // Opening with a malformed stored filter fails and leaves the table closed.
    table.Close();
    // On a closed table the text is stored without being checked, so the error appears at Open.
    table.SetFilter("Name = 'ab");
    EXPECT_THROW(table.Open(), EDatabaseError);
    EXPECT_FALSE(table.Active());
}

TEST_F(DataSetTest, FieldsByNameAndPosition)
{
    table.Open();
    EXPECT_EQ(table.FieldCount(), 6);
    // Field names match without regard to case, and positions count from 0, so Name is field 1 and
    // 5 is the highest valid position.
    EXPECT_EQ(table.FieldByName("name"), table.Fields(1));
    EXPECT_EQ(table.FieldByName("NAME")->FieldName(), "Name");
    // FindField reports an unknown name with a null pointer, where FieldByName throws.
    EXPECT_EQ(table.FindField("Nothing"), nullptr);
    EXPECT_THROW(table.FieldByName("Nothing"), EDatabaseError);
    EXPECT_THROW(table.Fields(6), EDatabaseError);
    EXPECT_EQ(table.Fields(0)->DataType(), TFieldType::Integer);
    EXPECT_EQ(table.Fields(1)->DataType(), TFieldType::String);
    EXPECT_EQ(table.Fields(1)->Size(), 60);
    // The first record in SupName order is "Aaron Flacons", whose ID is 14.
    EXPECT_EQ(table.FieldByName("ID")->AsInteger(), 14);
    EXPECT_EQ(table.FieldByName("ID")->AsString(), "14");
    EXPECT_EQ(table.CellText(3, 1), "Acacia Verre");
    EXPECT_EQ(table.CellText(4, 1), "") << "out of range rows read as empty";
    EXPECT_EQ(table.CellText(0, 9), "");
    EXPECT_THROW(table.FieldByName("Name")->AsInteger(), EDatabaseError) << "text that is no number";
    table.Close();
    // The fields exist while the table is open; closing removes them.
    EXPECT_EQ(table.FieldCount(), 0);
    EXPECT_THROW(table.First(), EDatabaseError);
}

TEST_F(DataSetTest, ADataSourceForwardsItsDataSetsNotifications)
{
    TDataSource source;
    int state = 0, moved = 0, changed = 0;
    QObject::connect(&source, &TDataSource::stateChanged, [&] { ++state; });
    QObject::connect(&source, &TDataSource::recordMoved, [&] { ++moved; });
    QObject::connect(&source, &TDataSource::dataChanged, [&] { ++changed; });
    source.SetDataSet(&table);
    EXPECT_EQ(source.DataSet(), &table);
    EXPECT_EQ(state, 1) << "setting the dataset is a change of state";
    // The controls see the new record before the form's handler runs.
    table.AfterScroll = [&](TDataSet*) { EXPECT_GE(moved, 1); };
    table.Open();
    EXPECT_EQ(state, 2);
    table.Next();
    // Open accounts for the first recordMoved and Next for the second.
    EXPECT_EQ(moved, 2);
    table.SetFiltered(true);
    // Neither Open nor Next raised dataChanged; switching the filter on is the first call here
    // that does.
    EXPECT_EQ(changed, 1);
    source.SetAutoEdit(false);
    EXPECT_FALSE(source.AutoEdit());

    // This dataset is never opened, so the third stateChanged comes from the reassignment alone.
    TTable other;
    source.SetDataSet(&other);
    EXPECT_EQ(state, 3);
    const int movedBefore = moved;
    table.Next();
    EXPECT_EQ(moved, movedBefore) << "the old dataset is no longer forwarded";
}

} // namespace
