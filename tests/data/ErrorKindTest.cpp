// Every failure of the dataset layer reaches its caller as an EDatabaseError of the right kind
// with its message unchanged: the file layer's failures keep the file layer's kind and text
// (also when they surface inside a local SQL statement), the layer's own name the dataset.
#include "platform/data/EDatabaseError.h"
#include "platform/data/FilterExpression.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TQuery.h"
#include "platform/data/TSession.h"
#include "platform/data/TTable.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/read/ParadoxTable.h"
#include "tests/data/support/CatalogueFixture.h"
#include "tests/data/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>

using namespace qel::data;
using namespace qel::data::testing;
namespace fs = std::filesystem;

namespace {

// Provokes failures of the database, table and query components one by one and compares the kind
// and complete text of each error with what is expected. The cases sit in a table of operations,
// and one loop resets the shared objects, sets up the session's passwords, runs the operation and
// checks the exception it caught. Where the text comes from a lower layer, engineMessage and
// filterMessage call that layer directly, so the expected wording isn't copied here. Kinds are
// compared through the names this function returns, so a new kind needs a case with a text of its
// own.
const char* kindName(DbErrorKind k)
{
    switch (k) {
    case DbErrorKind::NotParadox:
        return "NotParadox";
    case DbErrorKind::UnsupportedVersion:
        return "UnsupportedVersion";
    case DbErrorKind::Truncated:
        return "Truncated";
    case DbErrorKind::Corrupt:
        return "Corrupt";
    case DbErrorKind::WrongPassword:
        return "WrongPassword";
    case DbErrorKind::MissingFile:
        return "MissingFile";
    case DbErrorKind::Io:
        return "Io";
    case DbErrorKind::Locked:
        return "Locked";
    case DbErrorKind::Invalid:
        return "Invalid";
    case DbErrorKind::Sql:
        return "Sql";
    case DbErrorKind::BadFilter:
        return "BadFilter";
    case DbErrorKind::UnknownField:
        return "UnknownField";
    case DbErrorKind::UnknownIndex:
        return "UnknownIndex";
    case DbErrorKind::UnknownDatabase:
        return "UnknownDatabase";
    case DbErrorKind::BadValue:
        return "BadValue";
    case DbErrorKind::TableBusy:
        return "TableBusy";
    case DbErrorKind::NotOpen:
        return "NotOpen";
    }
    // Reached for a value that matches none of the cases above.
    return "?";
}

// The message the file layer gives for opening `file` with `password`, to compare against.
std::string engineMessage(const fs::path& file, const std::string& password)
{
    try {
        // The password is passed in directly, so the result doesn't depend on what the session
        // holds at that moment.
        qel::paradox::ParadoxTable::open(file, password);
    } catch (const qel::paradox::ParadoxError& e) {
        return e.what();
    }
    // Returned when the file opens after all; this text then becomes the expected message, and the
    // comparison fails visibly.
    return "(opened)";
}

std::string filterMessage(const std::string& text)
{
    // Yields the parser's own text without the dataset name, which the caller puts in front as
    // "tblMaterial: ".
    try {
        (void)FilterExpression::parse(text);
    } catch (const EFilterError& e) {
        return e.what();
    }
    return "(parsed)";
}

class ErrorKinds : public ::testing::Test
{
protected:
    // Leaves the session without passwords and both datasets closed; the loop in the test adds the
    // password a case needs.
    void SetUp() override
    {
        Session().RemoveAllPasswords();
        Session().SetNetFileDir(dir.path().string());
        writeCatalogue(dir.path(), smallCatalogue(), { .password = "amber5" });
        // The temporary stream is destroyed at the end of this statement, so the file is written
        // and closed before a case opens it.
        std::ofstream(dir.path() / "NOTES.DB") << "not a table at all, only some text that is long enough";
        // The table and the query find this database by the name "QEL", so the same text has to
        // appear in openMaterial and runQuery.
        db.SetDatabaseName("QEL");
        db.Params() = { "Path=" + dir.path().string() };
        // Object names begin many of the expected messages, such as "tblMaterial: Field 'Nothing'
        // not found".
        material.setObjectName("tblMaterial");
        query.setObjectName("qrySelect");
    }
    void TearDown() override { Session().RemoveAllPasswords(); }

