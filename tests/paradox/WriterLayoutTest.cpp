// The bytes TableWriter lays down: header facts that readers rely on, data block headers,
// encryption of blocks and memo file, the .MB header and both kinds of memo block, the primary
// index tree, and headers that outgrow 2048 bytes.
#include "platform/paradox/write/TableWriter.h"

#include "platform/paradox/cipher/Encryption.h"
#include "platform/paradox/read/ParadoxTable.h"
#include "platform/paradox/write/DbFileWriter.h"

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

// Stream buffer iterators copy the bytes raw, with no whitespace skipped. A file that cannot be
// opened gives an empty vector, on which le16 and le32 then throw.
std::vector<std::uint8_t> readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

// Low byte first. Both bytes go through at(), so an offset past the end throws std::out_of_range
// and fails the test instead of reading outside the vector.
std::uint32_t le16(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return b.at(at) | (b.at(at + 1) << 8);
}

// Two le16 words, the low one first: the bytes 00 FF 00 FF give 0xFF00 twice and so 0xFF00FF00.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return le16(b, at) | (le16(b, at + 2) << 16);
}

// A short in the field encoding (big-endian, top bit inverted), as index entries hold them.
std::uint32_t indexShort(const std::vector<std::uint8_t>& b, std::size_t at)
{
    // The exclusive or turns the top bit back: the number 1 is stored as 80 01, and 0x8001 ^
    // 0x8000 = 1. A stored zero is 80 00, not 00 00.
    return ((b.at(at) << 8) | b.at(at + 1)) ^ 0x8000;
}

Value I(std::int64_t v)
{
    return Value(FieldType::Long, v);
}

Value T(std::string s)
{
    return Value(FieldType::Alpha, std::move(s));
}

// Gives each test a directory of its own, named by process id and test name, so that tests run in
// parallel processes do not overwrite each other's T.DB.
class WriterLayout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path()
            / ("qel-layout-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a directory left by an aborted run may still be there;
        // its files must not mix with the new ones.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

// One record is 4 + 30 + 20 = 54 bytes. The 20 bytes of the memo field are a 10-byte leader, which
// holds the start of the text, and a 10-byte tail that tells where the whole text lies.
TableLayout memoLayout()
{
    TableLayout layout;
    layout.fields
        = { { "ID", FieldType::Long, 4 }, { "Name", FieldType::Alpha, 30 }, { "Notes", FieldType::Memo, 20 } };
    layout.keyFieldCount = 1;
    return layout;
}

// IDs run upward from 1, so the keyed table keeps the rows in this order and tests can find row r
// by arithmetic. Rows 29, 59, 89 and 119 get 9029 to 9119 bytes; the longest of the others is row
// 118 with 118 * 17 = 2006.
std::vector<std::vector<Value>> memoRecords()
{
    std::vector<std::vector<Value>> rows;
    for (int i = 0; i < 120; ++i) {
        // Lengths 0..., a few within the leader, most sub-allocated, every 30th a large one.
        const std::size_t length = i % 30 == 29 ? 9000 + i : static_cast<std::size_t>(i * 17);
        std::string memo;
        for (std::size_t k = 0; k < length; ++k) {
            // The alphabet starts at another letter from one row to the next, so a pointer to the
            // neighbour's memo gives text that does not match.
            memo += static_cast<char>('a' + (k + i) % 26);
        }
        // Only row 0 has length 0; it is written as null, not as an empty text.
        rows.push_back({ I(i + 1), T("Perfume " + std::to_string(i)), memo.empty() ? Value() : T(memo) });
    }
    return rows;
}

} // namespace

