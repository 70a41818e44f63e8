// Table datasets: which index a table runs on (names and fields without regard to case,
// equal field lists before prefixes, the primary index first), failures that name the table
// and the index, the order each index gives, and the index facts of real sample tables.
#include "platform/data/EDatabaseError.h"
#include "platform/data/IndexOrder.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TSession.h"
#include "platform/data/TTable.h"
#include "platform/paradox/AsciiCase.h"
#include "tests/data/support/CatalogueFixture.h"
#include "tests/data/support/IndexedCatalogue.h"
#include "tests/data/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace qel::data;
using namespace qel::data::testing;

namespace {

// Every test works on its own indexed catalogue in a temporary directory. table() hands out closed
// data sets on it, so that a test can choose an index before opening, and column() reads back the
// order that results.
class TableTest : public ::testing::Test
{
protected:
    void SetUp() override { prepareIndexedCatalogue(dir.path()); }
    // The session outlives the test, so its passwords are dropped here to keep them from reaching
    // the next one.
    void TearDown() override { Session().RemoveAllPasswords(); }

    std::unique_ptr<TTable> table(const std::string& name)
    {
        auto t = std::make_unique<TTable>();
        t->SetDatabaseName(dir.path().string());
        t->SetTableName(name);
        return t;
    }

    // Addresses rows by their number in the current order instead of stepping through them with
    // Next.
    static std::vector<std::string> column(TTable& t, const std::string& field)
    {
        std::vector<std::string> out;
        for (int r = 0; r < t.RecordCount(); ++r) {
            out.push_back(t.CellText(r, t.FieldByName(field)->Index()));
        }
        return out;
    }

    TempDir dir;
};

TEST_F(TableTest, SelectsTheIndexByNameOrByFields)
{
    struct Case
    {
        const char* table;
        const char* indexName;
        const char* indexFields;
        const char* selected;
    };
    // Each case fills in the index name or the field list, or neither, which selects the primary
    // index. The last column is the index's own spelling, as CurrentIndex reports it, and not the
    // spelling asked for: "NAMEORDER" selects "nameorder".
    const Case cases[] = {
        { "Material.Db", "NameOrder", "", "nameorder" },
        { "MATERIAL.DB", "NAMEORDER", "", "nameorder" },
        { "supplier.DB", "SupName", "", "supname" },
        { "supplier.DB", "", "", "primary" },
        { "MatSupp.Db", "", "SupplierId", "supplierlink" }, // a prefix of "SupplierID;MaterialID"
        { "MATSUPP.DB", "", "materialid", "primary" }, // a prefix of the primary key
        { "SYNON.DB", "", "materialid", "primary" }, // primary before "linkmaterial"
        { "SYNON.DB", "", "MaterialID;Pos;SF", "linkmaterial" },
        { "material.db", "", "ID", "primary" }, // equal to "CASOrder" too; primary first
        { "material.db", "", "name;id", "nameorder" },
        { "material.db", "", "Name", "nameorder" },
        { "material.db", "casorder", "", "CASOrder" },
    };
    for (const auto& c : cases) {
        auto t = table(c.table);
        // Only one of the two properties is set. With both strings empty the else branch sets an
        // empty field list.
        if (*c.indexName) {
            t->SetIndexName(c.indexName);
        } else {
            t->SetIndexFieldNames(c.indexFields);
        }
        t->Open();
        // Ends the test on a null index, which the next line would dereference.
        ASSERT_NE(t->CurrentIndex(), nullptr) << c.table << " " << c.indexName << c.indexFields;
        EXPECT_EQ(t->CurrentIndex()->name, c.selected) << c.table << " " << c.indexName << c.indexFields;
    }
}

TEST_F(TableTest, AnIndexThatDoesNotExistFailsTheOpeningNamingTableAndIndex)
{
    struct Case
    {
        const char* table;
        const char* indexName;
        const char* indexFields;
        const char* mentions;
    };
    // The last column is the part of the request that the message must repeat, whether it was
    // given as an index name or as a field.
    const Case cases[] = {
        { "MATERIAL.DB", "NoOrder", "", "NoOrder" },
        { "SUPPLIER.DB", "", "City", "City" }, // a field no index has
        { "SUPPLIER.DB", "", "Nothing", "Nothing" }, // a field the table lacks
        { "MATSUPP.DB", "", "SupplierType", "SupplierType" },
    };
    for (const auto& c : cases) {
        auto t = table(c.table);
        if (*c.indexName) {
            t->SetIndexName(c.indexName);
        } else {
            t->SetIndexFieldNames(c.indexFields);
        }
        // The exception is caught by hand because its text is checked. The searches respect case,
        // so the message must contain the table's name exactly as the case spells it.
        try {
            t->Open();
            FAIL() << c.table << " opened with " << c.mentions;
        } catch (const EDatabaseError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find(c.table), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.mentions), std::string::npos) << msg;
        }
        // A failed opening must leave nothing half done: the table is inactive and has no fields.
        EXPECT_FALSE(t->Active());
        EXPECT_EQ(t->FieldCount(), 0);
    }
}

