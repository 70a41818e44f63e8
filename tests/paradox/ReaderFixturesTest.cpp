// The reader on tables written by the test itself: every block size and version, chains that
// run against file order, protected tables, memo files of both block kinds, code pages, and
// the tolerated irregularities (header counts that disagree, a last block cut short).
#include "ReaderFixture.h"

#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/read/ParadoxTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qel::paradox;
namespace fx = qel::paradox::fixture;

namespace {

// The order must match the parts joined in numberedRecords, because records are plain bytes with
// no field marks.
const std::vector<fx::Field> IdNameAmount = {
    { FieldType::Long, 4, "Id" },
    { FieldType::Alpha, 20, "Name" },
    { FieldType::Number, 8, "Amount" },
    { FieldType::Short, 2, "Small" },
};

std::vector<fx::ByteVec> numberedRecords(int n)
{
    std::vector<fx::ByteVec> records;
    for (int i = 0; i < n; ++i) {
        // Everything follows from i, so tests can compute what to expect: record 0 is -3, "name
        // 0", -10 and 0. The Ids cross zero, and the amounts are exact in binary.
        records.push_back(fx::concat({ fx::longField(i - 3),
                                       fx::alphaField("name " + std::to_string(i), 20),
                                       fx::doubleField(i * 1.5 - 10),
                                       fx::shortField(-i) }));
    }
    return records;
}

} // namespace

// Builds 70 tables with the same content, one for each mix of five versions, seven block sizes and
// two chain directions.
TEST(ReaderFixtures, EveryBlockSizeAndVersionReadsTheSameRecords)
{
    const int versions[] = { FileVersion30, FileVersion35, 9, 11, FileVersion7 };
    const std::uint8_t blockKbs[] = { 1, 2, 3, 4, 8, 16, 32 };
    for (int version : versions) {
        for (std::uint8_t kb : blockKbs) {
            for (bool reverse : { false, true }) {
                SCOPED_TRACE("version " + std::to_string(version) + ", " + std::to_string(kb) + " KB"
                             + (reverse ? ", chain backwards" : ""));
                fx::Options o;
                o.version = version;
                o.blockKb = kb;
                // Fixes the split at 7, 7, 7, 7 and 2 for every block size. Filled to capacity, a
                // large block would take all 30 records and the reversed chain would be no test.
                o.recordsPerBlock = 7;
                o.reverseChain = reverse;
                const auto t = ParadoxTable::openFromBytes(
                    "T.DB", fx::buildTable(IdNameAmount, numberedRecords(30), o), std::nullopt, "");
                ASSERT_EQ(t->recordCount(), 30u);
                EXPECT_EQ(t->header().blockSize, kb * 1024u);
                for (int i = 0; i < 30; ++i) {
                    const auto row = static_cast<std::size_t>(i);
                    // Rows come in the original order for both directions, because buildTable
                    // places records so that the chain, not the file position, gives that order.
                    EXPECT_EQ(t->integer(row, 0), i - 3);
                    EXPECT_EQ(t->text(row, 1), "name " + std::to_string(i));
                    EXPECT_DOUBLE_EQ(t->value(row, 2).toDouble(), i * 1.5 - 10);
                    EXPECT_EQ(t->integer(row, 3), -i);
                }
            }
        }
    }
}