// Checks the header twice: raw bytes at fixed offsets first, then the same file through
// readHeader. The raw reads work on a protected table because these header fields are stored
// unencrypted.
TEST_F(WriterLayout, HeaderCarriesVersionCodePageSortOrderAndPasswordChecksum)
{
    auto layout = memoLayout();
    layout.password = "amber5";
    writeTable(m_dir / "T.DB", layout, memoRecords());
    const auto b = readFile(m_dir / "T.DB");
    EXPECT_EQ(le16(b, 0x00), 4u + 30 + 20); // record size
    EXPECT_EQ(le16(b, 0x02), 2048u); // header size
    EXPECT_EQ(b[0x04], 0); // keyed
    EXPECT_EQ(b[0x05], 4); // 4 KB blocks by default
    EXPECT_EQ(le32(b, 0x06), 120u);
    EXPECT_EQ(le16(b, 0x21), 3u);
    EXPECT_EQ(le16(b, 0x23), 1u);
    EXPECT_EQ(le32(b, 0x25), 0xFF00FF00u);
    EXPECT_EQ(b[0x29], 0);
    EXPECT_EQ(b[0x39], 12);
    EXPECT_EQ(le32(b, 0x5C), passwordChecksum("amber5"));
    EXPECT_EQ(le16(b, 0x6A), 1252u);
    EXPECT_EQ(b[0x78], static_cast<std::uint8_t>(FieldType::Long));
    EXPECT_EQ(b[0x7A], static_cast<std::uint8_t>(FieldType::Alpha));
    EXPECT_EQ(b[0x7B], 30);
    EXPECT_EQ(b[0x7D], 20);

    const TableHeader h = ParadoxTable::readHeader(m_dir / "T.DB");
    EXPECT_EQ(h.sortOrderName, "ascii");
    EXPECT_EQ(h.fieldNumbers, (std::vector<std::uint16_t> { 1, 2, 3 }));
    EXPECT_EQ(h.encryption, passwordChecksum("amber5"));
    // The real header size covers the sort-order name and nothing after it.
    const std::size_t used = le16(b, 0x51);
    // The name is the last thing in the used part: five letters and a closing zero make 6 bytes,
    // so it starts at used - 6, and the string constructor stops at that zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[used - 6])), "ascii");
    for (std::size_t i = used; i < 2048; ++i) {
        ASSERT_EQ(b[i], 0) << "byte " << i;
    }
}

// Writes the same records twice, with and without a password, so the plain file serves as the
// expected result of decrypting the other one.
TEST_F(WriterLayout, BlocksChainInOrderAndEncryptionCoversThemWhole)
{
    auto layout = memoLayout();
    layout.blockSize = 2048;
    writeTable(m_dir / "PLAIN.DB", layout, memoRecords());
    layout.password = "amber5";
    writeTable(m_dir / "LOCKED.DB", layout, memoRecords());
    const auto plain = readFile(m_dir / "PLAIN.DB");
    auto locked = readFile(m_dir / "LOCKED.DB");
    ASSERT_EQ(plain.size(), locked.size());

    const std::uint32_t recordSize = le16(plain, 0);
    const std::uint32_t blocks = le16(plain, 0x0C);
    // Each block starts with a 6-byte header: (2048 - 6) / 54 = 37 records fit, so 120 records
    // take 4 blocks, three of 37 and a last one of 9.
    const std::size_t perBlock = (2048 - 6) / recordSize;
    EXPECT_EQ(blocks, (120 + perBlock - 1) / perBlock);
    EXPECT_EQ(plain.size(), 2048 + blocks * 2048u);
    EXPECT_EQ(le16(plain, 0x0E), 1u);
    EXPECT_EQ(le16(plain, 0x10), blocks);
    std::size_t records = 0;
    const auto key = EncryptionKey::fromChecksum(passwordChecksum("amber5"));
    for (std::uint32_t n = 1; n <= blocks; ++n) {
        // Block numbers start at 1 and blocks follow the 2048-byte header, so block 1 is at 2048.
        // Number 0 is free to mean no neighbour, at both ends of the chain.
        const std::size_t at = 2048 + (n - 1) * 2048;
        EXPECT_EQ(le16(plain, at), n < blocks ? n + 1 : 0) << "next of block " << n;
        EXPECT_EQ(le16(plain, at + 2), n - 1) << "prev of block " << n;
        // The block header holds the offset of the last record, not a count: a full block has 36 *
        // 54 = 1944, and 1944 / 54 + 1 = 37. Read as signed, a value of -54 would come out as 0
        // records.
        const auto add = static_cast<std::int16_t>(le16(plain, at + 4));
        const std::size_t count = static_cast<std::size_t>(add / static_cast<int>(recordSize) + 1);
        EXPECT_EQ(add % static_cast<int>(recordSize), 0);
        EXPECT_EQ(count, std::min(perBlock, 120 - records));
        records += count;
        // Decrypting the protected table's block gives the plain table's block, header included.
        EXPECT_NE(std::vector(locked.begin() + at, locked.begin() + at + 2048),
                  std::vector(plain.begin() + at, plain.begin() + at + 2048));
        // Works in place on the copy in memory and needs the block's own number n as well as the
        // key, so blocks cannot be decrypted under another number or as one run.
        decryptDataBlock(key, n, std::span(locked.data() + at, 2048));
        EXPECT_EQ(std::vector(locked.begin() + at, locked.begin() + at + 2048),
                  std::vector(plain.begin() + at, plain.begin() + at + 2048))
            << "block " << n;
    }
    EXPECT_EQ(records, 120u);

    // The memo file is encrypted whole, its header block included.
    const auto plainMb = readFile(m_dir / "PLAIN.MB");
    // Not const, because decryptMemo changes it in place. Unlike the data blocks, the memo file is
    // decrypted in a single call without block numbers.
    auto lockedMb = readFile(m_dir / "LOCKED.MB");
    ASSERT_EQ(plainMb.size(), lockedMb.size());
    EXPECT_NE(lockedMb[0x03], plainMb[0x03]);
    decryptMemo(key, lockedMb);
    EXPECT_EQ(lockedMb, plainMb);
}