TEST_F(TableTest, ALinkTableWithoutItsSecondaryIndexFailsToOpen)
{
    TempDir bare;
    // Written without the call that adds the secondary indexes, so no index here starts with
    // SupplierId.
    writeCatalogue(bare.path(), smallCatalogue(), { .password = "amber5" });
    auto t = std::make_unique<TTable>();
    t->SetDatabaseName(bare.path().string());
    t->SetTableName("MatSupp.Db");
    t->SetIndexFieldNames("SupplierId");
    EXPECT_THROW(t->Open(), EDatabaseError);
    // The same data set is used again after its failed opening, so the failure must not prevent a
    // later one. MaterialID is the first field of the primary key.
    t->SetIndexFieldNames("materialid");
    t->Open(); // the key alone serves the primary order
    EXPECT_EQ(t->CurrentIndex()->name, "primary");
}

TEST_F(TableTest, EachIndexGivesItsOrder)
{
    auto material = table("material.db");
    material->SetIndexName("nameorder");
    material->Open();
    // Case-insensitive by name, then by ID: "ambre nuit" (3) before "Ambre Nuit" (7); in the
    // international order "Été Doré" (4) sorts with E, between "Cuir Fumé" (6) and "L'Heure Verte" (2).
    EXPECT_EQ(column(*material, "ID"), (std::vector<std::string> { "3", "7", "5", "6", "4", "2", "1" }));
    // Clearing the index name on the open table returns it to key order at once, without closing
    // it.
    material->SetIndexName("");
    EXPECT_EQ(column(*material, "ID"), (std::vector<std::string> { "1", "2", "3", "4", "5", "6", "7" }));

    auto links = table("matsupp.db");
    links->SetIndexName("supplierlink");
    links->Open();
    // Suppliers ascend, and materials ascend within each supplier. The two lists pair up row by
    // row: supplier 12 covers rows three to five, with materials 1, 3 and 7.
    EXPECT_EQ(column(*links, "SupplierID"),
              (std::vector<std::string> { "11", "11", "12", "12", "12", "13", "13", "14", "99" }));
    EXPECT_EQ(column(*links, "MaterialID"), (std::vector<std::string> { "1", "3", "1", "3", "7", "1", "4", "2", "5" }));
}

TEST_F(TableTest, ChangingTheIndexOfAnOpenTableKeepsTheCurrentRecord)
{
    // The supplier-list jump: leave the name order for the key, seek, and come back.
    auto t = table("supplier.DB");
    t->SetIndexName("SupName");
    int scrolls = 0;
    // Counts moves to another record, to show which of the steps below count as one.
    t->AfterScroll = [&](TDataSet*) { ++scrolls; };
    t->Open();
    t->SetRecNo(2);
    ASSERT_EQ(t->FieldByName("Name")->AsString(), "abe Essences");
    // Discards the scrolls caused by opening and positioning, so that only the jump itself is
    // counted.
    scrolls = 0;
    t->SetIndexName("");
    EXPECT_EQ(t->FieldByName("Name")->AsString(), "abe Essences");
    EXPECT_EQ(t->RecNo(), 2) << "13 is the third ID";
    // SetKey starts a new search key, SetKeyField fills it in and GotoKey seeks with it; the three
    // must come in this order. The key belongs to the current index, so the table had to leave the
    // name order first.
    t->SetKey();
    t->SetKeyField("ID", std::int64_t { 12 });
    EXPECT_TRUE(t->GotoKey());
    t->SetIndexName("SupName");
    // The one scroll comes from GotoKey. Neither change of index adds one, because the current
    // record stays the same.
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(t->FieldByName("Name")->AsString(), "Acacia Verre");
    EXPECT_EQ(t->RecNo(), 3);
    // IndexName returns the spelling that was set, while CurrentIndex further down gives the
    // index's own, "supname". The field list is empty because the index was chosen by name.
    EXPECT_EQ(t->IndexName(), "SupName");
    EXPECT_EQ(t->IndexFieldNames(), "");

    // A failed change leaves the table on its index and record.
    EXPECT_THROW(t->SetIndexName("missing"), EDatabaseError);
    EXPECT_EQ(t->IndexName(), "SupName");
    EXPECT_EQ(t->CurrentIndex()->name, "supname");
    EXPECT_EQ(t->FieldByName("Name")->AsString(), "Acacia Verre");
}

