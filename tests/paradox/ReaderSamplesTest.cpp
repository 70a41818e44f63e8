// Reads every real Paradox sample and checks the values they hold (field names, record
// counts, decoded values of every field type, memo and graphic blobs, protected tables).
#include "platform/paradox/AsciiCase.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/read/ParadoxTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace qel::paradox;

namespace {

// Real sample tables are opened through ParadoxTable, and what comes out is checked against values
// written down here. One test runs through a list of expected names, counts and cells, another
// sweeps every table on disk without expected values, and the rest look closely at headers, memos,
// graphics, passwords and typed values. Paths are given relative to the sample directory and
// resolved in one place. Tests that read rows open the whole table, while header checks use
// readHeader, which takes no password.
std::filesystem::path sample(const std::string& rel)
{
    return std::filesystem::path(QEL_SAMPLES_DIR) / rel;
}

// Characters of a UTF-8 text (what a person counts).
std::size_t codePoints(const std::string& s)
{
    // A UTF-8 continuation byte has the form 10xxxxxx, so masking it with 0xC0 gives 0x80 and it
    // is left out. The two bytes C5 A0 count as one character: C5 gives C0 and is counted, A0
    // gives 80 and is skipped.
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Row and field count from zero. The text doubles as the null expectation: an empty one says that
// isNull() must be true, so a cell that is empty but not null cannot be expressed here.
struct Cell
{
    std::size_t row;
    std::size_t field;
    const char* text; // as ParadoxTable::text() gives it; "" for null
};

// The cells are a selection and not the whole table. With an empty list, only the field names and
// the record count are checked.
struct SampleCase
{
    const char* file;
    const char* fieldNames; // joined with '|'
    std::size_t records;
    std::vector<Cell> cells;
};

// The separator goes in front of every name but the first, so three fields A, B and C give
// "A|B|C". Comparing one string checks the names, their number and their order together.
std::string joinedNames(const ParadoxTable& t)
{
    std::string s;
    for (const auto& f : t.fields()) {
        s += (s.empty() ? "" : "|") + f.name;
    }
    return s;
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid for callers.
const std::vector<SampleCase>& sampleCases()
{
    static const std::vector<SampleCase> cases = {
        { "fields/bcd.db",
          "A|B|C",
          3,
          { { 0, 0, "1.23" },
            { 0, 1, "1" },
            { 0, 2, "0.123" },
            { 1, 0, "-1.23" },
            { 1, 1, "-1" },
            { 1, 2, "-0.123" },
            { 2, 0, "0.00" },
            { 2, 1, "" },
            { 2, 2, "0.9999" } } },
        { "fields/date35.db", "DATE", 3, { { 0, 0, "2018-01-01" }, { 1, 0, "2018-02-01" }, { 2, 0, "2018-01-02" } } },
        { "fields/date4.db", "DATE", 3, { { 0, 0, "2018-01-01" }, { 1, 0, "2018-02-01" }, { 2, 0, "2018-01-02" } } },
        { "fields/date5.db",
          "DATE|TIME",
          3,
          { { 0, 0, "2018-01-01" }, { 0, 1, "10:00:00.000" }, { 2, 0, "2018-01-02" }, { 2, 1, "09:25:25.000" } } },
        { "fields/date7.db", "DATE|TIME", 5, { { 0, 0, "2018-01-01" }, { 1, 1, "10:30:00.000" } } },
        { "fields/logical.db", "BOOL", 4, { { 0, 0, "True" }, { 1, 0, "False" }, { 2, 0, "True" } } },
        { "fields/long.db", "Id|LONG", 3, { { 0, 1, "1" }, { 1, 1, "2" }, { 2, 0, "3" }, { 2, 1, "" } } },
        { "fields/time.db", "Time", 3, { { 0, 0, "01:00:01.000" }, { 1, 0, "" }, { 2, 0, "03:00:03.000" } } },
        { "fields/timestamp.db", "Timestamp", 2, { { 0, 0, "" }, { 1, 0, "2020-02-01 01:00:01.000" } } },
        { "fields/memo.db", "Id|MEMO", 2, { { 1, 0, "2" }, { 1, 1, "01234567890\n" } } },
        { "fields/fmemo.db", "Id|FMEMO", 2, { { 0, 0, "1" }, { 1, 0, "2" } } },
        { "fields/graphic.db", "Id|Graphic|Type", 3, { { 0, 0, "1" }, { 2, 0, "3" } } },
        { "fields/graphic240.db", "Id|Graph", 1, { { 0, 0, "1" } } },
        { "fields/ole.db", "Id|OLE", 1, { { 0, 0, "1" } } },
        { "fields/bytes.db", "BYTES", 1, {} },
        { "encrypt/encrypted.db",
          "Id|Text",
          4,
          { { 0, 0, "1" },
            { 0, 1, "Value 1" },
            { 1, 1, "Value 2" },
            { 2, 1, "Value 3" },
            { 3, 0, "4" },
            { 3, 1, "Last one" } } },
        { "encrypt/encrypted35.db", "A|B", 2, { { 0, 0, "1" }, { 0, 1, "Test 1" }, { 1, 0, "2" }, { 1, 1, "Test2" } } },
        { "encrypt/encryptedmemo.db", "TEXT", 2, {} },
        { "db/CUSTOMER.DB",
          "CustNo|FirstName|LastName|EMail|Street|City|State/Prov|Zip/Postal Code|Comments|DateEntered",
          20,
          { { 0, 0, "1" },
            { 0, 1, "Luke" },
            { 0, 2, "Justice" },
            { 0, 8, "Small comment (less 100 symbols)" },
            { 0, 9, "1996-02-02" } } },
        { "db/AREACODE.DB", "Area Code|Country|Full State|State", 135, { { 0, 0, "201" }, { 0, 2, "New Jersey" } } },
        { "db/AREACODES.DB", "AC|State|Cities", 370, { { 1, 0, "202" }, { 1, 2, "Washington D.C." } } },
        { "db/CONTACTS.DB", "Last Name|First Name|Company|Phone", 55, { { 0, 0, "Pan" }, { 0, 3, "808-555-0270" } } },
        { "db/DECIMAL.DB",
          "DECIMAL",
          9,
          { { 0, 0, "-200" }, { 3, 0, "1" }, { 6, 0, "200.36" }, { 7, 0, "1.37" }, { 8, 0, "-1.387" } } },
        { "db/GENERAL.DB", "ID|NAME|MONEYS", 3, { { 2, 0, "333333333" }, { 2, 1, "Elizabet" }, { 2, 2, "75" } } },
        { "db/HERCULES.DB", "TEMPLATE|HTML", 20, { { 0, 0, "CUSTTF_HEADER" } } },
        { "db/ORDERS.DB",
          "Order No|Customer No|Sale Date|Ship Date|Ship VIA|Total Invoice|Amount Paid|Balance Due|Terms|Payment "
          "Method|Month",
          224,
          { { 0, 0, "1001" }, { 0, 2, "1988-04-03" }, { 0, 5, "7320" }, { 0, 10, "Apr" } } },
        { "db/ROMAN8.db", "A", 1, { { 0, 0, "\xC5\xA0\xC2\xBD\xC6\x92\xC2\xB6" } } }, // "Š½ƒ¶" in HP Roman-8
        { "db/SERVER.DB", "REQTYPE|URI|LIBRARY|HANDLER", 4, { { 0, 1, "/MAILLIST.HTM" } } },
        { "areas/AREACODE.DB", "1|AC|Country|State|St|Desc", 239, { { 0, 1, "20" } } },
        { "areas/STATES.DB", "Abv|State|Zip From|Zip To", 53, { { 0, 0, "AK" }, { 0, 1, "Alaska" }, { 0, 2, "995" } } },
        { "geog/County.DB", "CountyID|County|StateID|FIPS", 3218, { { 0, 1, "Abbeville" }, { 0, 3, "45001" } } },
        { "geog/tblAC.DB", "AreaCode|State|Effective|AreasCovered", 220, { { 0, 0, "201" }, { 0, 2, "" } } },
        { "geog/tblsttes.DB",
          "State|Time Zone|Full State Name|Capital|Year Settled|Date Admitted|Admitted Order|Long|Wide|Area SQ MI "
          "Land|Area SQ MI Water|Area SQ MI Land + Water|Rank in Area",
          58,
          { { 0, 0, "AK" }, { 0, 5, "1959-01-03" }, { 1, 1, "Central" } } },
        { "joins/A.db", "A", 3, { { 0, 0, "1" }, { 2, 0, "3" } } },
        { "joins/B.db", "B", 3, { { 0, 0, "4" } } },
        { "joins/C.DB", "C|A|B", 3, { { 1, 0, "2" }, { 1, 1, "2" }, { 1, 2, "5" } } },
        { "joins/case.db", "C", 1, { { 0, 0, "case" } } },
        { "joins/destination.db", "ID|NAME", 1, { { 0, 1, "Test" } } },
        { "joins/fk1.db", "ID|FK", 0, {} },
        { "joins/fk4.db", "ID|FK1|B1|FK", 2, { { 0, 1, "" }, { 1, 2, "2" } } },
        { "joins/indexed.db", "Indexed", 0, {} },
        { "joins/joina.db", "ID", 3, {} },
        { "joins/joinb.db", "Id", 3, { { 0, 0, "2" } } },
        { "joins/multiple.db", "ID|FK|A|FK2", 0, {} },
        { "joins/origin.db", "ID|FK", 1, { { 0, 1, "1" } } },
        { "joins/two.db", "ID1|ID2|Name", 0, {} },
    };
    return cases;
}

} // namespace

TEST(ReaderSamples, FieldNamesRecordCountsAndValues)
{
    for (const auto& c : sampleCases()) {
        SCOPED_TRACE(c.file);
        // The password goes to every table in the list, protected or not, so open() must also
        // accept one for a table that needs none.
        const auto t = ParadoxTable::open(sample(c.file), "123");
        EXPECT_EQ(joinedNames(*t), c.fieldNames);
        // The cells below are addressed by row, so a wrong record count ends the test here before
        // a row that does not exist is read.
        ASSERT_EQ(t->recordCount(), c.records);
        EXPECT_EQ(t->recordCount(), t->header().recordCount); // the chain agrees with the header here
        for (const auto& cell : c.cells) {
            SCOPED_TRACE("row " + std::to_string(cell.row) + " field " + std::to_string(cell.field));
            EXPECT_EQ(t->text(cell.row, cell.field), cell.text);
            // Checks null apart from the text: an empty expected text requires a null cell, and
            // all others require a cell that is not null.
            EXPECT_EQ(t->isNull(cell.row, cell.field), std::string(cell.text).empty());
        }
    }
}

// No expected values are needed here: an exception from open() or value() fails the test by
// itself. Beyond that, value() and isNull() must agree on each cell, and a Value must carry its
// field's type even when it is null.
TEST(ReaderSamples, EveryTableInTheSamplesDecodesEveryValue)
{
    std::size_t tables = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QEL_SAMPLES_DIR)) {
        // The samples mix .db and .DB, so the extension is lowered before the comparison; other
        // files in the directories are passed over.
        const std::string ext = lowerAscii(entry.path().extension().string());
        if (ext != ".db") {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        ++tables;
        const auto t = ParadoxTable::open(entry.path(), "123");
        for (std::size_t r = 0; r < t->recordCount(); ++r) {
            for (std::size_t f = 0; f < t->fields().size(); ++f) {
                const Value v = t->value(r, f);
                EXPECT_EQ(v.isNull(), t->isNull(r, f));
                EXPECT_EQ(v.type(), t->fields()[f].type);
            }
        }
    }
    // The count is exact, so a table that goes missing is noticed. Adding or removing a sample
    // table means changing this number too.
    EXPECT_EQ(tables, 51u);
}

TEST(ReaderSamples, HeaderFactsOfTablesInEachVersion)
{
    // The rows spread over versions 3.0 to 7.x and block sizes from 1024 to 16384. Both 3.x tables
    // expect an empty sort order name. ROMAN8.db has code page 0, yet the list above expects
    // accented text from it, so 0 must not be read as plain ASCII.
    const struct
    {
        const char* file;
        const char* version;
        std::uint32_t blockSize;
        std::uint16_t codePage;
        FileType type;
        int keyFields;
        const char* sortOrderName;
    } cases[] = {
        { "areas/AREACODE.DB", "3.0", 1024, 437, FileType::UnkeyedDb, 0, "" },
        { "fields/date35.db", "3.5", 2048, 437, FileType::UnkeyedDb, 0, "" },
        { "db/AREACODE.DB", "4.x", 2048, 437, FileType::KeyedDb, 1, "ascii" },
        { "fields/bcd.db", "5.x", 2048, 850, FileType::UnkeyedDb, 0, "ascii" },
        { "db/AREACODES.DB", "7.x", 16384, 1252, FileType::KeyedDb, 1, "DBWINUS0" },
        { "db/ROMAN8.db", "4.x", 2048, 0, FileType::UnkeyedDb, 0, "BLROM800" },
        { "joins/joina.db", "4.x", 2048, 1252, FileType::UnkeyedDb, 0, "DBWINWE0" },
        { "geog/County.DB", "7.x", 16384, 437, FileType::KeyedDb, 1, "ascii" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const TableHeader h = ParadoxTable::readHeader(sample(c.file));
        EXPECT_EQ(h.versionText(), c.version);
        EXPECT_EQ(h.blockSize, c.blockSize);
        EXPECT_EQ(h.codePage, c.codePage);
        EXPECT_EQ(h.fileType, c.type);
        EXPECT_EQ(h.keyFieldCount, c.keyFields);
        EXPECT_EQ(h.sortOrderName, c.sortOrderName);
        EXPECT_FALSE(h.isEncrypted());
    }
}

TEST(ReaderSamples, MemosFromBothBlockKindsAndTheLeader)
{
    // An unprotected table opens with an empty password, as it does with any other password used
    // in these tests.
    const auto memo = ParadoxTable::open(sample("fields/memo.db"), "");
    // Lengths are counted in characters, because text() returns UTF-8 and its byte count grows
    // with each non-ASCII character.
    EXPECT_EQ(codePoints(memo->text(0, 1)), 555u);
    EXPECT_EQ(memo->text(0, 1).substr(0, 11), "01234567890");

    const auto customer = ParadoxTable::open(sample("db/CUSTOMER.DB"), "");
    // fieldIndex gives -1 for an unknown name, which this cast would turn into a huge index. The
    // column is spelled "Comments" in the table, so the lookup also depends on case being ignored.
    const std::size_t comments = static_cast<std::size_t>(customer->fieldIndex("comments"));
    const std::string second = customer->text(1, comments);
    EXPECT_EQ(codePoints(second), 518u);
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means
    // "starts with". The leading tab must survive decoding.
    EXPECT_EQ(second.rfind("\tThe length of the", 0), 0u);
    EXPECT_TRUE(second.ends_with("later in this document."));
    const std::string third = customer->text(2, comments);
    EXPECT_EQ(codePoints(third), 318u);
    EXPECT_EQ(third.rfind("mvn", 0), 0u);
    // At one byte or more per character, this is beyond 13 units of 4096 bytes (53248), so reading
    // must carry on correctly from one unit to the next.
    EXPECT_EQ(codePoints(customer->text(3, comments)), 56864u); // spans several 4 KB units
    EXPECT_EQ(codePoints(customer->text(4, comments)), 426u);

    const auto fmemo = ParadoxTable::open(sample("fields/fmemo.db"), "");
    // A formatted memo comes back as text, like a plain memo, and not as bytes.
    EXPECT_TRUE(fmemo->value(0, 1).isText());
    EXPECT_EQ(codePoints(fmemo->text(0, 1)), 169u); // every byte of the blob, zeros included
    EXPECT_EQ(codePoints(fmemo->text(1, 1)), 726u);
    EXPECT_FALSE(fmemo->isNull(1, 1));
}

TEST(ReaderSamples, GraphicAndOleBlobsLoseTheirObjectPrefix)
{
    const auto t = ParadoxTable::open(sample("fields/graphic.db"), "");
    // The Value is kept in a variable because bmp may refer to bytes inside it and must not
    // outlive it.
    const Value second = t->value(1, 1);
    ASSERT_TRUE(second.isBytes());
    const Bytes& bmp = second.toBytes();
    // The blob holds 9626 bytes: the 8-byte prefix and a 9618-byte bitmap that states its size.
    ASSERT_EQ(bmp.size(), 9618u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    // Bytes 2 to 5 of a bitmap file hold its total size, lowest byte first. 9618 is 0x2592, so
    // they read 92 25 00 00. The match with the blob's length shows that the prefix is gone and
    // that nothing is missing or left over at the end.
    EXPECT_EQ(bmp[2] | (bmp[3] << 8) | (bmp[4] << 16) | (bmp[5] << 24), 9618);
    // The same eight bytes are taken off a blob of about two megabytes, leaving 2074678.
    EXPECT_EQ(t->value(2, 1).toBytes().size(), 2074686u - 8u);

    const auto small = ParadoxTable::open(sample("fields/graphic240.db"), "");
    ASSERT_TRUE(small->value(0, 1).isBytes());
    // A first byte of 'B' is enough to show that the data starts at the bitmap and not at the
    // prefix.
    EXPECT_EQ(small->value(0, 1).toBytes()[0], 'B');

    const auto ole = ParadoxTable::open(sample("fields/ole.db"), "");
    ASSERT_TRUE(ole->value(0, 1).isBytes());
    // Only a lower bound is checked here, enough to tell that the object's content was fetched.
    EXPECT_GT(ole->value(0, 1).toBytes().size(), 1000u);
}

TEST(ReaderSamples, ProtectedTablesNeedTheirPassword)
{
    const char* files[] = { "encrypt/encrypted.db", "encrypt/encrypted35.db", "encrypt/encryptedmemo.db" };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        // The header can be read without a password, so a caller can find out that a table is
        // protected before asking for one.
        const TableHeader h = ParadoxTable::readHeader(sample(file));
        // All three samples open with the same password and hold the same value in this field.
        EXPECT_EQ(h.encryption, 0x0A25E09Au);
        // The wrong passwords include an empty one, one that differs from the right one only in
        // its last character, and one that continues the right one by a character, so a comparison
        // of just the beginning would be caught.
        for (const char* wrong : { "", "124", "1234", "secret" }) {
            try {
                ParadoxTable::open(sample(file), wrong);
                // Reached only if open() did not throw, since the exception would have skipped
                // this line.
                ADD_FAILURE() << "opened with password '" << wrong << "'";
            } catch (const ParadoxError& e) {
                EXPECT_EQ(e.kind(), ReadError::WrongPassword);
                // The message must name the table, so that a user with several files knows which
                // one was refused.
                EXPECT_NE(std::string(e.what()).find(file), std::string::npos);
                // An empty string is found at position 0 of any text, so the check below would
                // fail for the empty password whatever the message says.
                if (*wrong) {
                    EXPECT_EQ(std::string(e.what()).find(wrong), std::string::npos) << "message shows the password";
                }
            }
        }
        EXPECT_NO_THROW(ParadoxTable::open(sample(file), "123"));
    }
}

TEST(ReaderSamples, EncryptedMemoFileIsDecrypted)
{
    const auto t = ParadoxTable::open(sample("encrypt/encryptedmemo.db"), "123");
    ASSERT_EQ(t->recordCount(), 2u);
    const std::string first = t->text(0, 0);
    // Readable phrases prove the decryption; a wrong key would still give some bytes, but not
    // these words.
    EXPECT_NE(first.find("The PARADOX File Structure"), std::string::npos);
    // A text this long cannot come from the start of the memo kept in the record, so it must have
    // been read from the memo file.
    EXPECT_GT(first.size(), 10000u);
    EXPECT_NE(t->text(1, 0).find("preserved here for posterity"), std::string::npos);
}

TEST(ReaderSamples, TypedValuesOfEachKind)
{
    const auto dates = ParadoxTable::open(sample("fields/date7.db"), "");
    const Value d = dates->value(0, 0);
    ASSERT_TRUE(d.isInt());
    // A date is held as a day number, counted by the same rule as daysFromCivil, and becomes a
    // calendar date only in the display text.
    EXPECT_EQ(d.toInt(), daysFromCivil(2018, 1, 1));
    // Times are milliseconds since midnight: ten o'clock is 10 * 3600000 = 36000000.
    EXPECT_EQ(dates->integer(0, 1), 10 * 3600000);

    const auto stamp = ParadoxTable::open(sample("fields/timestamp.db"), "");
    const Value ts = stamp->value(1, 0);
    ASSERT_TRUE(ts.isDouble());
    // A timestamp joins both units in one double: the day number times 86400000 milliseconds, plus
    // the time of day. 01:00:01 is 3600000 + 1000 = 3601000. The sum stays far below 2^53, so
    // whole milliseconds are held exactly.
    EXPECT_DOUBLE_EQ(ts.toDouble(), static_cast<double>(daysFromCivil(2020, 2, 1)) * 86400000.0 + 3601000.0);

    const auto logical = ParadoxTable::open(sample("fields/logical.db"), "");
    ASSERT_TRUE(logical->value(1, 0).isBool());
    EXPECT_FALSE(logical->value(1, 0).toBool());

    const auto general = ParadoxTable::open(sample("db/GENERAL.DB"), "");
    ASSERT_TRUE(general->value(0, 2).isDouble());
    EXPECT_DOUBLE_EQ(general->value(0, 2).toDouble(), 100.0);

    const auto bytes = ParadoxTable::open(sample("fields/bytes.db"), "");
    const Value raw = bytes->value(0, 0);
    ASSERT_TRUE(raw.isBytes());
    // A bytes field keeps its full declared width; nothing is trimmed from the end, unlike what a
    // text might allow.
    EXPECT_EQ(raw.toBytes().size(), bytes->fields()[0].size);
    EXPECT_EQ(raw.toBytes()[0], '1');
    EXPECT_EQ(raw.toBytes()[2], '2');

    const auto bcd = ParadoxTable::open(sample("fields/bcd.db"), "");
    // BCD is handed out as text and not as a double, which keeps its decimals as stored.
    ASSERT_TRUE(bcd->value(1, 0).isText());
    EXPECT_EQ(bcd->value(1, 0).toText(), "-1.23");
}

TEST(ReaderSamples, FieldIndexIgnoresCase)
{
    const auto t = ParadoxTable::open(sample("db/CUSTOMER.DB"), "");
    // Positions count from zero in table order, so the first field gives 0 and the tenth gives 9.
    // A missing name gives -1 and does not throw, so callers must check before using the result as
    // an index.
    EXPECT_EQ(t->fieldIndex("custno"), 0);
    EXPECT_EQ(t->fieldIndex("DATEENTERED"), 9);
    EXPECT_EQ(t->fieldIndex("missing"), -1);
}
