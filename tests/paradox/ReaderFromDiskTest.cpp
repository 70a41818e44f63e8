// Tables and memo files read from disk (blocks read on several threads, memo units one at a
// time) against the same bytes read from memory: same records, same values, same errors.
#include "ReaderFixture.h"
#include "support/ErrorOf.h"
#include "support/TempDir.h"

#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/read/ParadoxTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace qel::paradox;
namespace fx = qel::paradox::fixture;
using qel::paradox::testing::errorOf;
using qel::paradox::testing::TempDir;

namespace {

constexpr const char* Password = "amber5";

void writeFile(const std::filesystem::path& p, const fx::ByteVec& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every record's bytes, in chain order.
std::vector<fx::ByteVec> recordsOf(const ParadoxTable& t)
{
    std::vector<fx::ByteVec> out;
    for (std::size_t r = 0; r < t.recordCount(); ++r) {
        const auto rec = t.record(r);
        out.emplace_back(rec.begin(), rec.end());
    }
    return out;
}

// A table of 1,500 blocks of 2 KB (20 records each), so that the disk read spreads over threads.
fx::ByteVec manyBlocks(const std::string& password, bool reverseChain)
{
    const std::vector<fx::Field> fields = { { FieldType::Long, 4, "Id" }, { FieldType::Alpha, 96, "Name" } };
    std::vector<fx::ByteVec> records;
    for (int i = 0; i < 30000; ++i) {
        records.push_back(fx::concat({ fx::longField(i), fx::alphaField("name " + std::to_string(i * 7919), 96) }));
    }
    fx::Options o;
    o.password = password;
    o.recordsPerBlock = 20;
    o.reverseChain = reverseChain;
    return fx::buildTable(fields, records, o);
}

// A protected table whose memos lie in sub-allocated slots, in their leaders, and in single-blob
// blocks of one to three units (some ending exactly on a unit, some one byte past). The layout
// depends only on `singles`; `fill` sets the letters.
struct MemoCase
{
    fx::ByteVec db;
    fx::ByteVec mb;
    std::vector<std::string> notes; // record by record
    std::size_t lastBlobEnd = 0; // where the data of the file's last block ends
};

MemoCase memoCase(char fill, std::size_t singles)
{
    fx::MemoBuilder mb;
    MemoCase m;
    std::vector<fx::ByteVec> records;
    const auto add = [&](const std::string& note, std::uint32_t ref) {
        m.notes.push_back(note);
        const fx::ByteVec leader(note.begin(), note.begin() + std::min<std::ptrdiff_t>(std::ssize(note), 20));
        records.push_back(fx::concat({ fx::longField(std::ssize(records)),
                                       fx::blobField(30, leader, ref, static_cast<std::uint32_t>(note.size())) }));
    };
    std::vector<fx::ByteVec> small;
    for (int i = 0; i < 30; ++i) {
        small.emplace_back(static_cast<std::size_t>(21 + i * 3), static_cast<std::uint8_t>(fill + i % 7));
    }
    const auto refs = mb.addSubAllocated(small);
    for (std::size_t i = 0; i < refs.size(); ++i) {
        add(std::string(small[i].begin(), small[i].end()), refs[i]);
    }
    add("short note", 0); // in its leader
    const std::size_t sizes[] = { 4087, 4088, 9000, 21, 5000 };
    for (std::size_t i = 0; i < singles; ++i) {
        std::string note(sizes[i % std::size(sizes)], static_cast<char>(fill + i % 20));
        note.replace(0, std::to_string(i).size(), std::to_string(i));
        const std::uint32_t ref = mb.addSingle(fx::ByteVec(note.begin(), note.end()));
        add(note, ref);
        m.lastBlobEnd = (ref & 0xFFFFFF00u) + 9 + note.size();
    }
    fx::Options o;
    o.password = Password;
    m.db = fx::buildTable({ { FieldType::Long, 4, "Id" }, { FieldType::Memo, 30, "Note" } }, records, o);
    m.mb = mb.bytes(Password);
    return m;
}

std::string storedNote(const ParadoxTable& t, std::size_t row)
{
    const auto bytes = t.storedText(row, 1);
    return { reinterpret_cast<const char*>(bytes.data()), bytes.size() };
}

struct OnDisk
{
    TempDir dir { "qel-disk" };
    std::filesystem::path db = dir.path() / "NOTES.DB";
    std::filesystem::path mb = dir.path() / "notes.mb"; // found without regard to case
};

} // namespace

TEST(ReaderFromDisk, BlocksReadOnManyThreadsGiveTheRecordsOfTheSameBytesInMemory)
{
    TempDir dir("qel-disk");
    const auto path = dir.path() / "MANY.DB";
    for (const bool reverse : { false, true }) {
        for (const std::string password : { "", Password }) {
            const fx::ByteVec whole = manyBlocks(password, reverse);
            const std::size_t lastBlock = 2048 + 1499 * 2048;
            // The whole file, the last block cut short inside its records and inside its header
            // (the rest reads as zeros), and a file that ends long before its chain does.
            for (const std::size_t size :
                 { whole.size(), lastBlock + 1000, lastBlock + 3, lastBlock - 2048 * 700 + 5 }) {
                SCOPED_TRACE("reverse " + std::to_string(reverse) + ", password '" + password + "', size "
                             + std::to_string(size));
                const fx::ByteVec bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
                writeFile(path, bytes);
                std::shared_ptr<const ParadoxTable> fromDisk;
                std::shared_ptr<const ParadoxTable> fromMemory;
                const auto diskError = errorOf([&] { fromDisk = ParadoxTable::open(path, password); });
                const auto memoryError
                    = errorOf([&] { fromMemory = ParadoxTable::openFromBytes(path, bytes, std::nullopt, password); });
                ASSERT_EQ(diskError.has_value(), memoryError.has_value());
                if (diskError) {
                    EXPECT_EQ(diskError->kind(), memoryError->kind());
                    EXPECT_STREQ(diskError->what(), memoryError->what());
                    continue;
                }
                EXPECT_EQ(recordsOf(*fromDisk), recordsOf(*fromMemory));
                if (size == whole.size()) {
                    ASSERT_EQ(fromDisk->recordCount(), 30000u);
                    EXPECT_EQ(fromDisk->text(29999, 1), "name " + std::to_string(29999 * 7919));
                }
            }
        }
    }
}

TEST(ReaderFromDisk, MemoValuesMatchTheMemoryCopyAlsoWhenTheFileEndsInsideAUnit)
{
    const MemoCase m = memoCase('a', 12);
    // Cut after the chunk that holds the end of the last blob, inside the last unit (a chunk cut
    // itself could not be decrypted).
    const std::size_t cutAt = (m.lastBlobEnd + 255) / 256 * 256;
    ASSERT_LT(cutAt, m.mb.size());
    ASSERT_NE(cutAt % 4096, 0u);
    const fx::ByteVec cut(m.mb.begin(), m.mb.begin() + static_cast<std::ptrdiff_t>(cutAt));
    for (const fx::ByteVec& mb : { m.mb, cut }) {
        SCOPED_TRACE(mb.size());
        OnDisk files;
        writeFile(files.db, m.db);
        writeFile(files.mb, mb);
        const auto fromDisk = ParadoxTable::open(files.db, Password);
        const auto fromMemory = ParadoxTable::openFromBytes(files.db, m.db, mb, Password);
        ASSERT_EQ(fromDisk->recordCount(), m.notes.size());
        for (std::size_t r = 0; r < m.notes.size(); ++r) {
            EXPECT_EQ(fromDisk->text(r, 1), m.notes[r]) << r;
            EXPECT_EQ(storedNote(*fromDisk, r), m.notes[r]) << r;
            EXPECT_EQ(fromMemory->text(r, 1), m.notes[r]) << r;
        }
    }
}

TEST(ReaderFromDisk, AMemoIsReadWhenFirstAskedForAndKeptForLaterLookups)
{
    const MemoCase before = memoCase('a', 12);
    const MemoCase after = memoCase('A', 12); // the same layout, other letters
    ASSERT_EQ(before.mb.size(), after.mb.size());
    OnDisk files;
    writeFile(files.db, before.db);
    writeFile(files.mb, before.mb);
    const auto table = ParadoxTable::open(files.db, Password);
    const std::size_t spansUnits = 31 + 2; // the 9000-byte blob: three units
    const std::size_t slot = 5;
    const auto first = table->storedText(spansUnits, 1);
    EXPECT_EQ(storedNote(*table, slot), before.notes[slot]);
    EXPECT_EQ(storedNote(*table, spansUnits), before.notes[spansUnits]);

    // The file changes under the open table: what was read stays as it was read, at the same
    // place; what was not read yet comes from the file as it is now.
    writeFile(files.mb, after.mb);
    const auto again = table->storedText(spansUnits, 1);
    EXPECT_EQ(again.data(), first.data());
    EXPECT_EQ(storedNote(*table, spansUnits), before.notes[spansUnits]);
    EXPECT_EQ(storedNote(*table, slot + 1), before.notes[slot + 1]); // the same unit as the slot read
    EXPECT_EQ(storedNote(*table, spansUnits + 1), after.notes[spansUnits + 1]);
    EXPECT_EQ(table->text(31 + 4, 1), after.notes[31 + 4]);
}

TEST(ReaderFromDisk, MemoBytesOutliveTheirTableWhileTheirStorageIsHeld)
{
    const MemoCase m = memoCase('a', 12);
    OnDisk files;
    writeFile(files.db, m.db);
    writeFile(files.mb, m.mb);
    auto table = ParadoxTable::open(files.db, Password);
    std::vector<std::span<const std::uint8_t>> views;
    for (std::size_t r = 0; r < m.notes.size(); ++r) {
        views.push_back(table->storedText(r, 1));
    }
    const auto owners = table->storage(1);
    table.reset();
    for (std::size_t r = 0; r < m.notes.size(); ++r) {
        EXPECT_EQ(std::string(views[r].begin(), views[r].end()), m.notes[r]) << r;
    }
}

TEST(ReaderFromDisk, MemoLookupsOnManyThreadsAtOnceGetTheirOwnValues)
{
    // Enough units that lookups all over the file end in one pass over the rest of it.
    const MemoCase m = memoCase('a', 400);
    OnDisk files;
    writeFile(files.db, m.db);
    writeFile(files.mb, m.mb);
    for (int round = 0; round < 3; ++round) {
        const auto table = ParadoxTable::open(files.db, Password);
        constexpr std::size_t Threads = 8;
        std::vector<std::size_t> wrong(Threads, 0);
        std::vector<std::thread> threads;
        for (std::size_t t = 0; t < Threads; ++t) {
            threads.emplace_back([&, t] {
                // Each thread starts at another row and walks the rows in its own order.
                for (std::size_t k = 0; k < m.notes.size(); ++k) {
                    const std::size_t r = (t * 97 + k * (t % 2 ? 1 : m.notes.size() - 1)) % m.notes.size();
                    wrong[t] += storedNote(*table, r) != m.notes[r] ? 1 : 0;
                }
            });
        }
        for (auto& th : threads) {
            th.join();
        }
        for (std::size_t t = 0; t < Threads; ++t) {
            EXPECT_EQ(wrong[t], 0u) << "thread " << t << ", round " << round;
        }
    }
}
