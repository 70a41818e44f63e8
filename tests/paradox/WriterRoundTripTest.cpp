// Tables written by TableWriter read back through ParadoxTable: every field type the writer
// stores, keyed order (numbers by value, text by encoded bytes), memos in the leader, in
// sub-allocated and in single blocks, protected tables, accented text, and refused input.
#include "platform/paradox/write/TableWriter.h"

#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/read/ParadoxTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

using namespace qel::paradox;
namespace fs = std::filesystem;

namespace {

Value I(std::int64_t v)
{
    return Value(FieldType::Long, v);
}
// Takes UTF-8 text. Memo columns are filled with it too, although the value is labelled Alpha,
// because rows are compared by storage and not by type.
Value T(std::string s)
{
    return Value(FieldType::Alpha, std::move(s));
}
Value D(double d)
{
    return Value(FieldType::Number, d);
}
Value B(bool b)
{
    return Value(FieldType::Logical, b);
}
// A default Value is null and can stand in a column of any type.
Value Null()
{
    return Value();
}

std::vector<std::uint8_t> readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

// Searches the raw file bytes. The needles used here are plain ASCII, which is the same in UTF-8
// and in the table's code page 1252, so no conversion is needed.
bool contains(const std::vector<std::uint8_t>& bytes, const std::string& needle)
{
    return std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()) != bytes.end();
}

// A long memo text of n characters, varied so that a misplaced chunk shows.
std::string longText(std::size_t n)
{
    // The text holds é, two bytes in UTF-8 and one in code page 1252. So n counts UTF-8 bytes, and
    // the stored memo is shorter by one byte for each é.
    std::string s;
    for (std::size_t i = 0; s.size() < n; ++i) {
        s += "Line " + std::to_string(i) + ": amber, labdanum, vétiver.\r\n";
    }
    s.resize(n);
    // Never end inside a multi-byte character: replace a cut one by dots.
    while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0x80)) {
        // Drops all trailing bytes with the top bit set, so a complete é at the end goes as well.
        // longText(100) is cut right behind one: both its bytes are removed and two dots bring the
        // length back to 100.
        s.pop_back();
    }
    s.resize(n, '.');
    return s;
}

