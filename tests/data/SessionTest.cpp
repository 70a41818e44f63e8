// Session and database: directory parameter, table-name resolution, passwords, caching and
// disconnecting.
#include "platform/data/EDatabaseError.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TSession.h"
#include "platform/data/TTable.h"
#include "platform/paradox/read/ParadoxTable.h"
#include "tests/data/support/CatalogueFixture.h"
#include "tests/data/support/TempDir.h"

#include <gtest/gtest.h>

using namespace qel::data;
using namespace qel::data::testing;

namespace {

// Fixture for tests that go through the one shared session. Each test gets its own directory
// holding the small catalogue, written under the password "amber5", and a database named QEL that
// points there but is not yet connected. The session outlives each test, so its passwords are
// cleared on both sides, and a test that needs one adds it itself. Members are destroyed in
// reverse order, so db goes before dir.
class SessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Session().RemoveAllPasswords();
        Session().SetNetFileDir(dir.path().string());
        writeCatalogue(dir.path(), smallCatalogue(), { .password = "amber5" });
        db.SetDatabaseName("QEL");
        db.Params() = { "Path=" + dir.withSlash() };
    }
    void TearDown() override { Session().RemoveAllPasswords(); }

    TempDir dir;
    TDatabase db;
};

TEST(DatabaseParams, DirectoryComesFromThePathLine)
{
    struct Case
    {
        std::vector<std::string> params;
        std::string expected;
    };
    // The key matches in any case and with blanks around it, and other lines are skipped. Trailing
    // separators of either kind are dropped, so "/x//" gives "/x", but a lone "/" stays the root.
    // A line without "=" gives an empty directory.
    const Case cases[] = {
        { { "Path=/data/qel" }, "/data/qel" },
        { { "Path=/data/qel/" }, "/data/qel" },
        { { "PATH=/data/qel\\" }, "/data/qel" },
        { { "Other=1", " path =/x//" }, "/x" },
        { { "Path=/" }, "/" },
        { { "NoPath" }, "" },
    };
    for (const auto& c : cases) {
        TDatabase db;
        db.Params() = c.params;
        // The last parameter labels a failure, so every case needs at least one.
        EXPECT_EQ(db.Directory().string(), c.expected) << c.params.back();
    }
}

TEST(DatabaseParams, DriverNameIsFixedWhileConnected)
{
    TempDir dir;
    TDatabase db;
    db.SetDriverName("STANDARD");
    db.Params() = { "Path=" + dir.path().string() };
    db.SetConnected(true);
    // The refused change must also leave the old name in place; after disconnecting, the same call
    // succeeds.
    EXPECT_THROW(db.SetDriverName("OTHER"), EDatabaseError);
    EXPECT_EQ(db.DriverName(), "STANDARD");
    db.SetConnected(false);
    db.SetDriverName("OTHER");
    EXPECT_EQ(db.DriverName(), "OTHER");
}

TEST(DatabaseParams, ConnectingToAMissingDirectoryFailsNamingIt)
{
    TDatabase db;
    db.SetDatabaseName("QEL");
    db.Params() = { "Path=/nonexistent/qel-dir" };
    // Caught by hand instead of with EXPECT_THROW, so that the message can be checked for the
    // path.
    try {
        db.SetConnected(true);
        FAIL() << "connected to a missing directory";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/qel-dir"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(db.Connected());
}

TEST_F(SessionTest, FindsDatabasesByNameWithoutRegardToCase)
{
    EXPECT_EQ(Session().FindDatabase("qel"), &db);
    EXPECT_EQ(Session().FindDatabase("QEL"), &db);
    EXPECT_EQ(Session().FindDatabase("OTHER"), nullptr);
    EXPECT_EQ(Session().databaseFor("Qel"), &db);
    // FindDatabase answers an unknown name with nullptr, while databaseFor throws.
    EXPECT_THROW(Session().databaseFor("NoSuchAlias"), EDatabaseError);
    // A path names a directory directly.
    TDatabase* byPath = Session().databaseFor(dir.path().string());
    ASSERT_NE(byPath, nullptr);
    // The path gives a database object of its own, even though QEL points at the same directory.
    EXPECT_NE(byPath, &db);
    EXPECT_EQ(byPath->Directory(), dir.path());
}

TEST_F(SessionTest, TableNamesResolveInEveryCaseToOneCachedTable)
{
    Session().AddPassword("amber5");
    auto first = db.OpenTableFile("Material");
    ASSERT_TRUE(first);
    // Nothing called SetConnected: opening a table file connects the database.
    EXPECT_TRUE(db.Connected());
    for (const char* name : { "Material.Db", "MATERIAL.DB", "material.db", "MATERIAL" }) {
        // Compares the handles, not the records, so a second copy of the same table would fail
        // here.
        EXPECT_EQ(db.OpenTableFile(name), first) << name;
    }
    EXPECT_EQ(first->recordCount(), smallCatalogue().perfumes.size());
    try {
        db.OpenTableFile("Nothing.db");
        FAIL() << "opened a missing table";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("Nothing.db"), std::string::npos) << e.what();
    }
}

TEST_F(SessionTest, PasswordsAreTriedUntilOneFits)
{
    EXPECT_THROW(db.OpenTableFile("SUPPLIER"), EDatabaseError) << "no password in the session";
    Session().AddPassword("wrong1");
    try {
        db.OpenTableFile("SUPPLIER");
        FAIL() << "opened with a wrong password";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("SUPPLIER"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find("wrong1"), std::string::npos) << "a password leaked into a message";
    }
    // "wrong1" is still in the session, so the opening has to get past it to the password that
    // fits.
    Session().AddPassword("amber5");
    auto t = db.OpenTableFile("SUPPLIER");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->recordCount(), 4u);
}

TEST_F(SessionTest, DisconnectingClosesEveryDataSetOfTheConnection)
{
    Session().AddPassword("amber5");
    TTable a;
    a.SetDatabaseName("QEL");
    a.SetTableName("supplier.DB");
    TTable b;
    b.SetDatabaseName("qel");
    b.SetTableName("Material.Db");
    a.Open();
    b.Open();
    EXPECT_TRUE(db.Connected()) << "the first dataset connects";
    // Both tables count on db, although b names it "qel" in small letters.
    EXPECT_EQ(db.DataSetCount(), 2);
    db.SetConnected(false);
    EXPECT_FALSE(a.Active());
    EXPECT_FALSE(b.Active());
    EXPECT_EQ(db.DataSetCount(), 0);
    // The forced close leaves a's database and table names set, so Open alone is enough.
    a.Open(); // reconnects
    EXPECT_TRUE(db.Connected());
    EXPECT_EQ(a.RecordCount(), 4);
}

TEST_F(SessionTest, AnUnusableNetworkControlDirectoryFailsTheOpening)
{
    Session().AddPassword("amber5");
    // Neither level of this path exists. The setting belongs to the session, so it reaches t
    // without t being told.
    Session().SetNetFileDir((dir.path() / "missing" / "deeper").string());
    TTable t;
    t.SetDatabaseName("QEL");
    t.SetTableName("supplier.db");
    try {
        t.Open();
        FAIL() << "opened without a usable control directory";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(t.Active());
    // With a usable directory back, the same TTable opens, so the failed attempt left nothing
    // behind that blocks it.
    Session().SetNetFileDir(dir.path().string());
    t.Open();
    EXPECT_TRUE(t.Active());
}

} // namespace
