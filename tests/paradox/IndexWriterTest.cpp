// Adds indexes to small tables written by our TableWriter and checks the files: their names,
// that our catalogue reads the same definitions back, that pxlib reads the .Xnn/.XGn files as
// tables in index order with the right block numbers, that the .PX tree points at the table's
// blocks, that protected tables give protected index files, and that refused definitions leave
// no file behind.
#include "platform/paradox/index/IndexWriter.h"

#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/cipher/Encryption.h"
#include "platform/paradox/index/IndexCatalog.h"
#include "platform/paradox/read/ParadoxTable.h"
#include "platform/paradox/write/DbFileWriter.h"
#include "platform/paradox/write/RecordEncoder.h"
#include "platform/paradox/write/TableWriter.h"

#include "tests/paradox/support/ErrorOf.h"
#include "tests/paradox/support/FileBytes.h"
#include "tests/paradox/support/IndexDefinitionPrinter.h"
#include "tests/paradox/support/TempDir.h"

#include <gtest/gtest.h>
extern "C" {
#include <paradox.h>
}

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace qel::paradox;
namespace fs = std::filesystem;
using qel::paradox::testing::errorOf;
using qel::paradox::testing::fileBytes;
using qel::paradox::testing::TempDir;

namespace {

// Keeps pxlib's messages out of the test output. Failures are noticed by the return codes that the
// reader below checks.
void quietErrors(pxdoc_t*, int, const char*, void*) { }

// pxlib has to be started before it is used and shut down afterwards. As a global environment this
// happens around the whole test run and not for each test.
class PxlibBoot : public ::testing::Environment
{
public:
    void SetUp() override { PX_boot(); }
    void TearDown() override { PX_shutdown(); }
};
// The variable exists only so that the registration runs during static initialisation, before the
// tests start. GoogleTest takes ownership of the object and deletes it, so it must not be deleted
// here.
const auto* const bootEnvironment = ::testing::AddGlobalTestEnvironment(new PxlibBoot);

// Only names are collected, so comparing two of these sets shows files that were added or removed
// but not changed contents.
std::set<std::string> filesIn(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        names.insert(e.path().filename().string());
    }
    return names;
}

// One X-file record as pxlib decodes it: alpha fields as text ("" for null), numbers as text.
using PxRow = std::vector<std::string>;

