// Header facts of the real index files: kind, fields, field numbers, key length and names.
#include "platform/paradox/AsciiCase.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/read/ParadoxTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace qel::paradox;

namespace {

std::filesystem::path sample(const std::string& rel)
{
    return std::filesystem::path(QEL_SAMPLES_DIR) / rel;
}

// Joins the fields as name:type/size with "|" between them, the type as its enum number. A field
// without a name keeps its colon, so two nameless fields of type 4 and size 4 give ":4/4|:4/4".
// One string per header lets a single comparison cover names, types, sizes and order.
std::string describeFields(const TableHeader& h)
{
    std::string s;
    for (const auto& f : h.fields) {
        s += (s.empty() ? "" : "|") + f.name + ":" + std::to_string(static_cast<int>(f.type)) + "/"
            + std::to_string(f.size);
    }
    return s;
}

} // namespace

TEST(ReaderIndexHeader, SecondaryIndexFiles)
{
    const struct
    {
        const char* file;
        FileType type;
        const char* fields; // name:type/size
        // One number per entry in fields, and the vectors are compared whole, so a missing or
        // extra number fails too. Numbers may repeat, and 0x8001 needs the full unsigned 16 bits.
        std::vector<std::uint16_t> fieldNumbers;
        // One less than the number of fields in each row here: State, AC and Blk Num give 2.
        int keyFields;
        const char* indexName;
        // Zero is a valid count: the header of an index without records must still give its fields
        // and numbers.
        std::uint32_t records;
    } cases[] = {
        { "db/AREACODES.XG0", FileType::GroupIndex, "State:1/3|AC:1/5|Blk Num:3/2", { 2, 2, 3 }, 2, "ste", 370 },
        { "db/CUSTOMER.X06", FileType::SecondaryIndex, "City:1/15|CustNo:22/4|Blk Num:3/2", { 6, 2, 3 }, 2, "", 20 },
        { "joins/C.X02", FileType::SecondaryIndex, "A:4/4|C:4/4|Blk Num:3/2", { 2, 2, 3 }, 2, "", 3 },
        { "joins/fk4.XG0",
          FileType::GroupIndex,
          "FK1:4/4|FK:4/4|ID:4/4|Blk Num:3/2",
          { 2, 4, 3, 4 },
          3,
          "reference",
          2 },
        { "joins/indexed.xg0",
          FileType::GroupIndexNotMaintained,
          "Indexed:4/4|Tup No:4/4|Blk Num:3/2|Tup Offset:3/2",
          { 0x8001, 2, 3, 4 },
          3,
          "Descending",
          0 },
        { "joins/case.x01",
          FileType::SecondaryIndexNotMaintained,
          "C:1/10|Tup No:4/4|Blk Num:3/2|Tup Offset:3/2",
          { 1, 2, 3, 4 },
          3,
          "",
          0 },
        { "joins/multiple.X02", FileType::SecondaryIndex, "FK:4/4|ID:22/4|Blk Num:3/2", { 2, 2, 3 }, 2, "", 0 },
        { "joins/multiple.X04", FileType::SecondaryIndex, "FK2:4/4|ID:22/4|Blk Num:3/2", { 4, 2, 3 }, 2, "", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const TableHeader h = ParadoxTable::readHeader(sample(c.file));
        EXPECT_EQ(h.fileType, c.type);
        EXPECT_EQ(describeFields(h), c.fields);
        EXPECT_EQ(h.fieldNumbers, c.fieldNumbers);
        EXPECT_EQ(h.keyFieldCount, c.keyFields);
        EXPECT_EQ(h.indexName, c.indexName);
        EXPECT_EQ(h.recordCount, c.records);
        // Only checked for presence, since the rows hold no expected sort order.
        EXPECT_FALSE(h.sortOrderName.empty());
    }
}

TEST(ReaderIndexHeader, IndexTreeFilesHaveDescriptorsButNoNames)
{
    const struct
    {
        const char* file;
        FileType type;
        const char* fields;
        // The key sizes plus 6 bytes: ":22/4" gives 4 + 6 = 10, ":1/3|:1/5" gives 3 + 5 + 6 = 14.
        std::uint16_t recordSize;
    } cases[] = {
        { "db/CUSTOMER.PX", FileType::PrimaryIndex, ":22/4", 10 },
        { "db/AREACODES.YG0", FileType::GroupIndexTree, ":1/3|:1/5", 14 },
        { "joins/C.Y03", FileType::SecondaryIndexTree, ":4/4|:4/4", 14 },
        { "fields/memo.px", FileType::PrimaryIndex, ":22/4", 10 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const TableHeader h = ParadoxTable::readHeader(sample(c.file));
        EXPECT_EQ(h.fileType, c.type);
        EXPECT_EQ(describeFields(h), c.fields);
        EXPECT_EQ(h.recordSize, c.recordSize); // key plus three shorts
        EXPECT_TRUE(h.fieldNumbers.empty());
        // Root and level count must be at least 1, so a sample added to this table needs a tree
        // that is not empty.
        EXPECT_GE(h.indexRoot, 1);
        EXPECT_GE(h.indexLevels, 1);
    }
}

TEST(ReaderIndexHeader, EveryIndexFileInTheSamplesHasAReadableHeader)
{
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QEL_SAMPLES_DIR)) {
        const std::string ext = qel::paradox::lowerAscii(entry.path().extension().string());
        // The extension includes its dot, so size 4 means three characters, as in ".xg0" or
        // ".y03". The size test comes first because ext[1] is not there to read in a file without
        // an extension. Any other three-character extension starting with x or y would count as an
        // index too.
        const bool index = ext == ".px" || (ext.size() == 4 && (ext[1] == 'x' || ext[1] == 'y'));
        if (!index) {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        ++files;
        const TableHeader h = ParadoxTable::readHeader(entry.path());
        EXPECT_NE(h.fileType, FileType::KeyedDb);
        EXPECT_NE(h.fileType, FileType::UnkeyedDb);
        EXPECT_FALSE(h.fields.empty());
    }
    // Without a lower bound the test would pass when the filter matched nothing.
    EXPECT_GE(files, 30u);
}