// Follows the pointer in each record's memo tail into the .MB file and checks the block found
// there. The block layout is spelled out by hand here, so it does not depend on the reader's own
// code.
TEST_F(WriterLayout, MemoFileHasTheParadoxHeaderAndBothBlockKinds)
{
    auto layout = memoLayout();
    const auto rows = memoRecords();
    writeTable(m_dir / "T.DB", layout, rows);
    const auto mb = readFile(m_dir / "T.MB");
    ASSERT_EQ(mb.size() % 4096, 0u);
    const auto real = readFile(fs::path(QEL_SAMPLES_DIR) / "fields" / "memo.mb");
    ASSERT_GE(real.size(), 0x30u);
    EXPECT_EQ(std::vector(mb.begin(), mb.begin() + 0x30), std::vector(real.begin(), real.begin() + 0x30));

    const auto db = readFile(m_dir / "T.DB");
    const std::uint32_t recordSize = le16(db, 0);
    // No block size is asked for, so the table has 4 KB blocks: 4090 / 54 = 75 records in the
    // first and 45 in the second.
    const std::size_t perBlock = (4096 - 6) / recordSize;
    int single = 0;
    int sub = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Offset of the memo tail: file header, whole blocks, block header, whole records, then 34
        // bytes of ID and Name and the 10-byte leader. Row 80 is record 5 of the second block:
        // 2048 + 4096 + 6 + 270 + 44 = 6464.
        const std::size_t at = 2048 + (r / perBlock) * 4096 + 6 + (r % perBlock) * recordSize + 34 + 10;
        const std::uint32_t where = le32(db, at);
        const std::uint32_t length = le32(db, at + 4);
        const std::uint32_t mod = le16(db, at + 8);
        const std::string expected = rows[r][2].isNull() ? "" : rows[r][2].toText();
        ASSERT_EQ(length, expected.size()) << "record " << r;
        // The leader holds the first bytes in every case.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&db[at - 10]), std::min<std::size_t>(10, length)),
                  expected.substr(0, 10));
        // A text that fits the leader has no block in the .MB file, and its location must be 0. In
        // these rows that is only the null memo of row 0.
        if (length <= 10) {
            EXPECT_EQ(where, 0u) << "record " << r;
            continue;
        }
        // The location packs two things: the low byte is an entry number within the block, the
        // rest is the block's offset in the file. Offset 0 is the header block, so no memo may
        // point there.
        const std::size_t block = where & 0xFFFFFF00u;
        const std::uint32_t index = where & 0xFF;
        ASSERT_LT(block + 4096, mb.size() + 1);
        ASSERT_GT(block, 0u);
        // Entry number 0xFF marks a block that holds one memo alone. It has a 9-byte header and
        // spans whole 4 KB units: 9 + 9029 bytes need 3.
        if (index == 0xFF) {
            ++single;
            EXPECT_EQ(mb[block], 2);
            EXPECT_EQ(le16(mb, block + 1), (9 + length + 4095) / 4096);
            EXPECT_EQ(le32(mb, block + 3), length);
            EXPECT_EQ(le16(mb, block + 7), mod);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(&mb[block + 9]), length), expected);
        } else {
            ++sub;
            ASSERT_LT(index, 64u);
            EXPECT_EQ(mb[block], 3);
            EXPECT_EQ(le16(mb, block + 1), 1u);
            // A shared block has a 12-byte header and 64 entries of 5 bytes. The entry gives the
            // text's start in 16-byte chunks, the number of chunks, two bytes that repeat the
            // tail's last field, and the bytes used in the last chunk.
            const std::size_t slot = block + 12 + 5 * index;
            const std::uint32_t chunks = mb[slot + 1];
            // 17 bytes take 2 chunks with 1 byte in the last: (2 - 1) * 16 + 1 = 17.
            EXPECT_EQ((chunks - 1) * 16 + mb[slot + 4], length);
            EXPECT_EQ(le16(mb, slot + 2), mod);
            // Text may not run into the entry table, which ends at 12 + 320 = 332, so the first
            // chunk that can hold text is number 21, at 336.
            EXPECT_GE(mb[slot] * 16u, 12u + 64 * 5);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(&mb[block + mb[slot] * 16]), length), expected);
        }
    }
    // The four rows of more than 9000 bytes. The other 115 rows with a memo, from 17 to 2006
    // bytes, share blocks.
    EXPECT_EQ(single, 4);
    EXPECT_GT(sub, 60);
}

