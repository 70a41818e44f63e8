// Adding indexes to closed tables: the nine catalogue indexes and what they leave behind, the
// refusals (each naming its table), and the table and memo files that never change.
#include "app/catalogue/CatalogueIndexes.h"
#include "app/catalogue/CatalogueSchema.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/TSession.h"
#include "platform/data/TTable.h"
#include "platform/paradox/ParadoxFormat.h"
#include "platform/paradox/write/TableWriter.h"
#include "tests/data/support/CatalogueFixture.h"
#include "tests/data/support/IndexedCatalogue.h"
#include "tests/data/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace qel::data;
using namespace qel::data::testing;
namespace fs = std::filesystem;

namespace {

// Each test starts from a newly written catalogue with lower-case file names, adds indexes through
// a closed TTable, and then either opens the table in the new order or expects an EDatabaseError.
// The fixture fingerprints the files with these extensions before the test and compares them
// afterwards, so new index files pass unnoticed while a changed table fails. A test that alters a
// table on purpose must bring the stored fingerprints up to date itself.
const std::vector<std::string> kTableAndMemo = { ".db", ".mb" };

class AddIndexTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        readySessionFor(dir.path());
        writeCatalogue(dir.path(), smallCatalogue(), { .password = "amber5", .lowerCaseNames = true });
        before = fingerprintFiles(dir.path(), kTableAndMemo);
        ASSERT_EQ(before.size(), 5u) << "four tables and the perfume memo file";
    }
    void TearDown() override
    {
        EXPECT_EQ(fingerprintFiles(dir.path(), kTableAndMemo), before) << "a table or memo file changed";
        // The session outlives the fixture, so a password left here would still be known to the
        // next test.
        Session().RemoveAllPasswords();
    }

    // Passes only if AddIndex throws an EDatabaseError whose text holds both the table name,
    // spelled as it was set on t, and the given fragment. Both searches respect case. The fragment
    // tells one reason for refusal from another, so choose a word that belongs to the expected
    // one.
    void expectRefused(TTable& t,
                       const std::string& name,
                       const std::string& fields,
                       const TIndexOptions& options,
                       const std::string& mentions)
    {
        try {
            t.AddIndex(name, fields, options);
            ADD_FAILURE() << "added " << name << " on " << t.TableName();
        } catch (const EDatabaseError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find(t.TableName()), std::string::npos) << msg;
            EXPECT_NE(msg.find(mentions), std::string::npos) << msg;
        }
    }

    TempDir dir;
    // Keyed by file name. It holds the state expected at the end of the test, not merely the one
    // found at the start.
    std::map<std::string, std::string> before;
};

TEST_F(AddIndexTest, TheNineCatalogueIndexesCanBeUsedAfterwards)
{
    EXPECT_FALSE(fs::exists(dir.path() / "material.xg1"));
    addCatalogueIndexes(dir.path());
    EXPECT_TRUE(fs::exists(dir.path() / "material.xg1"));

    std::map<std::string, std::vector<std::pair<std::string, std::string>>> expected;
    // Grouping the steps by table lets the number of definitions be compared too, so a surplus
    // index fails as well as a missing one.
    for (const auto& step : qel::catalogue::indexBuildList()) {
        expected[step.table].emplace_back(step.name, step.fields);
    }
    for (const auto& [tableName, indexes] : expected) {
        TTable t;
        t.SetDatabaseName(dir.path().string());
        t.SetTableName(tableName);
        const auto defs = t.IndexDefs();
        ASSERT_EQ(defs.size(), indexes.size()) << tableName;
        for (const auto& [name, fields] : indexes) {
            t.SetIndexName(name);
            t.Open();
            ASSERT_NE(t.CurrentIndex(), nullptr) << tableName << " " << name;
            EXPECT_EQ(t.CurrentIndex()->name, name) << tableName;
            // The build list writes a compound key as one string, so the field names are joined
            // the same way: "MaterialID" and "Pos" give "MaterialID;Pos".
            std::string joined;
            for (const auto& f : t.IndexFieldNameList()) {
                joined += (joined.empty() ? "" : ";") + f;
            }
            EXPECT_EQ(joined, fields) << tableName << " " << name;
            if (name != "primary") {
                EXPECT_TRUE(t.CurrentIndex()->caseInsensitive) << tableName << " " << name;
            }
            t.Close();
        }
    }
}