TEST(ReaderFixtures, ProtectedTablesOfEachVersionDecrypt)
{
    for (int version : { FileVersion35, 9, FileVersion7 }) {
        SCOPED_TRACE(version);
        fx::Options o;
        o.version = version;
        o.password = "Secret";
        // Twelve records spread over three blocks, so decryption has to use the right number for
        // more than block 1. Row 11, checked below, is in the last one.
        o.recordsPerBlock = 5;
        const auto db = fx::buildTable(IdNameAmount, numberedRecords(12), o);
        const auto t = ParadoxTable::openFromBytes("P.DB", db, std::nullopt, "Secret");
        // A literal rather than a call to passwordChecksum: the fixture builds the table with that
        // same function, so only a fixed number would show a change in it.
        EXPECT_EQ(t->header().encryption, 0xAF2EC438u);
        ASSERT_EQ(t->recordCount(), 12u);
        EXPECT_EQ(t->text(11, 1), "name 11");
        try {
            ParadoxTable::openFromBytes("P.DB", db, std::nullopt, "secret"); // the case matters
            // Reached only if opening did not throw. ADD_FAILURE records the failure and lets the
            // remaining versions run.
            ADD_FAILURE() << "opened with the wrong password";
        } catch (const ParadoxError& e) {
            EXPECT_EQ(e.kind(), ReadError::WrongPassword);
            // "ecret" is common to "Secret" and "secret", so one search shows that the message
            // repeats neither the right password nor the one tried.
            EXPECT_EQ(std::string(e.what()).find("ecret"), std::string::npos);
        }
    }
}

// Covers the three places a blob's value can live: inside the record, alone in a memo block, or in
// a slot of a shared one. Plain and protected files must give the same values.
TEST(ReaderFixtures, BlobsFromTheLeaderAndBothMemoBlockKinds)
{
    const std::vector<fx::Field> fields = { { FieldType::Long, 4, "Id" },
                                            { FieldType::Memo, 30, "Note" },
                                            { FieldType::Blob, 10, "Data" },
                                            { FieldType::Graphic, 10, "Picture" } };
    fx::MemoBuilder mb;
    // Longer than one 4096-byte unit, so its block spans two.
    const std::string longText(5000, 'x');
    const std::uint32_t single = mb.addSingle(fx::ByteVec(longText.begin(), longText.end()));
    const auto slots = mb.addSubAllocated(
        { fx::ByteVec { 's', 'h', 'o', 'r', 't', ' ', 'o', 'n', 'e', ' ', 'i', 'n', ' ', 'a', ' ', 's', 'l', 'o', 't' },
          fx::ByteVec { 1, 2, 3 } });
    // The first 8 bytes are a header that the reader strips: 12 bytes are stored, and the value
    // checked below starts at 'B', 'M'.
    fx::ByteVec picture = { 1, 0, 0, 1, 4, 0, 0, 0, 'B', 'M', 9, 9 };
    const std::uint32_t pictureRef = mb.addSingle(picture);
    // Fifteen characters, within the 20 leader bytes of a 30-byte field, so the record needs no
    // reference and its offset is 0.
    const std::string leaderOnly = "fits the leader";
    // Row 0 reads from the leader, from slot 1 and from a single block. Row 1 has the long text,
    // and row 2 a slot whose leader holds only the first 3 of 19 bytes. Blobs of length 0 must
    // read as null.
    const std::vector<fx::ByteVec> records = {
        fx::concat({ fx::longField(1),
                     fx::blobField(30,
                                   fx::ByteVec(leaderOnly.begin(), leaderOnly.end()),
                                   0,
                                   static_cast<std::uint32_t>(leaderOnly.size())),
                     fx::blobField(10, {}, slots[1], 3),
                     fx::blobField(10, {}, pictureRef, static_cast<std::uint32_t>(picture.size())) }),
        fx::concat({ fx::longField(2),
                     fx::blobField(30, fx::ByteVec(longText.begin(), longText.begin() + 10), single, 5000),
                     fx::blobField(10, {}, 0, 0),
                     fx::blobField(10, {}, 0, 0) }),
        fx::concat({ fx::longField(3),
                     fx::blobField(30, { 's', 'h', 'o' }, slots[0], 19),
                     fx::blobField(10, {}, 0, 0),
                     fx::blobField(10, {}, 0, 0) }),
    };
    for (const std::string password : { "", "paradox" }) {
        SCOPED_TRACE(password.empty() ? "plain" : "protected");
        fx::Options o;
        o.password = password;
        // The table and its memo file are encrypted with the same password, and one password opens
        // both.
        const auto t
            = ParadoxTable::openFromBytes("M.DB", fx::buildTable(fields, records, o), mb.bytes(password), password);
        ASSERT_EQ(t->recordCount(), 3u);
        EXPECT_EQ(t->text(0, 1), leaderOnly);
        EXPECT_EQ(t->value(0, 2).toBytes(), (Bytes { 1, 2, 3 }));
        EXPECT_EQ(t->value(0, 3).toBytes(), (Bytes { 'B', 'M', 9, 9 }));
        EXPECT_EQ(t->text(1, 1), longText);
        EXPECT_TRUE(t->isNull(1, 2));
        EXPECT_TRUE(t->value(1, 3).isNull());
        EXPECT_EQ(t->text(2, 1), "short one in a slot");
    }

    // Without its .MB the table opens; only a value kept there fails, naming the memo file.
    fx::Options o;
    // The same records, now opened with no memo bytes. The directory in the name lets the check
    // below show that the memo's name is derived from the table's.
    const auto t = ParadoxTable::openFromBytes("dir/M.DB", fx::buildTable(fields, records, o), std::nullopt, "");
    EXPECT_EQ(t->text(0, 1), leaderOnly);
    try {
        (void)t->value(1, 1);
        // Opening must succeed and only this read may throw, so the open call stays outside the
        // try block.
        ADD_FAILURE() << "read a memo without its memo file";
    } catch (const ParadoxError& e) {
        EXPECT_EQ(e.kind(), ReadError::MissingFile);
        EXPECT_NE(std::string(e.what()).find("M.MB"), std::string::npos);
    }
}