// Runs once with few data blocks and once with enough to need a second index level. A record is
// 204 bytes, 10 to a block, so 50 rows make 5 data blocks and 6000 make 600.
TEST_F(WriterLayout, PrimaryIndexPointsAtEveryBlockWithItsFirstKey)
{
    for (int rows : { 50, 6000 }) {
        SCOPED_TRACE(rows);
        TableLayout layout;
        layout.fields = { { "ID", FieldType::Long, 4 }, { "Text", FieldType::Alpha, 200 } };
        layout.keyFieldCount = 1;
        layout.blockSize = 2048;
        std::vector<std::vector<Value>> records;
        // Records go in from the highest key down, so the expected first keys hold only if the
        // writer sorts. The keys are even numbers, which keeps them distinct from record
        // positions.
        for (int i = rows; i > 0; --i) {
            records.push_back({ I(i * 2), T("x") });
        }
        const auto written = writeTable(m_dir / "K.DB", layout, records);
        const auto px = readFile(m_dir / "K.PX");
        const TableHeader h = ParadoxTable::readHeader(m_dir / "K.PX");
        EXPECT_EQ(h.fileType, FileType::PrimaryIndex);
        ASSERT_EQ(h.fields.size(), 1u);
        EXPECT_EQ(h.fields[0].type, FieldType::Long);
        const std::uint32_t entrySize = le16(px, 0);
        // A 4-byte key and three shorts: data block number, records in that block, and one that is
        // 0 here.
        EXPECT_EQ(entrySize, 10u);
        // Taken from the index's own header, since it need not equal the table's 2048. With 4 KB
        // blocks 409 entries fit, so 600 data blocks need two leaf blocks and a root above them.
        const std::uint32_t blockSize = px[0x05] * 1024u;
        const std::size_t perPxBlock = (blockSize - 6) / entrySize;
        const std::size_t perDbBlock = (2048 - 6) / 204;
        const std::size_t dbBlocks = written.blockCount;
        const int levels = px[0x20];
        EXPECT_EQ(levels, dbBlocks > perPxBlock ? 2 : 1);
        const std::uint32_t root = le16(px, 0x1E);
        EXPECT_EQ(root, le16(px, 0x0C)); // the root comes last

        // Walk the first level, block by block, along its chain.
        std::size_t dbBlock = 1;
        // dbBlock runs on across index blocks and is not reset, so the check after the loop shows
        // that the leaves together list each data block once and in order.
        std::uint32_t pxBlock = 1;
        while (pxBlock != 0) {
            const std::size_t at = 2048 + (pxBlock - 1) * blockSize;
            const std::size_t entries = static_cast<std::int16_t>(le16(px, at + 4)) / entrySize + 1;
            for (std::size_t e = 0; e < entries; ++e, ++dbBlock) {
                const std::size_t p = at + 6 + e * entrySize;
                const std::size_t firstRecord = (dbBlock - 1) * perDbBlock;
                // Keys are big-endian with the top bit inverted. The second data block starts at
                // record 10, whose key is 22, stored as 80 00 00 16.
                const auto firstKey = static_cast<std::uint32_t>((firstRecord + 1) * 2) ^ 0x80000000u;
                EXPECT_EQ((px[p] << 24 | px[p + 1] << 16 | px[p + 2] << 8 | px[p + 3]), firstKey);
                EXPECT_EQ(indexShort(px, p + 4), dbBlock);
                EXPECT_EQ(indexShort(px, p + 6), std::min<std::size_t>(perDbBlock, rows - firstRecord));
                EXPECT_EQ(indexShort(px, p + 8), 0u);
            }
            pxBlock = le16(px, at);
        }
        EXPECT_EQ(dbBlock - 1, dbBlocks);
        if (levels == 2) {
            const std::size_t at = 2048 + (root - 1) * blockSize;
            const std::size_t entries = static_cast<std::int16_t>(le16(px, at + 4)) / entrySize + 1;
            EXPECT_EQ(entries, (dbBlocks + perPxBlock - 1) / perPxBlock);
            // Root entries have the same form, but their number names an index block: the leaves
            // are blocks 1 and 2, in that order.
            for (std::size_t e = 0; e < entries; ++e) {
                EXPECT_EQ(indexShort(px, at + 6 + e * entrySize + 4), e + 1);
            }
        }
    }
}