TEST_F(AddIndexTest, RefusalsNameTheTable)
{
    TTable t;
    t.SetDatabaseName(dir.path().string());
    t.SetTableName("supplier.db");
    expectRefused(t, "primary", "Name", { TIndexOption::ixPrimary }, "supplier"); // not the key
    expectRefused(t, "cityorder", "Town", { TIndexOption::ixCaseInsensitive }, "Town"); // no such field
    expectRefused(t, "empty", "", { TIndexOption::ixCaseInsensitive }, "field");
    // This call has to succeed, because it takes the name the next call collides with. That call
    // asks for City, a different field, so only the name is in conflict.
    t.AddIndex("supname", "Name", { TIndexOption::ixCaseInsensitive });
    expectRefused(t, "supname", "City", { TIndexOption::ixCaseInsensitive }, "supname"); // name in use

    t.SetTableName("synon.db");
    fs::remove(dir.path() / "synon.db");
    // The test removed this file itself; without the erase, TearDown would report it as a change.
    before.erase("synon.db");
    expectRefused(t, "primary", "MaterialID;Pos", { TIndexOption::ixPrimary }, "synon.db");

    // An open table cannot take an index.
    t.SetTableName("supplier.db");
    t.Open();
    // The field exists, and the earlier attempt at "cityorder" was refused, so the name is still
    // free. That leaves the open table as the reason to refuse.
    expectRefused(t, "cityorder", "City", { TIndexOption::ixCaseInsensitive }, "open");
}

TEST_F(AddIndexTest, APrimaryIndexOverDuplicateKeysIsRefused)
{
    // A link table whose records name the same perfume and firm twice: the catalogue's shape
    // written unkeyed on purpose (the writer refuses duplicate keys), then marked as keyed on
    // its first two fields, as a damaged catalogue might be.
    using qel::paradox::FieldType;
    using qel::paradox::Value;
    qel::paradox::TableLayout layout = qel::catalogue::catalogueTableLayout("matsupp.db");
    layout.keyFieldCount = 0;
    layout.password = "amber5";
    auto row = [](int m, int s, const char* t) {
        return std::vector<Value> { Value(FieldType::Long, std::int64_t { m }),
                                    Value(FieldType::Long, std::int64_t { s }),
                                    Value(FieldType::Alpha, std::string(t)) };
    };
    const fs::path file = dir.path() / "matsupp.db";
    // The first two rows agree on perfume 1 and firm 11 and differ only in the type letter, so
    // they collide once the key covers the first two fields.
    qel::paradox::writeTable(file, layout, { row(1, 11, "B"), row(1, 11, "S"), row(2, 12, "B") });
    {
        // The inner block closes the stream, so the patched bytes are in the file before it is
        // fingerprinted and opened below.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(qel::paradox::header::FileTypeByte);
        f.put(static_cast<char>(qel::paradox::FileType::KeyedDb));
        f.seekp(qel::paradox::header::PrimaryKeyFields);
        // The key field count takes two bytes, low byte first, so 2 then 0 reads as 2. It has to
        // match the two fields requested below, or the refusal could come from a wrong key and not
        // from the duplicates.
        f.put(2);
        f.put(0);
    }
    // Taken again because the test has rewritten the table; from here on only AddIndex could
    // change it.
    before = fingerprintFiles(dir.path(), kTableAndMemo);
    TTable t;
    t.SetDatabaseName(dir.path().string());
    t.SetTableName("matsupp.db");
    expectRefused(t, "primary", "MaterialID;SupplierID", { TIndexOption::ixPrimary }, "matsupp.db");
}

TEST_F(AddIndexTest, AnIndexAddedToAProtectedTableServesItsOrder)
{
    TTable t;
    t.SetDatabaseName(dir.path().string());
    // The file on disk is material.db, so this also relies on the name being found without its
    // extension and in another case.
    t.SetTableName("MATERIAL");
    t.AddIndex("nameorder", "Name;ID", { TIndexOption::ixCaseInsensitive });
    t.AddIndex("idDown", "ID", { TIndexOption::ixDescending });
    t.SetIndexName("nameorder");
    t.Open();
    // Perfumes 3 "ambre nuit" and 7 "Ambre Nuit" are equal when case is ignored, so the second key
    // field decides and ID 3 comes first.
    EXPECT_EQ(t.FieldByName("Name")->AsString(), "ambre nuit");
    // The order is switched while the table is open, and the index is found although it was added
    // as "idDown".
    t.SetIndexName("IDDOWN");
    EXPECT_TRUE(t.CurrentIndex()->descending);
    t.First();
    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 7);
    // The search follows the descending order, 7 down to 1. "4" stops on its own key, while "0"
    // below runs past the end and settles on the last record, ID 1.
    t.FindNearest({ "4" });
    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 4);
    t.FindNearest({ "0" });
    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 1) << "descending: 0 is after every key";
}

} // namespace