// Reads a file with pxlib's PX_open_file and PX_get_record, decoding alpha, long, short and
// number fields. Fails the test when pxlib cannot read it.
std::vector<PxRow> readWithPxlib(const fs::path& file, const char* password = nullptr)
{
    // The null arguments leave memory handling to pxlib's defaults; only the error handler is
    // replaced.
    pxdoc_t* doc = PX_new2(quietErrors, nullptr, nullptr, nullptr);
    std::vector<PxRow> rows;
    // A file that cannot be opened gives a test failure and an empty list. The failure does not
    // stop the caller, so its own checks on the rows run as well.
    if (PX_open_file(doc, file.c_str()) < 0) {
        ADD_FAILURE() << "pxlib cannot open " << file;
        PX_delete(doc);
        return rows;
    }
    (void)password;
    const int fieldCount = PX_get_num_fields(doc);
    pxfield_t* fields = PX_get_fields(doc);
    int recordSize = 0;
    // The record size is the sum of the field widths, since fields lie in the record one after the
    // other without gaps. PX_get_record fills the buffer to that length.
    for (int f = 0; f < fieldCount; ++f) {
        recordSize += fields[f].px_flen;
    }
    std::vector<char> buf(static_cast<std::size_t>(recordSize));
    for (int r = 0; r < PX_get_num_records(doc); ++r) {
        // After an unreadable record the loop ends, but the document is still closed and the rows
        // read so far are returned.
        if (!PX_get_record(doc, r, buf.data())) {
            ADD_FAILURE() << "pxlib cannot read record " << r << " of " << file;
            break;
        }
        PxRow row;
        int at = 0;
        for (int f = 0; f < fieldCount; ++f) {
            char* data = buf.data() + at;
            const int len = fields[f].px_flen;
            // The offset moves on before the field is decoded, so it is right for the next field
            // whatever happens in the switch.
            at += len;
            std::string text;
            // pxlib's getters return a positive number only when there is a value. A null leaves
            // the text empty, so a null number is "" and a real zero is not.
            switch (fields[f].px_ftype) {
            case pxfAlpha: {
                char* s = nullptr;
                if (PX_get_data_alpha(doc, data, len, &s) > 0 && s) {
                    text = s;
                    // pxlib allocates the string with the document's allocator, so it has to be
                    // released through the same document.
                    doc->free(doc, s);
                }
                break;
            }
            case pxfLong:
            case pxfAutoInc: {
                long v = 0;
                if (PX_get_data_long(doc, data, len, &v) > 0) {
                    text = std::to_string(v);
                }
                break;
            }
            case pxfShort: {
                short v = 0;
                if (PX_get_data_short(doc, data, len, &v) > 0) {
                    text = std::to_string(v);
                }
                break;
            }
            case pxfNumber: {
                double v = 0;
                if (PX_get_data_double(doc, data, len, &v) > 0) {
                    // std::to_string writes six decimals, so 2.5 becomes "2.500000". Expected
                    // values for number fields have to be written that way.
                    text = std::to_string(v);
                }
                break;
            }
            default:
                // An unexpected type fails the test, yet an empty text is still added to the row,
                // so later fields keep their positions.
                ADD_FAILURE() << "unexpected field type " << int(fields[f].px_ftype);
            }
            row.push_back(text);
        }
        rows.push_back(std::move(row));
    }
    PX_close(doc);
    PX_delete(doc);
    return rows;
}

Value lng(std::int64_t v)
{
    return Value(FieldType::Long, v);
}
// A null pointer gives a null value, which the sample table uses for a missing city.
Value txt(const char* s)
{
    return s ? Value(FieldType::Alpha, std::string(s)) : Value();
}
Value num(double v)
{
    return Value(FieldType::Number, v);
}

// people.db: ID (key), Name, City, Score, Notes (memo).
fs::path writePeople(const fs::path& dir, const std::string& password = {}, std::uint32_t blockSize = 0)
{
    TableLayout layout;
    layout.fields = { { "ID", FieldType::Long, 4 },
                      { "Name", FieldType::Alpha, 20 },
                      { "City", FieldType::Alpha, 12 },
                      { "Score", FieldType::Number, 8 },
                      { "Notes", FieldType::Memo, 20 } };
    layout.keyFieldCount = 1;
    // An empty password, the default, gives an unprotected table, which the tests then open with
    // an empty password.
    layout.password = password;
    layout.blockSize = blockSize;
    const std::string longNote(300, 'n');
    // The records are not in key order, and each indexed field has something to decide: two names
    // that differ only in case, twice over; "Paris" twice; the score 2.5 twice; one null city; and
    // "berlin" in small letters, which comes after "Paris" by bytes but before it when case is
    // folded.
    std::vector<std::vector<Value>> records = {
        { lng(3), txt("cherry"), txt("Paris"), num(10), txt("short") },
        { lng(1), txt("apple"), txt("Paris"), num(2.5), Value(FieldType::Memo, longNote) },
        { lng(4), txt("Apple"), txt("Athens"), num(-3.5), Value() },
        { lng(2), txt("Banana"), txt("berlin"), num(-1), Value() },
        { lng(5), txt("banana"), Value(), num(2.5), Value() },
    };
    const fs::path db = dir / "people.db";
    writeTable(db, layout, records);
    return db;
}

