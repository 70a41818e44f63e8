// Damaged, truncated and hostile files: each gives a ParadoxError of the right kind that names
// the file at fault, never a crash, a hang or an unbounded allocation.
#include "ReaderFixture.h"

#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/read/ParadoxTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using namespace qel::paradox;
namespace fx = qel::paradox::fixture;

namespace {

// Takes intact tables, damages a copy of their bytes in one way at a time, and checks that the
// reader answers with the expected error. One source is a sample table read from disk, the other a
// small table with a memo file built in memory. Both go through openAndReadAll, which turns a
// ParadoxError into a return value. Each set of damage cases first reads the undamaged bytes
// without error, so a later error can be put down to the damage. The last test works with real
// paths instead, since a missing file or a directory cannot be expressed as bytes.
fx::ByteVec readSample(const std::string& rel)
{
    // A file that cannot be opened gives an empty vector here; the size check in the first test
    // turns that into a failure.
    std::ifstream in(std::filesystem::path(QEL_SAMPLES_DIR) / rel, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

// Opens the bytes and reads every value; returns the error, or nullopt when all went well.
std::optional<ParadoxError>
openAndReadAll(const std::string& name, fx::ByteVec db, std::optional<fx::ByteVec> mb, const std::string& password = "")
{
    // Opening and reading share one try, because some damage shows only when a value is fetched.
    // The first ParadoxError ends the reading; an exception of another type passes through and
    // fails the test.
    try {
        const auto t = ParadoxTable::openFromBytes(name, std::move(db), std::move(mb), password);
        for (std::size_t r = 0; r < t->recordCount(); ++r) {
            for (std::size_t f = 0; f < t->fields().size(); ++f) {
                (void)t->value(r, f);
            }
        }
    } catch (const ParadoxError& e) {
        return e;
    }
    return std::nullopt;
}

// ORDERS.DB: a v7 keyed table of 224 records in 8 blocks of 2 KB (header 2048 bytes).
constexpr std::size_t OrdersHeader = 2048;
constexpr std::size_t OrdersBlock = 2048;

std::size_t ordersBlockAt(int n)
{
    // Blocks count from 1, directly after the header: block 1 starts at 2048 and block 3 at 2048 +
    // 2 * 2048 = 6144. The cases below overwrite the next-block number at the start of a block and
    // the size field 4 bytes in.
    return OrdersHeader + static_cast<std::size_t>(n - 1) * OrdersBlock;
}

// A table with a memo, a binary and a graphic field whose blobs the cases below damage.
struct MemoTable
{
    fx::ByteVec db;
    fx::ByteVec mb;
    std::size_t tailOfRecord1; // offset in db of record 1's Note tail
    std::uint32_t singleRef; // type-2 block reference
    std::uint32_t slotRef; // type-3 slot reference
};

// Builds two records that reach their blobs in different ways: record 1 has 3000 bytes in a block
// of its own, record 2 has 40 bytes in a slot of a shared block. Both references come from the
// builder, so they must be taken before the records are put together.
MemoTable memoTable()
{
    fx::MemoBuilder mb;
    const std::string text(3000, 'm');
    MemoTable m;
    m.singleRef = mb.addSingle(fx::ByteVec(text.begin(), text.end()));
    m.slotRef = mb.addSubAllocated({ fx::ByteVec(40, 's') })[0];
    const std::vector<fx::Field> fields = { { FieldType::Long, 4, "Id" }, { FieldType::Memo, 20, "Note" } };
    const std::vector<fx::ByteVec> records = {
        fx::concat({ fx::longField(1), fx::blobField(20, { 'm' }, m.singleRef, 3000) }),
        fx::concat({ fx::longField(2), fx::blobField(20, { 's' }, m.slotRef, 40) }),
    };
    m.db = fx::buildTable(fields, records, {});
    m.mb = mb.bytes();
    // Header 2048, block header 6, the Id field 4 and the 10 leading bytes of the 20-byte Note
    // field give 2068. The blob reference stands there, and the blob's length 4 bytes further on.
    m.tailOfRecord1 = 2048 + 6 + 4 + 10;
    return m;
}

// One way to spoil a table: damage edits the bytes it is given in place, and kind is the error
// expected from reading them.
struct DamageCase
{
    const char* name;
    std::function<void(fx::ByteVec& db)> damage;
    ReadError kind;
};

} // namespace

TEST(DamagedFiles, DamagedTablesGiveTheRightKindNamingTheFile)
{
    const fx::ByteVec orders = readSample("db/ORDERS.DB");
    // The cases write at offsets worked out from this layout, 2048 + 8 * 2048 = 18432 bytes, so a
    // sample of another size has to stop the test here.
    ASSERT_EQ(orders.size(), OrdersHeader + 8 * OrdersBlock);
    ASSERT_FALSE(openAndReadAll("ORDERS.DB", orders, std::nullopt).has_value());

    // Each case spoils one thing and leaves the rest intact, so the expected kind belongs to that
    // damage. Bytes 0x78 and 0x79 are the type and size of the first field. The next-pointer cases
    // matter for termination: a reader that merely followed a link from block 5 back to block 2
    // could go round for ever.
    const std::vector<DamageCase> cases = {
        { "empty file", [](fx::ByteVec& b) { b.clear(); }, ReadError::NotParadox },
        { "a text file",
          [](fx::ByteVec& b) {
              // At 54 bytes this is longer than the 40-byte cut below, which expects Truncated,
              // yet here NotParadox is expected: the content has to decide, not the length alone.
              const std::string text = "Order No;Customer No;Sale Date\r\n1001;1221;1988-04-03\r\n";
              b.assign(text.begin(), text.end());
          },
          ReadError::NotParadox },
        { "cut after 3 bytes", [](fx::ByteVec& b) { b.resize(3); }, ReadError::Truncated },
        { "cut after 40 bytes", [](fx::ByteVec& b) { b.resize(40); }, ReadError::Truncated },
        { "cut inside the field descriptors", [](fx::ByteVec& b) { b.resize(0x80); }, ReadError::Truncated },
        { "cut at the end of the header", [](fx::ByteVec& b) { b.resize(OrdersHeader - 1); }, ReadError::Truncated },
        { "cut after three blocks", [](fx::ByteVec& b) { b.resize(ordersBlockAt(4)); }, ReadError::Truncated },
        { "header size larger than the file",
          [](fx::ByteVec& b) { fx::putLe16(b, header::HeaderSize, 0xF000); },
          ReadError::Truncated },
        { "header size too small for the field list",
          [](fx::ByteVec& b) { fx::putLe16(b, header::HeaderSize, 0x90); },
          ReadError::Corrupt },
        { "header size below the fixed part",
          [](fx::ByteVec& b) { fx::putLe16(b, header::HeaderSize, 0x20); },
          ReadError::NotParadox },
        { "record size 0", [](fx::ByteVec& b) { fx::putLe16(b, header::RecordSize, 0); }, ReadError::NotParadox },
        { "record size one more than the fields",
          [](fx::ByteVec& b) { fx::putLe16(b, header::RecordSize, b[0] + 1); },
          ReadError::Corrupt },
        { "record size larger than a block",
          [](fx::ByteVec& b) { fx::putLe16(b, header::RecordSize, 4000); },
          ReadError::Corrupt },
        { "more fields than described",
          [](fx::ByteVec& b) { fx::putLe16(b, header::NumFields, 12); },
          ReadError::Corrupt },
        { "field count in the thousands",
          [](fx::ByteVec& b) { fx::putLe16(b, header::NumFields, 30000); },
          ReadError::Corrupt },
        { "no fields", [](fx::ByteVec& b) { fx::putLe16(b, header::NumFields, 0); }, ReadError::Corrupt },
        { "unknown field type", [](fx::ByteVec& b) { b[0x78] = 0x33; }, ReadError::Corrupt },
        { "long field of size 3", [](fx::ByteVec& b) { b[0x79] = 3; }, ReadError::Corrupt },
        { "key longer than the field list",
          [](fx::ByteVec& b) { fx::putLe16(b, header::PrimaryKeyFields, 40); },
          ReadError::Corrupt },
        { "file type 0x41", [](fx::ByteVec& b) { b[header::FileTypeByte] = 0x41; }, ReadError::NotParadox },
        { "block size code 5", [](fx::ByteVec& b) { b[header::MaxTableSize] = 5; }, ReadError::NotParadox },
        { "version byte 0x20", [](fx::ByteVec& b) { b[header::FileVersionId] = 0x20; }, ReadError::UnsupportedVersion },
        { "first block beyond the file",
          [](fx::ByteVec& b) { fx::putLe16(b, header::FirstBlock, 0x7FFF); },
          ReadError::Corrupt },
        { "next pointer beyond the file",
          [](fx::ByteVec& b) { fx::putLe16(b, ordersBlockAt(3), 900); },
          ReadError::Corrupt },
        { "next pointer back to an earlier block",
          [](fx::ByteVec& b) { fx::putLe16(b, ordersBlockAt(5), 2); },
          ReadError::Corrupt },
        { "block pointing at itself", [](fx::ByteVec& b) { fx::putLe16(b, ordersBlockAt(1), 1); }, ReadError::Corrupt },
        { "block claiming more records than fit",
          [](fx::ByteVec& b) { fx::putLe16(b, ordersBlockAt(2) + 4, 0x7FF0); },
          ReadError::Corrupt },
        { "field names running past the header",
          [](fx::ByteVec& b) {
              // Filling every zero from 0x100 to the end of the header leaves no terminator there
              // for a field name to stop at. Bytes below 0x100, the field descriptors at 0x78
              // among them, stay valid, so the names are what fails.
              for (std::size_t i = 0x100; i < OrdersHeader; ++i) {
                  if (b[i] == 0) {
                      b[i] = 'x';
                  }
              }
          },
          ReadError::Corrupt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps one damage from adding to the next.
        fx::ByteVec db = orders;
        c.damage(db);
        const auto error = openAndReadAll("data/ORDERS.DB", db, std::nullopt);
        ASSERT_TRUE(error.has_value()) << "no error";
        EXPECT_EQ(error->kind(), c.kind) << error->what();
        // rfind with position 0 can match only at the start, so the message must begin with the
        // name exactly as it was passed in, directory included.
        EXPECT_EQ(std::string(error->what()).rfind("data/ORDERS.DB: ", 0), 0u) << error->what();
        EXPECT_EQ(error->file(), "data/ORDERS.DB");
    }
}

TEST(DamagedFiles, EveryTruncationOfARealTableFailsCleanlyOrReadsAsZeros)
{
    // Cuts at every 61st byte: either a ParadoxError, or (a cut inside the last block) a table.
    const fx::ByteVec orders = readSample("db/ORDERS.DB");
    // 61 is odd and so shares no factor with the 2048-byte blocks: the cuts fall at shifting
    // places within them instead of on the same offsets each time.
    for (std::size_t size = 0; size < orders.size(); size += 61) {
        SCOPED_TRACE(size);
        fx::ByteVec db(orders.begin(), orders.begin() + static_cast<std::ptrdiff_t>(size));
        const auto error = openAndReadAll("ORDERS.DB", db, std::nullopt);
        // Block 8, the last, starts at 2048 + 7 * 2048 = 16384. The cut at 16348 must therefore
        // fail, while the next one, at 16409, keeps 25 bytes of the last block and must open and
        // read without error.
        if (size < ordersBlockAt(8)) {
            ASSERT_TRUE(error.has_value());
            EXPECT_TRUE(error->kind() == ReadError::Truncated || error->kind() == ReadError::NotParadox)
                << error->what();
        } else {
            EXPECT_FALSE(error.has_value()) << error->what();
        }
    }
}

TEST(DamagedFiles, BadBlobReferencesNameTheMemoFile)
{
    const MemoTable base = memoTable();
    ASSERT_FALSE(openAndReadAll("data/NOTES.DB", base.db, base.mb).has_value());

    // The low byte of a reference tells its kind: 0xFF for a blob with its own block, otherwise a
    // slot number. The upper 24 bits give the block's offset in the memo file, so masking with
    // 0xFFFFFF00 keeps the block and lets a case choose another low byte.
    const struct
    {
        const char* name;
        std::function<void(MemoTable&)> damage;
    } cases[] = {
        { "offset outside the memo file", [](MemoTable& m) { fx::putLe32(m.db, m.tailOfRecord1, 0x00F00000 | 0xFF); } },
        { "offset in the memo header block", [](MemoTable& m) { fx::putLe32(m.db, m.tailOfRecord1, 0x000000FF); } },
        { "length that disagrees with the block", [](MemoTable& m) { fx::putLe32(m.db, m.tailOfRecord1 + 4, 2999); } },
        { "length beyond the leader with no offset", [](MemoTable& m) { fx::putLe32(m.db, m.tailOfRecord1, 0); } },
        { "single-blob reference to a sub-allocated block",
          [](MemoTable& m) { fx::putLe32(m.db, m.tailOfRecord1, (m.slotRef & 0xFFFFFF00u) | 0xFF); } },
        { "slot reference to a single-blob block",
          [](MemoTable& m) { fx::putLe32(m.db, m.tailOfRecord1, m.singleRef & 0xFFFFFF00u); } },
        { "slot number past the slot table",
          [](MemoTable& m) {
              // Points record 1 at the shared block, but at slot 70.
              fx::putLe32(m.db, m.tailOfRecord1, (m.slotRef & 0xFFFFFF00u) | 70);
              // The length is set to that of the blob stored in the block, so the slot number is
              // the only thing wrong.
              fx::putLe32(m.db, m.tailOfRecord1 + 4, 40);
          } },
        { "empty slot",
          [](MemoTable& m) {
              // Only one blob was put into the shared block, so slot 5 exists but holds nothing.
              fx::putLe32(m.db, m.tailOfRecord1, (m.slotRef & 0xFFFFFF00u) | 5);
              fx::putLe32(m.db, m.tailOfRecord1 + 4, 40);
          } },
        { "blob block cut off", [](MemoTable& m) { m.mb.resize((m.singleRef & 0xFFFFFF00u) + 100); } },
        { "blob length running past its block",
          [](MemoTable& m) {
              // The length is raised to 9000 both in the memo block and in the record. They still
              // agree, so the error has to come from the block, built for 3000 bytes, being too
              // small.
              fx::putLe32(m.mb, (m.singleRef & 0xFFFFFF00u) + 3, 9000);
              fx::putLe32(m.db, m.tailOfRecord1 + 4, 9000);
          } },
        { "slot data outside its block", [](MemoTable& m) { m.mb[(m.slotRef & 0xFFFFFF00u) + 12] = 0xFF; } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoTable m = base;
        c.damage(m);
        const auto error = openAndReadAll("data/NOTES.DB", m.db, m.mb);
        ASSERT_TRUE(error.has_value()) << "no error";
        EXPECT_EQ(error->kind(), ReadError::Corrupt) << error->what();
        // Only the .DB name was passed in; the reader has to derive the memo file's name from it
        // and blame that file.
        EXPECT_EQ(std::string(error->what()).rfind("data/NOTES.MB: ", 0), 0u) << error->what();

        // The text of a memo goes its own way to the blob: it fails alike.
        const auto t = ParadoxTable::openFromBytes("data/NOTES.DB", m.db, m.mb, "");
        int failures = 0;
        for (std::size_t r = 0; r < t->recordCount(); ++r) {
            try {
                (void)t->text(r, 1);
            } catch (const ParadoxError& e) {
                ++failures;
                EXPECT_EQ(e.kind(), ReadError::Corrupt);
            }
        }
        // At least one, not exactly one: most cases spoil record 1 alone, but cutting the memo
        // file short can take record 2's block with it.
        EXPECT_GE(failures, 1);
    }
}

TEST(DamagedFiles, FilesOnDiskThatAreMissingOrNotTables)
{
    // The process id keeps test processes that run at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("qel-damaged-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    try {
        ParadoxTable::open(dir / "NOSUCH.DB", "");
        // Reached only if no exception came. ADD_FAILURE records the failure without leaving the
        // test, so the later checks and the clean-up still run.
        ADD_FAILURE() << "opened a missing file";
    } catch (const ParadoxError& e) {
        EXPECT_EQ(e.kind(), ReadError::MissingFile);
        EXPECT_NE(std::string(e.what()).find("NOSUCH.DB"), std::string::npos);
    }
    {
        // The unnamed stream is destroyed at the end of the statement, which writes out and closes
        // the file before it is opened below.
        std::ofstream(dir / "NOTES.DB") << "just some text, not a table\n";
    }
    try {
        ParadoxTable::open(dir / "NOTES.DB", "");
        ADD_FAILURE() << "opened a text file";
    } catch (const ParadoxError& e) {
        EXPECT_EQ(e.kind(), ReadError::NotParadox);
        EXPECT_NE(std::string(e.what()).find("NOTES.DB"), std::string::npos);
    }
    // A directory does exist, so the expected kind is Io and not MissingFile.
    try {
        ParadoxTable::readHeader(dir);
        ADD_FAILURE() << "read a directory";
    } catch (const ParadoxError& e) {
        EXPECT_EQ(e.kind(), ReadError::Io);
    }
    // The checks above do not return on failure, so the directory is removed after a failed check
    // too.
    std::filesystem::remove_all(dir);
}