// The names alone take 10 * 26 + 60 * 27 = 1880 characters. With the 120 bytes before the field
// list and 2 bytes for each field that passes 2048, so the header takes 4096.
TEST_F(WriterLayout, HeaderGrowsPastTwoKilobytesForManyLongFieldNames)
{
    TableLayout layout;
    std::vector<Value> row(70);
    for (int i = 0; i < 70; ++i) {
        layout.fields.push_back({ "A rather long field name " + std::to_string(i), FieldType::Short, 2 });
        row[i] = Value(FieldType::Short, std::int64_t { i });
    }
    writeTable(m_dir / "WIDE.DB", layout, { row });
    const auto b = readFile(m_dir / "WIDE.DB");
    EXPECT_EQ(le16(b, 0x02), 4096u);
    EXPECT_GT(le16(b, 0x51), 2048u);
    auto table = ParadoxTable::open(m_dir / "WIDE.DB", "");
    ASSERT_EQ(table->fields().size(), 70u);
    // The last field is the one to check: its name and value come out right only if the whole
    // longer header was read and the data found behind it.
    EXPECT_EQ(table->fields()[69].name, "A rather long field name 69");
    EXPECT_EQ(table->integer(0, 69), 69);
}

// writeDbFile takes records already encoded and does not sort them, even with key fields set: z,
// a, m stay in that order. Sorting is the caller's task.
TEST_F(WriterLayout, LowLevelWriterKeepsTheGivenOrderFieldNumbersAndIndexName)
{
    DbFileLayout layout;
    layout.fileType = FileType::GroupIndex;
    layout.fields
        = { { "Name", FieldType::Alpha, 20 }, { "ID", FieldType::Long, 4 }, { "Blk Num", FieldType::Short, 2 } };
    layout.fieldNumbers = { 2, 1, 0 };
    layout.keyFieldCount = 3;
    layout.indexName = "nameorder";
    // 26 bytes is the sum of the field sizes, 20 + 4 + 2.
    std::vector<std::vector<std::uint8_t>> records(3, std::vector<std::uint8_t>(26, 0));
    records[0][0] = 'z';
    records[1][0] = 'a';
    records[2][0] = 'm';
    const auto blocks = writeDbFile(m_dir / "T.XG0", layout, records);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].recordCount, 3u);
    const TableHeader h = ParadoxTable::readHeader(m_dir / "T.XG0");
    EXPECT_EQ(h.fileType, FileType::GroupIndex);
    EXPECT_EQ(h.indexName, "nameorder");
    EXPECT_EQ(h.fieldNumbers, layout.fieldNumbers);
    ASSERT_EQ(h.fields.size(), 3u);
    EXPECT_EQ(h.fields[2].name, "Blk Num");
    const auto b = readFile(m_dir / "T.XG0");
    const std::size_t at = le16(b, 0x02) + 6;
    EXPECT_EQ(b[at], 'z');
    EXPECT_EQ(b[at + 26], 'a');
    EXPECT_EQ(b[at + 52], 'm');
}

