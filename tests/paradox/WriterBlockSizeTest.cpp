// The writer's block size: 4 KB whenever a table fits 65535 blocks of it, the next size up
// (8, 16, 32 KB) when it does not, a clear refusal naming the file when no size holds it; the
// same for index trees, whose levels all count; and tables written in every size the format
// has read back whole, with their indexes.
#include "platform/paradox/write/DbFileWriter.h"

#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/index/IndexCatalog.h"
#include "platform/paradox/index/IndexOrder.h"
#include "platform/paradox/index/IndexTreeWriter.h"
#include "platform/paradox/index/IndexWriter.h"
#include "platform/paradox/read/ParadoxTable.h"
#include "platform/paradox/write/TableWriter.h"
#include "support/ErrorOf.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qel::paradox;
using qel::paradox::testing::errorOf;
using qel::paradox::testing::TempDir;
namespace fs = std::filesystem;

namespace {

// 356 bytes: the perfume table's record, 11 to a 4 KB block, 22 to an 8 KB one.
constexpr std::uint32_t PerfumeRecord = 356;

TEST(WriterBlockSize, TableTakesFourKilobytesWhileTheyHoldItThenTheNextSizeUp)
{
    struct Case
    {
        const char* what;
        std::uint32_t requested;
        std::uint32_t recordSize;
        std::size_t recordCount;
        std::uint32_t expected; // 0: refused
        const char* message; // part of the refusal
    };
    const std::vector<Case> cases = {
        { "no records", 0, PerfumeRecord, 0, 4096, nullptr },
        { "65535 full 4 KB blocks", 0, PerfumeRecord, 65535u * 11, 4096, nullptr },
        { "one record more", 0, PerfumeRecord, 65535u * 11 + 1, 8192, nullptr },
        { "a million perfumes", 0, PerfumeRecord, 1000000, 8192, nullptr },
        { "65535 full 8 KB blocks", 0, PerfumeRecord, 65535u * 22, 8192, nullptr },
        { "past 8 KB", 0, PerfumeRecord, 65535u * 22 + 1, 16384, nullptr },
        { "past 16 KB", 0, PerfumeRecord, 65535u * 46 + 1, 32768, nullptr },
        { "65535 full 32 KB blocks", 0, PerfumeRecord, 65535u * 92, 32768, nullptr },
        { "past every size", 0, PerfumeRecord, 65535u * 92 + 1, 0, "for any block size" },
        { "a record wider than 4 KB", 0, 4091, 1, 8192, nullptr },
        { "the widest record", 0, 32762, 65535, 32768, nullptr },
        { "a record wider than 32 KB", 0, 32763, 1, 0, "record of 32763 bytes too large" },
        { "4 KB asked and enough", 4096, PerfumeRecord, 65535u * 11, 4096, nullptr },
        { "4 KB asked, too many records", 4096, PerfumeRecord, 65535u * 11 + 1, 0, "65535 blocks of 4096" },
        { "1 KB asked", 1024, 100, 10, 1024, nullptr },
        { "3 KB asked", 3072, 100, 10, 3072, nullptr },
        { "32 KB asked", 32768, 100, 10, 32768, nullptr },
        { "a size the format lacks", 5000, 100, 10, 0, "block size 5000 not in the format" },
        { "asked size below the record", 2048, 2043, 1, 0, "cannot hold a record of 2043 bytes" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto count = [&](std::size_t perBlock) { return blocksForRecords(c.recordCount, perBlock); };
        if (c.expected != 0) {
            EXPECT_EQ(chooseBlockSize("PERFUME.DB", c.requested, c.recordSize, count), c.expected);
            EXPECT_EQ(blockSizeHolds(c.expected, c.recordSize, c.recordCount), true);
            continue;
        }
        const auto e = errorOf([&] { chooseBlockSize("PERFUME.DB", c.requested, c.recordSize, count); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->kind(), ReadError::Invalid);
        EXPECT_EQ(std::string(e->what()).rfind("PERFUME.DB: ", 0), 0u) << e->what();
        EXPECT_NE(e->detail().find(c.message), std::string::npos) << e->what();
    }
    EXPECT_FALSE(blockSizeHolds(4096, PerfumeRecord, 65535u * 11 + 1));
    EXPECT_FALSE(blockSizeHolds(2048, 2043, 1));
}

// A tree whose entries are so wide that a 4 KB block takes only one of them cannot branch: the
// writer moves to 8 KB unless 4 KB is asked for.
TEST(WriterBlockSize, IndexTreeOfWideKeysTakesEightKilobytes)
{
    IndexTreeLayout tree;
    tree.tableName = "WIDE.PX";
    for (int i = 0; i < 16; ++i) {
        tree.keyFields.push_back({ "", FieldType::Alpha, 255 }); // 4080-byte keys, 4086-byte entries
    }
    std::vector<IndexLeaf> leaves;
    for (std::uint16_t b = 1; b <= 5; ++b) {
        leaves.push_back({ std::vector<std::uint8_t>(4080, static_cast<std::uint8_t>('a' + b)), b, 1 });
    }
    const auto bytes = buildIndexTree("WIDE.PX", tree, leaves);
    EXPECT_EQ(bytes[header::MaxTableSize], 8);
    EXPECT_EQ(bytes[header::IndexLevels], 3) << "two entries a block: 5 leaves, then 3, 2, 1";
    EXPECT_EQ(bytes.size(), 2048u + 6 * 8192) << "3 + 2 + 1 blocks";

    const std::vector<IndexLeaf> oneLeaf(leaves.begin(), leaves.begin() + 1);
    EXPECT_EQ(buildIndexTree("WIDE.PX", tree, oneLeaf)[header::MaxTableSize], 4) << "a single block needs no branching";

    tree.blockSize = 4096;
    const auto e = errorOf([&] { buildIndexTree("WIDE.PX", tree, leaves); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind(), ReadError::Invalid);
    EXPECT_EQ(e->file(), fs::path("WIDE.PX"));
}

// Every block size of the format, for a keyed protected table over many blocks and a named
// index on it: the records, the primary index and the index file read back.
TEST(WriterBlockSize, TablesOfEveryBlockSizeReadBackWithTheirIndexes)
{
    for (std::uint32_t blockSize : { 1024u, 2048u, 3072u, 4096u, 8192u, 16384u, 32768u }) {
        SCOPED_TRACE(blockSize);
        TempDir dir("qel-blocksize");
        const fs::path db = dir.path() / "PERFUME.DB";
        TableLayout layout;
        layout.fields = { { "ID", FieldType::Long, 4 }, { "Name", FieldType::Alpha, 60 } };
        layout.keyFieldCount = 1;
        layout.blockSize = blockSize;
        layout.password = "amber5";
        constexpr int Count = 5000; // 128 blocks of 1 KB, 3 of 32 KB
        std::vector<std::vector<Value>> records;
        for (int i = 0; i < Count; ++i) {
            const int id = (i * 1237) % Count;
            records.push_back({ Value(FieldType::Long, std::int64_t { id }),
                                Value(FieldType::Alpha, "N" + std::to_string((Count - id) % 997)) });
        }
        const auto written = writeTable(db, layout, records);
        EXPECT_GT(written.blockCount, 2u);

        auto table = ParadoxTable::open(db, "amber5");
        EXPECT_EQ(table->header().blockSize, blockSize);
        EXPECT_EQ(ParadoxTable::readHeader(written.indexFile).blockSize, 4096u) << "the .PX keeps its own default";
        ASSERT_EQ(table->recordCount(), std::size_t(Count));
        for (std::size_t r = 0; r < table->recordCount(); ++r) {
            ASSERT_EQ(table->integer(r, 0), std::int64_t(r)) << "row " << r;
            ASSERT_EQ(table->text(r, 1), "N" + std::to_string((Count - int(r)) % 997)) << "row " << r;
        }

        const IndexDefinition byName
            = addIndex(db, *table, makeIndexDefinition(table->header(), "byName", { 1 }, false, true, false));
        EXPECT_EQ(ParadoxTable::readHeader(byName.file).blockSize, blockSize) << "the index file takes the table's";
        const auto defs = readIndexDefinitions(db, table->header());
        ASSERT_EQ(defs.size(), 2u);
        EXPECT_EQ(defs[1].name, "byName");
        const auto order = indexOrder(*table, defs[1]);
        ASSERT_EQ(order.size(), std::size_t(Count));
        for (std::size_t i = 1; i < order.size(); ++i) {
            ASSERT_LE(table->text(order[i - 1], 1), table->text(order[i], 1)) << "position " << i;
        }
    }
}

} // namespace