// Each case places one byte above 127 in a text field and compares it with its UTF-8 form. The
// same byte can give different letters: 0x82 is é in code page 850.
TEST(ReaderFixtures, TextIsDecodedFromTheTableCodePage)
{
    const struct
    {
        int version;
        std::uint16_t codePage;
        std::uint8_t byte;
        const char* utf8;
    } cases[] = {
        { FileVersion7, 1252, 0xE9, "\xC3\xA9" }, // é
        { FileVersion7, 1252, 0x80, "\xE2\x82\xAC" }, // €
        { FileVersion7, 850, 0x82, "\xC3\xA9" }, // é
        { FileVersion7, 850, 0xD5, "\xC4\xB1" }, // ı
        { FileVersion7, 1251, 0xC0, "\xD0\x90" }, // А
        { FileVersion35, 1252, 0x82, "\xC3\xA9" }, // v3 tables carry no code page: 437
        { FileVersion30, 1252, 0xE1, "\xC3\x9F" }, // ß in 437
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.codePage) + " byte " + std::to_string(c.byte));
        fx::Options o;
        o.version = c.version;
        o.codePage = c.codePage;
        // The plain letters on both sides show that the decoded character, two or three bytes long
        // in UTF-8, neither swallows nor shifts its neighbours.
        const std::string raw = std::string("a") + static_cast<char>(c.byte) + "b";
        const auto t = ParadoxTable::openFromBytes(
            "C.DB",
            fx::buildTable({ { FieldType::Alpha, 10, "Text" } }, { fx::alphaField(raw, 10) }, o),
            std::nullopt,
            "");
        EXPECT_EQ(t->text(0, 0), std::string("a") + c.utf8 + "b");
        EXPECT_EQ(t->fields()[0].name, "Text");
    }
}

TEST(ReaderFixtures, TheChainDecidesTheRecordsNotTheHeaderCount)
{
    fx::Options o;
    o.recordsPerBlock = 4;
    auto db = fx::buildTable(IdNameAmount, numberedRecords(10), o);
    // Overwrites only the count in a finished table. Too high here and zero below must both give
    // the 10 records found by walking the blocks, which hold 4, 4 and 2.
    fx::putLe32(db, header::NumRecords, 99);
    EXPECT_EQ(ParadoxTable::openFromBytes("N.DB", db, std::nullopt, "")->recordCount(), 10u);
    fx::putLe32(db, header::NumRecords, 0);
    EXPECT_EQ(ParadoxTable::openFromBytes("N.DB", db, std::nullopt, "")->recordCount(), 10u);

    // An empty block (addDataSize = -recordSize) in the middle of the chain holds no records.
    const std::size_t block2 = 2048 + 2048;
    fx::putLe16(db, block2 + 4, static_cast<std::uint32_t>(-38) & 0xFFFF);
    const auto t = ParadoxTable::openFromBytes("N.DB", db, std::nullopt, "");
    // Block 2 drops out with its 4 records, leaving 6. Row 4 is then the first record of block 3,
    // number 8, with Id 5, so the chain was followed past the empty block.
    ASSERT_EQ(t->recordCount(), 6u);
    EXPECT_EQ(t->integer(4, 0), 8 - 3);
}