// The IDs of an X file's records in stored order (the key field follows the m index fields).
std::vector<std::string> storedIds(const fs::path& xFile, std::size_t m)
{
    // m is the number of index fields, so column m is the first one after them. For an index on
    // City and Name, the row is City, Name, ID, Blk Num and the ID is column 2. A row that is too
    // short throws from at().
    std::vector<std::string> ids;
    for (const PxRow& r : readWithPxlib(xFile)) {
        ids.push_back(r.at(m));
    }
    return ids;
}

// The blocks of an unprotected DB-format file walked straight from the file: each block's
// number and the first four bytes of its records read as a long (the ID where it leads).
std::vector<std::pair<int, std::vector<int>>> rawBlocks(const fs::path& db)
{
    // The file is decoded by hand here so that the expected block numbers do not come from the
    // reader or writer under test.
    const auto b = fileBytes(db);
    // Header and block numbers are stored low byte first, unlike the field values in the records,
    // which are stored high byte first.
    auto le16 = [&](std::size_t at) { return b[at] | (b[at + 1] << 8); };
    const int recordSize = le16(0);
    const int headerSize = le16(2);
    // The header holds the block size in units of 1024 bytes.
    const int blockSize = b[5] * 1024;
    std::vector<std::pair<int, std::vector<int>>> out;
    // Blocks form a chain that starts at the number in the header and ends at 0. Following it
    // gives the logical order, which need not be the order in the file.
    for (int n = le16(0x0E); n != 0;) {
        // Block numbers start at 1, so block 1 lies directly behind the header.
        const std::size_t at = headerSize + std::size_t(n - 1) * blockSize;
        // The block stores the offset of its last record, not a count. With records of 64 bytes,
        // an offset of 128 means 128 / 64 + 1 = 3 records. The value is signed: an empty block
        // holds minus one record size, which gives 0.
        const int count = static_cast<std::int16_t>(le16(at + 4)) / recordSize + 1;
        std::vector<int> ids;
        for (int r = 0; r < count; ++r) {
            // The first record follows the block's six header bytes.
            const std::size_t p = at + 6 + std::size_t(r) * recordSize;
            // Integers are stored high byte first with the sign bit flipped, so that plain byte
            // order is numeric order: 1 is 80 00 00 01. Flipping the bit again restores the value.
            const std::uint32_t v
                = (std::uint32_t(b[p]) << 24 | b[p + 1] << 16 | b[p + 2] << 8 | b[p + 3]) ^ 0x80000000u;
            ids.push_back(static_cast<std::int32_t>(v));
        }
        out.push_back({ n, ids });
        // The first two bytes of a block are the number of the next one.
        n = le16(at);
        // Stops a chain that loops back on itself. The tables in these tests have far fewer
        // blocks.
        if (out.size() > 10000) {
            break;
        }
    }
    return out;
}

} // namespace