TEST_F(TableTest, CatalogueFilesInAnyCaseOpenAlike)
{
    TempDir lower;
    writeCatalogue(lower.path(), smallCatalogue(), { .password = "amber5", .lowerCaseNames = true });
    addCatalogueIndexes(lower.path());
    // Both the case and the extension may differ from the file on disk, which is named in small
    // letters.
    for (const char* name : { "Material.Db", "MATERIAL.DB", "material.db", "Material" }) {
        TTable t;
        t.SetDatabaseName(lower.path().string());
        t.SetTableName(name);
        t.SetIndexName("NameOrder");
        t.Open();
        EXPECT_EQ(t.RecordCount(), 7) << name;
        // Record 3 comes first by name but not by ID, so this also proves that the name index is
        // in use.
        EXPECT_EQ(t.FieldByName("id")->AsInteger(), 3) << name;
    }
    // The index file follows the small letters of its table. Only a file system that respects case
    // can tell the difference.
    EXPECT_TRUE(std::filesystem::exists(lower.path() / "material.xg1"));
}

TEST_F(TableTest, PropertiesOfAnOpenTableThatCannotChange)
{
    auto t = table("supplier.db");
    t->Open();
    // These properties decide which table is opened and how, so they throw while it is open and
    // keep their old values. The index, by contrast, may change at any time.
    EXPECT_THROW(t->SetTableName("material.db"), EDatabaseError);
    EXPECT_THROW(t->SetDatabaseName("QEL"), EDatabaseError);
    EXPECT_THROW(t->SetExclusive(true), EDatabaseError);
    EXPECT_EQ(t->TableName(), "supplier.db");
    auto missing = table("nothing.db");
    try {
        missing->Open();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("nothing.db"), std::string::npos) << e.what();
    }
}

TEST_F(TableTest, DataSetsOfOneConnectionShareTheTableButNotTheirPositions)
{
    // The three data sets reach the catalogue through this database's name, in differing case,
    // rather than through its directory. Two of them use the same table and the same index, the
    // closest form of sharing.
    TDatabase db;
    db.SetDatabaseName("ORDERTEST");
    db.Params() = { "Path=" + dir.path().string() };
    TTable byName;
    byName.SetDatabaseName("ORDERTEST");
    byName.SetTableName("MATERIAL.DB");
    byName.SetIndexName("nameorder");
    TTable byKey;
    byKey.SetDatabaseName("ordertest");
    byKey.SetTableName("material");
    TTable byName2;
    byName2.SetDatabaseName("ORDERTEST");
    byName2.SetTableName("Material.Db");
    byName2.SetIndexName("NameOrder");
    byName.Open();
    byKey.Open();
    byName2.Open();
    // Moves two of the three data sets. byName2 must stay on its first record, although byName has
    // run to the end of the same index.
    byName.Last();
    byKey.FindKey({ "5" });
    EXPECT_EQ(byName.FieldByName("ID")->AsInteger(), 1); // "Zephyr Blanc", last by name
    EXPECT_EQ(byName2.FieldByName("ID")->AsInteger(), 3);
    EXPECT_EQ(byKey.FieldByName("ID")->AsInteger(), 5);
    // A range belongs to one data set too: byName still counts all seven records.
    byName2.SetRange({ "b" }, { "c" });
    EXPECT_EQ(byName2.RecordCount(), 1);
    EXPECT_EQ(byName.RecordCount(), 7);

    // Indexes added while the connection was down are there when it opens again.
    db.SetConnected(false);
    TTable adder;
    adder.SetDatabaseName(dir.path().string());
    adder.SetTableName("material.db");
    adder.AddIndex("typeorder", "Type;ID", { TIndexOption::ixCaseInsensitive });
    byKey.SetIndexName("TypeOrder");
    byKey.Open();
    // The new index sorts by Type, so its lowest type comes first. A table description kept from
    // before the disconnection would not know this index.
    EXPECT_EQ(byKey.FieldByName("Type")->AsString(), "cologne");
}