TEST_F(WriterLayout, TheRecordsOfARealTableGiveItsDataBlockAndPrimaryIndexBlock)
{
    // long.db and long.px were written by Paradox: an autoinc key and a long field, three records.
    const fs::path sample = fs::path(QEL_SAMPLES_DIR) / "fields" / "long.db";
    auto original = ParadoxTable::open(sample, "");
    TableLayout layout;
    for (const auto& f : original->fields()) {
        layout.fields.push_back({ f.name, f.type, f.size });
    }
    layout.keyFieldCount = original->header().keyFieldCount;
    layout.blockSize = original->header().blockSize;
    layout.codePage = original->header().codePage;
    std::vector<std::vector<Value>> records;
    for (std::size_t r = 0; r < original->recordCount(); ++r) {
        records.push_back({ original->value(r, 0), original->value(r, 1) });
    }
    ASSERT_EQ(records.size(), 3u);
    writeTable(m_dir / "long.db", layout, records);

    const auto realDb = readFile(sample);
    const auto ourDb = readFile(m_dir / "long.db");
    // The block header and three records of two 4-byte fields, 30 bytes. The rest of the block is
    // not compared.
    const std::size_t used = 6 + 3 * 8;
    EXPECT_EQ(std::vector(ourDb.begin() + 2048, ourDb.begin() + 2048 + used),
              std::vector(realDb.begin() + 2048, realDb.begin() + 2048 + used));
    // Only these offsets are compared; other header bytes may differ from the sample.
    for (std::size_t at : { 0x00, 0x02, 0x04, 0x05, 0x06, 0x0A, 0x0C, 0x0E, 0x10, 0x21, 0x23, 0x25, 0x29, 0x49 }) {
        EXPECT_EQ(ourDb[at], realDb[at]) << "header byte " << at;
    }

    const auto realPx = readFile(fs::path(QEL_SAMPLES_DIR) / "fields" / "long.px");
    const auto ourPx = readFile(m_dir / "long.px");
    ASSERT_EQ(ourPx.size(), realPx.size());
    // 16 bytes are the block header and a single 10-byte entry, as one data block holds all three
    // records.
    EXPECT_EQ(std::vector(ourPx.begin() + 2048, ourPx.begin() + 2048 + 16),
              std::vector(realPx.begin() + 2048, realPx.begin() + 2048 + 16));
    for (std::size_t at : { 0x00, 0x02, 0x04, 0x05, 0x06, 0x0A, 0x0C, 0x0E, 0x10, 0x1E, 0x20, 0x21, 0x58, 0x59 }) {
        EXPECT_EQ(ourPx[at], realPx[at]) << "index header byte " << at;
    }
}