TEST(IndexWriter, WritesEachKindUnderItsNameAndReadsBackTheSameDefinitions)
{
    TempDir dir;
    const fs::path db = writePeople(dir.path());
    auto table = ParadoxTable::open(db, "");
    const TableHeader& h = table->header();
    const struct
    {
        // The kind is not passed in but follows from the definition. "city" is a case-sensitive
        // index on the field City alone and becomes a secondary index. "byName" differs from its
        // field's name, and "nameci" folds case, so both become group indexes.
        IndexDefinition def;
        IndexDefinition::Kind kind;
        // Group files are numbered from 0 in the order of the cases, so moving a case changes the
        // expected names. The secondary file takes its number from the field: position 2 is the
        // third field, hence x03.
        const char* indexFile;
        // A primary index has no second file, because the .px file is itself the tree over the
        // table.
        const char* treeFile;
        std::vector<std::string> ids; // stored order of the X file
    } cases[] = {
        { makeIndexDefinition(h, "primary", { 0 }, true, false, false),
          IndexDefinition::Primary,
          "people.px",
          nullptr,
          {} },
        // Null first, then byte order: capitals before small letters.
        { makeIndexDefinition(h, "city", { 2 }, false, false, false),
          IndexDefinition::Secondary,
          "people.x03",
          "people.y03",
          { "5", "4", "1", "3", "2" } },
        { makeIndexDefinition(h, "byName", { 1 }, false, false, false),
          IndexDefinition::Group,
          "people.xg0",
          "people.yg0",
          { "4", "2", "1", "5", "3" } },
        // Case folded; "apple"/"Apple" tie and keep key order.
        { makeIndexDefinition(h, "nameci", { 1 }, false, true, false),
          IndexDefinition::Group,
          "people.xg1",
          "people.yg1",
          { "1", "4", "2", "5", "3" } },
        // Numbers by value, descending; equal scores keep key order.
        { makeIndexDefinition(h, "score", { 3 }, false, false, true),
          IndexDefinition::Group,
          "people.xg2",
          "people.yg2",
          { "3", "1", "5", "2", "4" } },
        { makeIndexDefinition(h, "cityname", { 2, 1 }, false, true, false),
          IndexDefinition::Group,
          "people.xg3",
          "people.yg3",
          { "5", "4", "2", "1", "3" } },
    };
    std::vector<IndexDefinition> written;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.def.name);
        ASSERT_EQ(c.def.kind, c.kind);
        // The returned definition carries the chosen file and is kept, since the catalogue must
        // later read back exactly this.
        const IndexDefinition out = addIndex(db, *table, c.def);
        EXPECT_EQ(out.file, dir.path() / c.indexFile);
        EXPECT_TRUE(fs::exists(dir.path() / c.indexFile));
        if (c.treeFile) {
            EXPECT_TRUE(fs::exists(dir.path() / c.treeFile));
            // The number of index fields tells storedIds which column holds the table's key.
            EXPECT_EQ(storedIds(out.file, out.fields.size()), c.ids);
            // The tree over the index file is keyed on the index fields and the table's key.
            const bool group = c.kind == IndexDefinition::Group;
            const TableHeader x = ParadoxTable::readHeader(out.file);
            const TableHeader y = ParadoxTable::readHeader(dir.path() / c.treeFile);
            EXPECT_EQ(x.fileType, group ? FileType::GroupIndex : FileType::SecondaryIndex);
            // Only group indexes store a name in their file. A secondary index is identified by
            // its field, which is why its name reads back as "City" further down.
            EXPECT_EQ(x.indexName, group ? c.def.name : std::string());
            EXPECT_EQ(y.fileType, group ? FileType::GroupIndexTree : FileType::SecondaryIndexTree);
            // The index on City and Name shows the counts: the tree has City, Name and ID, and the
            // index file has the same three as its key, followed by the block number as a fourth
            // field outside the key.
            EXPECT_EQ(y.fields.size(), out.fields.size() + 1);
            EXPECT_EQ(x.keyFieldCount, int(out.fields.size()) + 1);
            EXPECT_EQ(x.fields.back().name, "Blk Num");
        }
        written.push_back(out);
    }
    // The catalogue lists the primary index, the named ones by number, then the single-field one.
    const std::vector<IndexDefinition> expected
        = { written[0], written[2], written[3], written[4], written[5], written[1] };
    const auto readBack = readIndexDefinitions(db, h);
    ASSERT_EQ(readBack.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(readBack[i], expected[i]) << "index " << expected[i].name;
    }
    EXPECT_EQ(readBack[5].name, "City") << "a single-field index is named after its field";
    // The stored IDs 4, 2, 1, 5, 3 stand for Apple, Banana, apple, banana, cherry. With case
    // folded they would be 1, 4, 2, 5, 3, so the order itself shows which comparison was used.
    EXPECT_FALSE(readBack[1].caseInsensitive) << "byName's stored order shows case-sensitive comparison";
    EXPECT_TRUE(readBack[2].caseInsensitive);
}