// Besides the directory, the fixture turns written and read rows into plain storage values, so
// that they can be compared without their field types.
class WriterRoundTrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path()
            / ("qel-writer-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Values of the table in file order, field by field.
    static std::vector<std::vector<Value::Storage>> readAll(const ParadoxTable& t)
    {
        std::vector<std::vector<Value::Storage>> rows;
        for (std::size_t r = 0; r < t.recordCount(); ++r) {
            std::vector<Value::Storage> row;
            for (std::size_t f = 0; f < t.fields().size(); ++f) {
                // storage() leaves the type label behind, so a memo read back can equal the Alpha
                // value it was written from.
                row.push_back(t.value(r, f).storage());
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    // Brings the written records into the form readAll returns. The order is kept, so for a keyed
    // table the caller sorts first.
    static std::vector<std::vector<Value::Storage>> storages(const std::vector<std::vector<Value>>& records)
    {
        std::vector<std::vector<Value::Storage>> rows;
        for (const auto& r : records) {
            std::vector<Value::Storage> row;
            for (const auto& v : r) {
                row.push_back(v.storage());
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    static void expectSameRows(const std::vector<std::vector<Value::Storage>>& actual,
                               const std::vector<std::vector<Value::Storage>>& expected)
    {
        // The size checks must stop the comparison, since the loops index both sides. An ASSERT
        // leaves only this helper; the calling test goes on.
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t r = 0; r < actual.size(); ++r) {
            ASSERT_EQ(actual[r].size(), expected[r].size());
            for (std::size_t f = 0; f < actual[r].size(); ++f) {
                EXPECT_TRUE(actual[r][f] == expected[r][f])
                    << "row " << r << " field " << f << ": read "
                    << Value(FieldType::Alpha, actual[r][f]).toDisplayString() << ", wrote "
                    << Value(FieldType::Alpha, expected[r][f]).toDisplayString();
            }
        }
    }

    fs::path m_dir;
};

// Seven fields with an integer key. The memo field of 30 bytes keeps 20 bytes of text in the
// record, and the other 10 are the pointer to the memo file.
TableLayout perfumeLayout()
{
    TableLayout layout;
    layout.fields
        = { { "ID", FieldType::Long, 4 },         { "Name", FieldType::Alpha, 40 },    { "Pos", FieldType::Short, 2 },
            { "Strength", FieldType::Number, 8 }, { "Listed", FieldType::Logical, 1 }, { "Since", FieldType::Date, 4 },
            { "Odour", FieldType::Memo, 30 } };
    layout.keyFieldCount = 1;
    return layout;
}

// Records out of key order; memos of every storage kind (leader only, sub-allocated, single block
// of one and of several 4 KB units); nulls in every type.
std::vector<std::vector<Value>> perfumeRecords()
{
    // The rows differ in what they probe: a negative key, a row of nulls, an empty name, the
    // largest short and a very large number. IDs are unique, as the key demands, and the row with
    // ID 1000000 sorts last, which a test relies on.
    return {
        { I(30),
          T("Crème d'Été"),
          Value(FieldType::Short, std::int64_t { -3 }),
          D(-0.125),
          B(false),
          Value(FieldType::Date, std::int64_t { 730000 }),
          T("short") },
        { I(-7),
          T("Ædelweiss Nº 5"),
          Value(FieldType::Short, std::int64_t { 32767 }),
          D(1e300),
          B(true),
          Value(FieldType::Date, std::int64_t { 1 }),
          T(longText(100)) },
        { I(2), T("naïve"), Null(), Null(), Null(), Null(), Null() },
        { I(1000000),
          T(""),
          Value(FieldType::Short, std::int64_t { 0 }),
          D(0.0),
          B(true),
          Value(FieldType::Date, std::int64_t { 738000 }),
          T(longText(3000)) },
        { I(5),
          T("Oud & Rose"),
          Value(FieldType::Short, std::int64_t { 1 }),
          D(42),
          B(false),
          Value(FieldType::Date, std::int64_t { 2 }),
          T(longText(20000)) },
        { I(6),
          T("Exactly twenty chars"),
          Value(FieldType::Short, std::int64_t { 2 }),
          D(3.5),
          B(true),
          Value(FieldType::Date, std::int64_t { 3 }),
          T(longText(2048)) },
        { I(7),
          T("Leader exactly full"),
          Value(FieldType::Short, std::int64_t { 2 }),
          D(3.5),
          B(true),
          Value(FieldType::Date, std::int64_t { 3 }),
          T(longText(20)) },
    };
}

// Puts the rows in the order a keyed table has on file. It sorts its own copy, so the caller's
// rows keep their order. std::sort may swap equal elements, which does not matter as the IDs are
// distinct.
std::vector<std::vector<Value>> sortedById(std::vector<std::vector<Value>> records)
{
    std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a[0].toInt() < b[0].toInt(); });
    return records;
}

} // namespace

TEST_F(WriterRoundTrip, KeyedTableReadsBackInKeyOrderWithEveryValue)
{
    // The second pass writes over the files of the first, so it also covers replacing a plain
    // table by a protected one of the same name.
    for (const std::string password : { "", "amber5" }) {
        SCOPED_TRACE("password '" + password + "'");
        auto layout = perfumeLayout();
        layout.password = password;
        const auto records = perfumeRecords();
        const auto written = writeTable(m_dir / "PERFUME.DB", layout, records);
        EXPECT_EQ(written.recordCount, records.size());
        EXPECT_EQ(written.memoFile, m_dir / "PERFUME.MB");
        EXPECT_EQ(written.indexFile, m_dir / "PERFUME.PX");
        // 100, 3000, 20000 and 2048 bytes go to the .MB; "short" and 20 bytes fit the 20-byte leader.
        EXPECT_EQ(written.memoBlobCount, 4u);

        auto table = ParadoxTable::open(m_dir / "PERFUME.DB", password);
        EXPECT_EQ(table->header().fileVersionId, 12);
        EXPECT_EQ(table->header().keyFieldCount, 1);
        EXPECT_EQ(table->header().codePage, 1252);
        EXPECT_EQ(table->header().isEncrypted(), !password.empty());
        ASSERT_EQ(table->fields().size(), layout.fields.size());
        for (std::size_t f = 0; f < layout.fields.size(); ++f) {
            EXPECT_EQ(table->fields()[f].name, layout.fields[f].name);
            EXPECT_EQ(table->fields()[f].type, layout.fields[f].type);
        }
        auto expected = storages(sortedById(records));
        // back() is the row with ID 1000000, the one with the empty name. A new row with a greater
        // ID would shift this to the wrong row.
        expected.back()[1] = std::monostate {}; // an empty alpha value is all zeros, which reads as null
        expectSameRows(readAll(*table), expected);
    }
}

TEST_F(WriterRoundTrip, ProtectedTableHidesItsTextAndRefusesAnotherPassword)
{
    auto layout = perfumeLayout();
    layout.password = "amber5";
    writeTable(m_dir / "PERFUME.DB", layout, perfumeRecords());
    EXPECT_FALSE(contains(readFile(m_dir / "PERFUME.DB"), "Oud & Rose"));
    EXPECT_FALSE(contains(readFile(m_dir / "PERFUME.MB"), "labdanum"));
    try {
        // The wrong password must be noticed on opening, before any record is asked for. Returning
        // normally runs into FAIL, which ends the test.
        ParadoxTable::open(m_dir / "PERFUME.DB", "amber6");
        FAIL() << "opened with the wrong password";
    } catch (const ParadoxError& e) {
        EXPECT_EQ(e.kind(), ReadError::WrongPassword);
    }

    // The counter-check: the same searches find both texts in an unprotected table, so their
    // absence above comes from the encryption and not from the way text is stored.
    layout.password.clear();
    writeTable(m_dir / "PLAIN.DB", layout, perfumeRecords());
    EXPECT_TRUE(contains(readFile(m_dir / "PLAIN.DB"), "Oud & Rose"));
    EXPECT_TRUE(contains(readFile(m_dir / "PLAIN.MB"), "labdanum"));
}

// Each case writes keys out of order and expects them sorted on file. Negative numbers matter
// most: compared as plain unsigned bytes, -100 would come after 2147483647.
TEST_F(WriterRoundTrip, KeysSortByValueAndTextByEncodedBytes)
{
    struct Case
    {
        const char* name;
        FieldLayout key;
        std::vector<Value> input;
        std::vector<Value> expected;
    };
    const std::vector<Case> cases = {
        { "long",
          { "K", FieldType::Long, 4 },
          { I(3), I(-100), I(0), I(-5), I(2147483647) },
          { I(-100), I(-5), I(0), I(3), I(2147483647) } },
        { "short",
          { "K", FieldType::Short, 2 },
          { Value(FieldType::Short, std::int64_t { 7 }), Value(FieldType::Short, std::int64_t { -7 }) },
          { Value(FieldType::Short, std::int64_t { -7 }), Value(FieldType::Short, std::int64_t { 7 }) } },
        { "number",
          { "K", FieldType::Number, 8 },
          { D(2), D(-1.5), D(0.25), D(-1e9) },
          { D(-1e9), D(-1.5), D(0.25), D(2) } },
        // Byte order of CP1252: capitals before small letters, accented letters after 'z'.
        { "alpha",
          { "K", FieldType::Alpha, 10 },
          { T("b"), T("É"), T("a"), T("B"), T("ab") },
          { T("B"), T("a"), T("ab"), T("b"), T("É") } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TableLayout layout;
        // The second column records the input position. It is not part of the key and not checked.
        layout.fields = { c.key, { "Row", FieldType::Long, 4 } };
        layout.keyFieldCount = 1;
        std::vector<std::vector<Value>> records;
        for (std::size_t i = 0; i < c.input.size(); ++i) {
            records.push_back({ c.input[i], I(static_cast<std::int64_t>(i)) });
        }
        writeTable(m_dir / "KEYS.DB", layout, records);
        auto table = ParadoxTable::open(m_dir / "KEYS.DB", "");
        ASSERT_EQ(table->recordCount(), c.expected.size());
        for (std::size_t r = 0; r < c.expected.size(); ++r) {
            // Reads by position, so this tests the order of the records on file as well as their
            // values.
            EXPECT_EQ(table->value(r, 0).storage(), c.expected[r].storage()) << "row " << r;
        }
    }
}

// The key is the first two fields together: neither is unique alone, as each material has three
// suppliers and each supplier number recurs for all materials.
TEST_F(WriterRoundTrip, CompositeKeyAndManyBlocksInEitherBlockSize)
{
    for (std::uint32_t blockSize : { 2048u, 4096u }) {
        SCOPED_TRACE(blockSize);
        TableLayout layout;
        layout.fields = { { "MaterialID", FieldType::Long, 4 },
                          { "SupplierID", FieldType::Long, 4 },
                          { "SupplierType", FieldType::Alpha, 1 } };
        layout.keyFieldCount = 2;
        layout.blockSize = blockSize;
        layout.password = "amber5";
        std::vector<std::vector<Value>> records;
        // 3000 links written in a scrambled order: 1000 perfumes x 3 firms.
        for (int i = 0; i < 3000; ++i) {
            // 1237 shares no factor with 3000, so k takes each value from 0 to 2999 exactly once,
            // in a scrambled order. A multiplier with a common factor would repeat keys, which the
            // writer refuses.
            const int k = (i * 1237) % 3000;
            // Supplier numbers fall as k rises: k = 0, 1, 2 give material 0 with suppliers 10, 9
            // and 8. The second key field therefore has to be sorted too. Only supplier 10 is of
            // type B.
            records.push_back({ I(k / 3), I(10 - k % 3), T(k % 3 ? "S" : "B") });
        }
        const auto written = writeTable(m_dir / "MATSUPP.DB", layout, records);
        // A record is 9 bytes. 2 KB blocks hold 226, so 3000 records take 14 blocks; 4 KB blocks
        // hold 454 and 7 are enough.
        const std::size_t perBlock = (blockSize - 6) / 9;
        EXPECT_EQ(written.blockCount, (3000 + perBlock - 1) / perBlock);
        auto table = ParadoxTable::open(m_dir / "MATSUPP.DB", "amber5");
        EXPECT_EQ(table->header().blockSize, blockSize);
        ASSERT_EQ(table->recordCount(), 3000u);
        for (std::size_t r = 0; r < 3000; ++r) {
            const auto k = static_cast<int>(r);
            ASSERT_EQ(table->integer(r, 0), k / 3) << "row " << r;
            // Sorted, the suppliers of a material come as 8, 9, 10. Row 2 is material 0 with
            // supplier 10.
            ASSERT_EQ(table->integer(r, 1), 8 + k % 3) << "row " << r;
            // Works the type out again from the supplier number: 10 - 10 = 0 gives B, while 8 and
            // 9 leave 2 and 1 and give S.
            ASSERT_EQ(table->text(r, 2), (10 - (8 + k % 3)) % 3 ? "S" : "B") << "row " << r;
        }
    }
}

TEST_F(WriterRoundTrip, UnkeyedTableKeepsTheGivenOrderAndHasNoPrimaryIndex)
{
    TableLayout layout;
    layout.fields = { { "Pos", FieldType::Long, 4 }, { "Name", FieldType::Alpha, 74 } };
    fs::path stale = m_dir / "SYNON.PX";
    // Plants an index file under the name that belongs to the new table. The writer has to remove
    // it: it would describe data that is no longer there.
    std::ofstream(stale) << "stale";
    const std::vector<std::vector<Value>> records = { { I(3), T("c") }, { I(1), T("a") }, { I(2), T("b") } };
    const auto written = writeTable(m_dir / "SYNON.DB", layout, records);
    EXPECT_TRUE(written.indexFile.empty());
    EXPECT_FALSE(fs::exists(stale));
    auto table = ParadoxTable::open(m_dir / "SYNON.DB", "");
    EXPECT_EQ(table->header().fileType, FileType::UnkeyedDb);
    // The rows must come back as 3, 1, 2, the order given, as there is no key to sort by.
    expectSameRows(readAll(*table), storages(records));
}

// A keyed, protected table with a memo field but no rows: opening must get by with the header and
// field list, and still accept the password.
TEST_F(WriterRoundTrip, EmptyTableOpensWithNoRecords)
{
    auto layout = perfumeLayout();
    layout.password = "amber5";
    writeTable(m_dir / "EMPTY.DB", layout, {});
    auto table = ParadoxTable::open(m_dir / "EMPTY.DB", "amber5");
    EXPECT_EQ(table->recordCount(), 0u);
    EXPECT_EQ(table->fields().size(), layout.fields.size());
}

// Starts from a good table and tries to replace it with bad records. Each attempt must throw an
// error that names the file, and leave the bytes on disk as they were.
TEST_F(WriterRoundTrip, BadInputIsRefusedAndLeavesThePreviousFileAlone)
{
    auto layout = perfumeLayout();
    const auto good = perfumeRecords();
    writeTable(m_dir / "PERFUME.DB", layout, good);
    const auto before = readFile(m_dir / "PERFUME.DB");

    struct Case
    {
        const char* what;
        std::size_t row;
        std::size_t field;
        Value value;
    };
    // Each case spoils one cell. Key 30 is already in row 0; 41 characters exceed the 40-byte
    // name; \xC3 opens a two-byte character that "(" cannot complete; 40000 is above 32767. The
    // lowest long would be stored as four zero bytes once its top bit is inverted, and that is how
    // null is stored.
    const std::vector<Case> cases = {
        { "duplicate key", 1, 0, I(30) },
        { "text too long", 0, 1, T(std::string(41, 'x')) },
        { "character outside the code page", 0, 1, T("香水") },
        { "invalid UTF-8", 0, 1, T("\xC3(") },
        { "text in a number field", 0, 3, T("1.5") },
        { "short out of range", 0, 2, Value(FieldType::Short, std::int64_t { 40000 }) },
        { "most negative long reads as null", 0, 0, I(-2147483648LL) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that only one cell is wrong at a time and the error
        // cannot come from an earlier case.
        auto records = good;
        records[c.row][c.field] = c.value;
        try {
            writeTable(m_dir / "PERFUME.DB", layout, records);
            // ADD_FAILURE does not leave the test, so the file comparison below and the remaining
            // cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const ParadoxError& e) {
            EXPECT_EQ(e.kind(), ReadError::Invalid);
            EXPECT_NE(std::string(e.what()).find("PERFUME.DB"), std::string::npos);
        }
        EXPECT_EQ(readFile(m_dir / "PERFUME.DB"), before);
    }
    // A block size the format lacks fails before the memo file is touched.
    const auto memoBefore = readFile(m_dir / "PERFUME.MB");
    auto badBlocks = layout;
    badBlocks.blockSize = 5000;
    auto changed = good;
    // The new memo is too long for the leader and would change the .MB file. With the old records
    // a rewritten memo file could be identical and go unnoticed.
    changed[0][6] = T(longText(5000));
    EXPECT_THROW(writeTable(m_dir / "PERFUME.DB", badBlocks, changed), ParadoxError);
    EXPECT_EQ(readFile(m_dir / "PERFUME.MB"), memoBefore);
    EXPECT_EQ(readFile(m_dir / "PERFUME.DB"), before);

    // Counts over all the refused writes above: a failed write must also clear away its temporary
    // files.
    std::size_t leftovers = 0;
    for (const auto& e : fs::directory_iterator(m_dir)) {
        leftovers += e.path().filename().string().find(".tmp") != std::string::npos;
    }
    EXPECT_EQ(leftovers, 0u);
}