// Index facts of tables that Paradox itself wrote.
TEST(SampleIndexes, RealIndexFilesReportTheirNamesAndFields)
{
    TempDir lockDir;
    Session().SetNetFileDir(lockDir.path().string()); // the samples stay untouched
    struct Case
    {
        const char* folder;
        const char* table;
        std::vector<std::pair<std::string, std::vector<std::string>>> indexes;
    };
    // The index lists are in the order that IndexDefs must return, with the primary index first
    // where there is one. indexed.db has none, so its single entry is a secondary index. In fk4.db
    // the order of FK1 and FK within the index matters as well.
    const Case cases[] = {
        { "db", "AREACODES.DB", { { "primary", { "AC" } }, { "ste", { "State" } } } },
        { "db", "CUSTOMER.DB", { { "primary", { "CustNo" } }, { "City", { "City" } } } },
        { "joins", "C.DB", { { "primary", { "C" } }, { "A", { "A" } }, { "B", { "B" } } } },
        { "joins", "fk4.db", { { "primary", { "ID" } }, { "reference", { "FK1", "FK" } } } },
        { "joins", "multiple.db", { { "primary", { "ID" } }, { "FK", { "FK" } }, { "FK2", { "FK2" } } } },
        { "joins", "indexed.db", { { "Descending", { "Indexed" } } } },
    };
    for (const auto& c : cases) {
        TTable t;
        t.SetDatabaseName(std::string(QEL_SAMPLES_DIR) + "/" + c.folder);
        t.SetTableName(c.table);
        // Asked before the table has been opened, so the definitions must be available on a closed
        // table.
        const auto defs = t.IndexDefs();
        // The loop below indexes both lists by the same i, so a difference in length has to end
        // the test here.
        ASSERT_EQ(defs.size(), c.indexes.size()) << c.table;
        for (std::size_t i = 0; i < defs.size(); ++i) {
            EXPECT_EQ(defs[i].name, c.indexes[i].first) << c.table;
        }
        // Each index opens by its name in another case and names its fields.
        for (const auto& [name, fields] : c.indexes) {
            t.SetIndexName(qel::paradox::upperAscii(name));
            t.Open();
            EXPECT_EQ(t.IndexFieldNameList(), fields) << c.table << " " << name;
            // Closed so that the next index goes through a full opening, not a change on an open
            // table.
            t.Close();
        }
    }
}

TEST(SampleIndexes, AGroupIndexOrdersRealRecordsWithoutRegardToCase)
{
    TempDir lockDir;
    Session().SetNetFileDir(lockDir.path().string());
    TTable t;
    t.SetDatabaseName(std::string(QEL_SAMPLES_DIR) + "/db");
    t.SetTableName("areacodes");
    t.SetIndexName("Ste");
    t.Open();
    // With one record or none, the check for sorted order would pass without proving anything.
    ASSERT_GT(t.RecordCount(), 1);
    std::vector<std::string> states;
    for (int r = 0; r < t.RecordCount(); ++r) {
        // Folded because the index ignores case: "a" before "B" is right for it, but compared by
        // bytes the capital would come first and the list would seem unsorted.
        states.push_back(foldCase(t.CellText(r, 1)));
    }
    EXPECT_TRUE(std::is_sorted(states.begin(), states.end()));
    // A single letter sorts before every longer state that begins with it, so the seek stops at
    // the first of those. If there were none, it would land on a later letter and the check would
    // fail.
    t.FindNearest({ "c" });
    EXPECT_EQ(foldCase(t.FieldByName("State")->AsString()).substr(0, 1), "c");
}

} // namespace