TEST(IndexWriter, BlockNumbersAndPrimaryTreeFollowTheTableBlocks)
{
    TempDir dir;
    TableLayout layout;
    // A record takes 64 bytes, so a block of 1024 bytes with its 6-byte header holds at most 15.
    // The 200 records therefore need at least 14 blocks, enough to test block numbers properly.
    layout.fields = { { "ID", FieldType::Long, 4 }, { "Name", FieldType::Alpha, 60 } };
    layout.keyFieldCount = 1;
    layout.blockSize = 1024;
    std::vector<std::vector<Value>> records;
    for (int i = 0; i < 200; ++i) {
        // 37 and 200 have no common factor, so each ID from -50 to 149 comes up exactly once and
        // out of order: first -50, then -13.
        const int id = (i * 37) % 200 - 50; // negative keys too
        // There are only seven different names, n0 to n6, so many records share a name and the ID
        // has to decide between them.
        records.push_back({ lng(id), txt(("n" + std::to_string((i * 13) % 7)).c_str()) });
    }
    // The capitals are there for the check that new index files follow the case of the table's
    // extension.
    const fs::path db = dir.path() / "MANY.DB";
    writeTable(db, layout, records);
    auto table = ParadoxTable::open(db, "");

    const auto blocks = rawBlocks(db);
    ASSERT_GT(blocks.size(), 5u);
    // Maps each ID to the block it really lies in, as found in the raw file. The block numbers in
    // the secondary index are checked against this.
    std::map<int, int> blockOfId;
    for (const auto& [n, ids] : blocks) {
        for (int id : ids) {
            blockOfId[id] = n;
        }
    }
    // 200 distinct IDs show that the walk along the chain missed no record.
    ASSERT_EQ(blockOfId.size(), 200u);

    const IndexDefinition px
        = addIndex(db, *table, makeIndexDefinition(table->header(), "", { 0 }, true, false, false));
    EXPECT_EQ(px.file, dir.path() / "MANY.PX") << "new files take the case of the table's extension";
    // The tree's first level: one entry per table block, {first key, block, count}.
    const TableHeader pxh = ParadoxTable::readHeader(px.file);
    EXPECT_EQ(pxh.fileType, FileType::PrimaryIndex);
    // A single key field of four bytes fixes the entry size at 10, which the decoding below relies
    // on.
    ASSERT_EQ(pxh.fields.size(), 1u);
    const auto pxBytes = fileBytes(px.file);
    std::vector<std::tuple<int, int, int>> entries;
    for (std::size_t n = 1; n <= pxh.totalBlocks; ++n) {
        const std::size_t at = pxh.headerSize + (n - 1) * pxh.blockSize;
        // An entry is 10 bytes long: four for the key and three numbers of two bytes. The count
        // comes from the offset of the last entry, as in table blocks.
        const int count = static_cast<std::int16_t>(pxBytes[at + 4] | pxBytes[at + 5] << 8) / 10 + 1;
        for (int e = 0; e < count; ++e) {
            const std::uint8_t* p = pxBytes.data() + at + 6 + e * 10;
            // Negative keys test the sign bit: -50 is stored as 7F FF FF CE and so sorts below 0,
            // which is 80 00 00 00.
            const int key
                = static_cast<std::int32_t>((std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]) ^ 0x80000000u);
            // The block number is at offset 4 and the record count at offset 6, both with the sign
            // bit flipped like other integers. The last two bytes of the entry are not checked.
            entries.emplace_back(key, (p[4] << 8 | p[5]) ^ 0x8000, (p[6] << 8 | p[7]) ^ 0x8000);
        }
    }
    // The loop above reads all blocks of the file, so entries of a higher tree level would be
    // included. That is why more entries than table blocks are accepted.
    ASSERT_GE(entries.size(), blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // Entries must follow the chain order of the table's blocks, each with the ID of the first
        // record in its block.
        EXPECT_EQ(entries[i], std::make_tuple(blocks[i].second.front(), blocks[i].first, int(blocks[i].second.size())));
    }

    // The ID is both an index field and the table's key, so it appears twice in each index record.
    const IndexDefinition byName
        = addIndex(db, *table, makeIndexDefinition(table->header(), "byName", { 1, 0 }, false, true, false));
    const auto rows = readWithPxlib(byName.file);
    ASSERT_EQ(rows.size(), 200u);
    std::string prevName;
    // Lies below the lowest ID, -50, so the first record passes the order check.
    int prevId = -1000;
    for (const PxRow& r : rows) {
        // Name, ID (index), ID (key), Blk Num.
        ASSERT_EQ(r.size(), 4u);
        const int id = std::stoi(r[2]);
        // Finding the right record in the table depends on this number, so each one is compared
        // with the block found in the raw file.
        EXPECT_EQ(std::stoi(r[3]), blockOfId.at(id)) << "record " << id;
        // The comparison is strict, so a repeated record fails. The names differ only in their
        // digit, so plain string comparison agrees with the folded order of the index.
        EXPECT_TRUE(r[0] > prevName || (r[0] == prevName && id > prevId)) << r[0] << " " << id;
        prevName = r[0];
        prevId = id;
    }

    // The .YG0 tree's entries point at the index file's blocks in chain order with their counts.
    const auto xBlocks = rawBlocks(byName.file);
    // With a single block the order of the tree's entries would not be tested.
    ASSERT_GT(xBlocks.size(), 1u);
    const TableHeader yh = ParadoxTable::readHeader(dir.path() / "MANY.YG0");
    // With one level the root holds all the entries, so reading that one block is enough.
    ASSERT_EQ(yh.indexLevels, 1) << "few enough blocks for one level";
    const std::size_t entrySize = yh.recordSize;
    // An entry is the key followed by three two-byte numbers. Here the key is Name, ID and ID
    // again: 60 + 4 + 4 = 68 bytes, in an entry of 74.
    const std::size_t keySize = entrySize - 6;
    const auto yBytes = fileBytes(dir.path() / "MANY.YG0");
    const std::size_t root = yh.headerSize + std::size_t(yh.indexRoot - 1) * yh.blockSize;
    // The entry count must match exactly this time, because there is no higher level to add
    // entries of its own.
    const int yCount = static_cast<std::int16_t>(yBytes[root + 4] | yBytes[root + 5] << 8) / int(entrySize) + 1;
    ASSERT_EQ(yCount, int(xBlocks.size()));
    const auto xBytes = fileBytes(byName.file);
    const TableHeader xh = ParadoxTable::readHeader(byName.file);
    for (int e = 0; e < yCount; ++e) {
        const std::uint8_t* p = yBytes.data() + root + 6 + e * entrySize;
        EXPECT_EQ((p[keySize] << 8 | p[keySize + 1]) ^ 0x8000, xBlocks[e].first);
        EXPECT_EQ((p[keySize + 2] << 8 | p[keySize + 3]) ^ 0x8000, int(xBlocks[e].second.size()));
        // Its key is the first record's index fields and table key.
        const std::size_t firstRecord = xh.headerSize + std::size_t(xBlocks[e].first - 1) * xh.blockSize + 6;
        // The key is compared as stored bytes, so padding and number encoding have to match as
        // well as the values.
        EXPECT_TRUE(std::equal(p, p + keySize, xBytes.begin() + static_cast<std::ptrdiff_t>(firstRecord)));
    }
}