TEST(ReaderFixtures, ALastBlockCutShortReadsAsZeros)
{
    for (const std::string password : { "", "a" }) {
        SCOPED_TRACE(password.empty() ? "plain" : "protected");
        fx::Options o;
        o.password = password;
        // All three records share one block, the one cut below.
        auto db = fx::buildTable(IdNameAmount, numberedRecords(3), o);
        // Plain: keep the block header and a record and a half. Protected: the cipher works on
        // whole 256-byte chunks, so keep the first chunk and drop the rest of the block.
        db.resize(password.empty() ? 2048 + 6 + 38 + 19 : 2048 + 256);
        const auto t = ParadoxTable::openFromBytes("S.DB", db, std::nullopt, password);
        ASSERT_EQ(t->recordCount(), 3u);
        EXPECT_EQ(t->integer(0, 0), -3);
        if (password.empty()) {
            EXPECT_EQ(t->text(1, 0), "-2");
            // Record 2 lies wholly in the missing part. Its zeros read as null in both the integer
            // and the text field, and the row still counts.
            EXPECT_TRUE(t->isNull(2, 0));
            EXPECT_TRUE(t->value(2, 1).isNull());
        } else {
            // Here all three records lie within the 256 bytes kept, so even the last one is
            // intact.
            EXPECT_EQ(t->text(2, 1), "name 2");
        }
    }
}

TEST(ReaderFixtures, LargeProtectedTablesAndMemoFilesDecryptInPieces)
{
    // Enough blocks and memo bytes for the decryption to be split across threads.
    const std::vector<fx::Field> fields = { { FieldType::Long, 4, "Id" }, { FieldType::Blob, 10, "Data" } };
    fx::MemoBuilder mb;
    fx::ByteVec big(3 << 20);
    for (std::size_t i = 0; i < big.size(); ++i) {
        // i * 7 alone repeats every 256 bytes, which would make all 4096-byte pieces alike. Adding
        // i / 4096 shifts each piece by one, so swapping two neighbours would show.
        big[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
    }
    const std::uint32_t ref = mb.addSingle(big);
    std::vector<fx::ByteVec> records;
    for (int i = 0; i < 600; ++i) {
        // Only the last row refers to the big blob; the other 599 have none.
        records.push_back(fx::concat({ fx::longField(i * 3),
                                       i == 599 ? fx::blobField(10, {}, ref, static_cast<std::uint32_t>(big.size()))
                                                : fx::blobField(10, {}, 0, 0) }));
    }
    fx::Options o;
    o.password = "large";
    o.blockKb = 1;
    // Two records per block turn 600 rows into 300 blocks.
    o.recordsPerBlock = 2;
    const auto t = ParadoxTable::openFromBytes("L.DB", fx::buildTable(fields, records, o), mb.bytes("large"), "large");
    ASSERT_EQ(t->recordCount(), 600u);
    for (std::size_t r = 0; r < 600; ++r) {
        // ASSERT stops at the first wrong row, where EXPECT could report hundreds.
        ASSERT_EQ(t->integer(r, 0), static_cast<std::int64_t>(r * 3));
    }
    // Compares all 3 MiB, so a piece left encrypted, or decrypted twice, anywhere in the memo
    // would fail the test.
    EXPECT_EQ(t->value(599, 1).toBytes(), big);
}