    // An open table "tblMaterial" over MATERIAL.DB.
    void openMaterial()
    {
        // The table must be closed here, because changing the table name of an open one throws;
        // the loop closes it before each case.
        material.SetDatabaseName("QEL");
        material.SetTableName("MATERIAL.DB");
        material.Open();
    }
    void runQuery(const std::string& statement)
    {
        query.SetDatabaseName("QEL");
        // The query is shared by several cases, so the statement of an earlier one has to go
        // before the new one is added.
        query.SQL().Clear();
        query.SQL().Add(statement);
        query.Open();
    }

    // Reverse destruction takes down the query and the table first, then the database, and the
    // directory last.
    TempDir dir;
    TDatabase db;
    TTable material;
    TQuery query;
};

TEST_F(ErrorKinds, EachFailureReachesTheCallerWithItsKindAndMessage)
{
    const fs::path d = dir.path();
    struct Case
    {
        const char* what;
        std::function<void()> op;
        DbErrorKind kind;
        // Filled in while the list is built, before the first operation runs.
        std::string message; // the whole of what()
    };
    const std::vector<Case> cases = {
        { "no password in the session",
          [&] { db.OpenTableFile("SUPPLIER"); },
          DbErrorKind::WrongPassword,
          engineMessage(d / "SUPPLIER.DB", "") },
        { "a wrong password",
          [&] {
              // The loop has just emptied the session, so this is the one password that can be
              // tried.
              Session().AddPassword("wrong1");
              db.OpenTableFile("SUPPLIER");
          },
          DbErrorKind::WrongPassword,
          engineMessage(d / "SUPPLIER.DB", "wrong1") },
        { "a file that is no table",
          [&] { db.OpenTableFile("NOTES"); },
          DbErrorKind::NotParadox,
          engineMessage(d / "NOTES.DB", "amber5") },
        { "a missing table",
          [&] { db.OpenTableFile("Nothing.db"); },
          DbErrorKind::MissingFile,
          "Table does not exist: " + (d / "Nothing.db").string() },
        { "a missing directory",
          [&] {
              // The message starts with the database name, here GONE. The local object is
              // destroyed as the exception leaves the lambda.
              TDatabase other;
              other.SetDatabaseName("GONE");
              other.Params() = { "Path=/nonexistent/qel-dir" };
              other.SetConnected(true);
          },
          DbErrorKind::MissingFile,
          "GONE: directory not found: /nonexistent/qel-dir" },
        { "no table name", [&] { db.OpenTableFile(""); }, DbErrorKind::Invalid, "No table name given" },
        { "an unknown database",
          [&] { Session().databaseFor("NoSuchAlias"); },
          DbErrorKind::UnknownDatabase,
          "Unknown database: NoSuchAlias" },
        { "a filter that does not parse",
          [&] {
              // The table is opened first because a closed one merely stores the filter. A refused
              // text leaves the earlier one, here empty, in place, so later cases can open the
              // table even though filtering stays switched on.
              openMaterial();
              material.SetFiltered(true);
              material.SetFilter("Name = 'rose");
          },
          DbErrorKind::BadFilter,
          "tblMaterial: " + filterMessage("Name = 'rose") },
        { "a filter naming no field",
          [&] {
              // This text parses, but its field doesn't exist in the table. The kind is still
              // BadFilter, unlike the direct lookup in the next case, which gives UnknownField.
              openMaterial();
              material.SetFiltered(true);
              material.SetFilter("Colour = 'red'");
          },
          DbErrorKind::BadFilter,
          "tblMaterial: Invalid filter \"Colour = 'red'\": field 'Colour' not found" },
        { "an unknown field name",
          [&] {
              openMaterial();
              material.FieldByName("Nothing");
          },
          DbErrorKind::UnknownField,
          "tblMaterial: Field 'Nothing' not found" },
        { "a field number out of range",
          [&] {
              openMaterial();
              material.Fields(10);
          },
          DbErrorKind::UnknownField,
          "tblMaterial: Field index out of range: 10" },
        { "text that is no number",
          [&] {
              // The name of the first perfume is the value that fails to convert, so the expected
              // message takes it from the same fixture data.
              openMaterial();
              material.FieldByName("Name")->AsInteger();
          },
          DbErrorKind::BadValue,
          "'" + smallCatalogue().perfumes.front().name + "' is not a valid integer value for field 'Name'" },
        { "an unknown index",
          [&] {
              // Spelled out instead of calling openMaterial because the index name has to be set
              // before Open. The message carries the table name, not the object name.
              material.SetDatabaseName("QEL");
              material.SetTableName("MATERIAL.DB");
              material.SetIndexName("missing");
              material.Open();
          },
          DbErrorKind::UnknownIndex,
          "MATERIAL.DB: Index 'missing' not found" },
        { "renaming an open table",
          [&] {
              openMaterial();
              material.SetTableName("SUPPLIER.DB");
          },
          DbErrorKind::TableBusy,
          "MATERIAL.DB: Cannot change the table name of an open table" },
        { "moving on a closed table",
          [&] { material.First(); },
          DbErrorKind::NotOpen,
          "tblMaterial: Cannot perform this operation on a closed dataset" },
        { "an index on a missing field",
          [&] {
              // AddIndex is called on a closed table, so the missing field is reported without an
              // Open beforehand.
              material.SetDatabaseName("QEL");
              material.SetTableName("MATERIAL.DB");
              material.AddIndex("byColour", "Colour", {});
          },
          DbErrorKind::UnknownField,
          "MATERIAL.DB: Field 'Colour' not found" },
        { "a statement SQLite refuses",
          [&] { runQuery("SELECT Nme FROM Material"); },
          DbErrorKind::Sql,
          "qrySelect: no such column: Nme in statement: SELECT Nme FROM Material" },
        { "a changing statement",
          [&] { runQuery("DELETE FROM Material"); },
          DbErrorKind::Sql,
          "qrySelect: table Material may not be modified in statement: DELETE FROM Material" },
        { "a statement over a table that does not exist",
          [&] { runQuery("SELECT * FROM Nowhere"); },
          DbErrorKind::MissingFile,
          "qrySelect: Table does not exist: " + (d / "Nowhere.DB").string() },
        { "a statement over a file that is no table",
          [&] { runQuery("SELECT * FROM Notes"); },
          DbErrorKind::NotParadox,
          "qrySelect: " + engineMessage(d / "NOTES.DB", "amber5") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Closing comes first, since the previous case may have left the table open.
        material.Close();
        // Otherwise the index name "missing" would stay set and make every later Open of this
        // table fail.
        material.SetIndexName("");
        query.Close();
        db.SetConnected(false);
        Session().RemoveAllPasswords();
        // The two WrongPassword cases need a session without the right password; the others must
        // get past that check to reach their own failure.
        if (c.kind != DbErrorKind::WrongPassword) {
            Session().AddPassword("amber5");
        }
        // Holds a copy, because the exception object is gone once the handler ends. Being empty
        // afterwards means the operation threw nothing.
        std::optional<EDatabaseError> caught;
        try {
            c.op();
        } catch (const EDatabaseError& e) {
            caught = e;
        }
        // A failed ASSERT returns from the test, so the remaining cases don't run; the two checks
        // below let the loop go on.
        ASSERT_TRUE(caught) << "no error";
        // Comparing names makes a mismatch readable, for example "Io" against "Corrupt", with the
        // actual message beside it.
        EXPECT_STREQ(kindName(caught->kind()), kindName(c.kind)) << caught->what();
        EXPECT_EQ(std::string(caught->what()), c.message);
    }
}

} // namespace