TEST(IndexWriter, ProtectedTableGivesProtectedIndexFilesThatStillReadBack)
{
    TempDir dir;
    const fs::path db = writePeople(dir.path(), "secret");
    auto table = ParadoxTable::open(db, "secret");
    // The group index is added first and the primary index last, yet the catalogue lists the
    // primary one first. That is why this definition is expected at position 1 below.
    const auto xg = addIndex(db, *table, makeIndexDefinition(table->header(), "byName", { 1 }, false, false, false));
    const auto xnn = addIndex(db, *table, makeIndexDefinition(table->header(), "City", { 2 }, false, false, false));
    const auto px = addIndex(db, *table, makeIndexDefinition(table->header(), "", { 0 }, true, false, false));
    // The tree files are not named in the returned definitions, so their paths are written out.
    // They must be protected like the index files they belong to.
    for (const fs::path& f : { xg.file, xnn.file, px.file, dir.path() / "people.yg0", dir.path() / "people.y03" }) {
        EXPECT_EQ(ParadoxTable::readHeader(f).encryption, passwordChecksum("secret")) << f;
    }
    // The stored order is read through the cipher: byName shows its case-sensitive order.
    const auto defs = readIndexDefinitions(db, table->header());
    ASSERT_EQ(defs.size(), 3u);
    EXPECT_EQ(defs[1], xg);
    EXPECT_FALSE(defs[1].caseInsensitive);
    // No password is handed to pxlib, which takes what it needs to decode the blocks from the file
    // header.
    EXPECT_EQ(storedIds(xg.file, 1), (std::vector<std::string> { "4", "2", "1", "5", "3" }));
    // The encrypted blocks really differ from the plain ones.
    TempDir plainDir;
    // The same records without a password give a file of the same layout, so any difference in the
    // blocks is due to the encryption.
    const fs::path plainDb = writePeople(plainDir.path());
    auto plain = ParadoxTable::open(plainDb, "");
    const auto plainXg
        = addIndex(plainDb, *plain, makeIndexDefinition(plain->header(), "byName", { 1 }, false, false, false));
    const auto a = fileBytes(xg.file);
    const auto b = fileBytes(plainXg.file);
    // Must hold before the next line, because std::equal reads as many bytes from b as there are
    // in a.
    ASSERT_EQ(a.size(), b.size());
    // The comparison begins at byte 2048 to skip the headers, which differ already through the
    // password checksum and would hide unencrypted blocks.
    EXPECT_FALSE(std::equal(a.begin() + 2048, a.end(), b.begin() + 2048));
}

TEST(IndexWriter, RefusedDefinitionsNameTheTableAndWriteNothing)
{
    TempDir dir;
    const fs::path db = writePeople(dir.path());
    auto table = ParadoxTable::open(db, "");
    const TableHeader& h = table->header();
    // This index has to exist before the cases run: it takes the name that "BYNAME" then collides
    // with, showing that names are compared without regard to case.
    addIndex(db, *table, makeIndexDefinition(h, "byName", { 1 }, false, true, false));
    // Passing the case flag to makeIndexDefinition would give a group index, which is allowed to
    // fold case. Setting it afterwards keeps the secondary kind and yields the combination to be
    // refused.
    IndexDefinition xnnWithCase = makeIndexDefinition(h, "City", { 2 }, false, false, false);
    xnnWithCase.caseInsensitive = true;
    const struct
    {
        const char* what;
        IndexDefinition def;
        const char* message;
    } cases[] = {
        { "primary on a non-key field",
          makeIndexDefinition(h, "", { 1 }, true, false, false),
          "must be the table's key" },
        { "primary on key and more",
          makeIndexDefinition(h, "", { 0, 1 }, true, false, false),
          "must be the table's key" },
        { "no fields", makeIndexDefinition(h, "none", {}, false, false, false), "names no fields" },
        { "field out of range", makeIndexDefinition(h, "far", { 9 }, false, false, false), "does not have" },
        { "repeated field", makeIndexDefinition(h, "twice", { 1, 1 }, false, true, false), "twice" },
        { "memo field", makeIndexDefinition(h, "notes", { 4 }, false, true, false), "memo" },
        { "single-field index that folds case", xnnWithCase, "single-field" },
        { "name already used",
          makeIndexDefinition(h, "BYNAME", { 2 }, false, true, false),
          "already has an index named" },
    };
    // Taken after the one valid addition, so its files count as present and a file left by a
    // refused case stands out.
    const auto before = filesIn(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto err = errorOf([&] { addIndex(db, *table, c.def); });
        // The checks below dereference the error, so the test has to stop here if none was thrown.
        ASSERT_TRUE(err);
        EXPECT_EQ(err->kind(), ReadError::Invalid);
        // The error must name the table, not the index file that would have been written.
        EXPECT_EQ(err->file(), db);
        EXPECT_NE(err->detail().find(c.message), std::string::npos) << err->detail();
    }
    EXPECT_EQ(filesIn(dir.path()), before);
}

TEST(IndexWriter, TablesWithoutAKeyOrWithDuplicateKeysAreRefused)
{
    TempDir dir;
    TableLayout layout;
    // No key field count is set, so the table has no key. Both kinds of index need one: a primary
    // index is built on it, and the others store it in their records.
    layout.fields = { { "ID", FieldType::Long, 4 }, { "Name", FieldType::Alpha, 10 } };
    const fs::path heap = dir.path() / "heap.db";
    writeTable(heap, layout, { { lng(1), txt("a") } });
    auto heapTable = ParadoxTable::open(heap, "");
    // Field 0 is tried as primary index and field 1 as secondary, so the refusal can't be blamed
    // on the choice of field alone.
    for (bool primary : { true, false }) {
        auto err = errorOf([&] {
            addIndex(heap,
                     *heapTable,
                     makeIndexDefinition(heapTable->header(), "Name", { primary ? 0 : 1 }, primary, false, false));
        });
        ASSERT_TRUE(err);
        EXPECT_EQ(err->kind(), ReadError::Invalid);
        EXPECT_EQ(err->file(), heap);
    }

    // A keyed table whose file holds one key twice (only a damaged or foreign file does).
    const fs::path dup = dir.path() / "matsupp.db";
    // The file is put together at a lower level than writeTable, from records that are already
    // encoded, so the repeated key reaches the file as given.
    DbFileLayout dupLayout;
    dupLayout.fileType = FileType::KeyedDb;
    dupLayout.fields = { { "MaterialID", FieldType::Long, 4, 0, 4 }, { "SupplierID", FieldType::Long, 4, 0, 4 } };
    dupLayout.keyFieldCount = 2;
    RecordEncoder enc(dup, dupLayout.fields, 1252, nullptr);
    // The key covers both fields, so (1, 2) and (1, 3) are different although the first field
    // repeats. Only the last two records collide.
    const std::vector<std::vector<std::uint8_t>> recs
        = { enc.encode({ lng(1), lng(2) }), enc.encode({ lng(1), lng(3) }), enc.encode({ lng(1), lng(3) }) };
    writeDbFile(dup, dupLayout, recs);
    auto dupTable = ParadoxTable::open(dup, "");
    auto err = errorOf([&] {
        addIndex(dup, *dupTable, makeIndexDefinition(dupTable->header(), "", { 0, 1 }, true, false, false));
    });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->kind(), ReadError::Invalid);
    EXPECT_EQ(err->file(), dup);
    EXPECT_NE(err->detail().find("key violation"), std::string::npos);
    // The message must contain the values of the repeated key, so that the record can be found in
    // a large table.
    EXPECT_NE(err->detail().find("1, 3"), std::string::npos) << err->detail();
    // A refused primary index must not leave a partly written file that a later reader would take
    // for a valid one.
    EXPECT_FALSE(fs::exists(dir.path() / "matsupp.px"));
    // A secondary index does not need a unique key of its own.
    EXPECT_NO_THROW(
        addIndex(dup, *dupTable, makeIndexDefinition(dupTable->header(), "bySupplier", { 1, 0 }, false, true, false)));
}
