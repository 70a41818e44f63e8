// Reads the index definitions of the real sample tables (names, fields, kinds, case and
// direction) and checks that index files which do not fit their table are refused with an
// error naming the index file.
#include "platform/paradox/index/IndexCatalog.h"

#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/index/IndexWriter.h"
#include "platform/paradox/read/ParadoxTable.h"
#include "platform/paradox/write/TableWriter.h"

#include "tests/paradox/support/IndexDefinitionPrinter.h"
#include "tests/paradox/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace qel::paradox;
namespace fs = std::filesystem;
using qel::paradox::testing::TempDir;

namespace {

// Runs index files through definitionsOf and compares the resulting definitions, or the
// ParadoxError thrown, with what is expected. The first two tests draw on the sample tables. The
// later ones build their own in a TempDir: writeTable creates the table, ParadoxTable::open reads
// it back, and addIndex writes an index file whose returned path the test may then rename or
// damage. The table has to exist before an index is added, and damage is written to disk before
// the definitions are read again.
const fs::path Samples = QEL_SAMPLES_DIR;

// Takes only the table's path and header. No password is passed, so the protected table in the
// last test has its definitions read without one.
std::vector<IndexDefinition> definitionsOf(const fs::path& db)
{
    return readIndexDefinitions(db, ParadoxTable::readHeader(db));
}

// Field numbers count from 0 here, while the digits in a single-field index's file name count from
// 1: field 5 of CUSTOMER goes with CUSTOMER.X06.
struct Expected
{
    std::string name;
    std::vector<int> fields;
    IndexDefinition::Kind kind;
    bool caseInsensitive;
    bool descending;
    std::string file; // file name, or empty
};

// Builds the text shown when a comparison fails, with kind as its number and fields separated by
// spaces, such as "City [5 ] kind", then the number, then "cs asc CUSTOMER.X06".
std::string describe(const IndexDefinition& d)
{
    std::string s = d.name + " [";
    for (int f : d.fields) {
        s += std::to_string(f) + " ";
    }
    s += "] kind " + std::to_string(int(d.kind)) + (d.caseInsensitive ? " ci" : " cs")
        + (d.descending ? " desc " : " asc ") + d.file.filename().string();
    return s;
}

} // namespace

TEST(IndexCatalog, ReadsTheSampleIndexes)
{
    using K = IndexDefinition::Kind;
    // Rows are compared by position, so they also fix the order of the result: the primary index
    // comes first, then the others. File names are compared exactly, including their case on disk.
    const struct
    {
        const char* table;
        std::vector<Expected> indexes;
    } cases[] = {
        { "db/AREACODES.DB",
          { { "primary", { 0 }, K::Primary, false, false, "AREACODES.PX" },
            { "ste", { 1 }, K::Group, true, false, "AREACODES.XG0" } } },
        // Same stem prefix: AREACODES.* files must not be taken for AREACODE's.
        { "db/AREACODE.DB", { { "primary", { 0 }, K::Primary, false, false, "AREACODE.PX" } } },
        { "db/CUSTOMER.DB",
          { { "primary", { 0 }, K::Primary, false, false, "CUSTOMER.PX" },
            { "City", { 5 }, K::Secondary, false, false, "CUSTOMER.X06" } } },
        { "joins/C.DB",
          { { "primary", { 0 }, K::Primary, false, false, "C.PX" },
            { "A", { 1 }, K::Secondary, false, false, "C.X02" },
            { "B", { 2 }, K::Secondary, false, false, "C.X03" } } },
        { "joins/fk1.db",
          { { "primary", { 0 }, K::Primary, false, false, "fk1.px" },
            { "FK", { 1 }, K::Secondary, false, false, "fk1.x02" } } },
        { "joins/fk2.db",
          { { "primary", { 0 }, K::Primary, false, false, "fk2.px" },
            { "FK", { 1 }, K::Secondary, false, false, "fk2.x02" } } },
        { "joins/fk3.db",
          { { "primary", { 0 }, K::Primary, false, false, "fk3.px" },
            { "FK2", { 2 }, K::Secondary, false, false, "fk3.x03" } } },
        { "joins/fk4.db",
          { { "primary", { 0 }, K::Primary, false, false, "fk4.px" },
            { "reference", { 1, 3 }, K::Group, true, false, "fk4.XG0" } } },
        { "joins/indexed.db", { { "Descending", { 0 }, K::Group, true, true, "indexed.xg0" } } },
        { "joins/case.db", { { "C", { 0 }, K::Secondary, false, false, "case.x01" } } },
        { "joins/multiple.db",
          { { "primary", { 0 }, K::Primary, false, false, "multiple.PX" },
            { "FK", { 1 }, K::Secondary, false, false, "multiple.X02" },
            { "FK2", { 3 }, K::Secondary, false, false, "multiple.X04" } } },
        { "joins/primary.db", { { "primary", { 0 }, K::Primary, false, false, "primary.px" } } },
        { "db/CONTACTS.DB", {} },
        // A keyed table whose .PX is missing has no primary index to select.
        { "areas/STATES.DB", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const auto defs = definitionsOf(Samples / c.table);
        // Has to be fatal, because the loop below uses the same i for both lists. A table with an
        // empty list passes only if no definition is returned.
        ASSERT_EQ(defs.size(), c.indexes.size());
        for (std::size_t i = 0; i < defs.size(); ++i) {
            const Expected& e = c.indexes[i];
            const IndexDefinition& d = defs[i];
            EXPECT_EQ(d.name, e.name) << describe(d);
            EXPECT_EQ(d.fields, e.fields) << describe(d);
            EXPECT_EQ(d.kind, e.kind) << describe(d);
            EXPECT_EQ(d.caseInsensitive, e.caseInsensitive) << describe(d);
            EXPECT_EQ(d.descending, e.descending) << describe(d);
            EXPECT_EQ(d.file.filename().string(), e.file) << describe(d);
        }
    }
}

TEST(IndexCatalog, IndexFilesThatDoNotFitTheirTableNameTheIndexFile)
{
    TempDir dir;
    const fs::path joins = Samples / "joins";
    // Copies a file into the temporary directory under a new name. copy_file throws if the target
    // exists, so the caller clears old copies first. Setting the permissions lets the copy be
    // reopened and deleted even where the source was read-only.
    auto place = [&](const fs::path& from, const std::string& as) {
        fs::copy_file(from, dir.path() / as);
        fs::permissions(dir.path() / as, fs::perms::owner_read | fs::perms::owner_write);
    };
    // A four-field table of our own with a single-field index on its fourth field, whose
    // index file is then shown beside a two-field table with the same key.
    TableLayout wide;
    wide.fields = { { "ID", FieldType::Long, 4 },
                    { "A", FieldType::Long, 4 },
                    { "B", FieldType::Long, 4 },
                    { "C", FieldType::Long, 4 } };
    wide.keyFieldCount = 1;
    const fs::path wideDb = dir.path() / "wide.db";
    writeTable(wideDb, wide, {});
    auto wideTable = ParadoxTable::open(wideDb, "");
    // Field 3 counted from 0 is the fourth field, which is why the last case below places this
    // file as t.X04.
    const fs::path wideX
        = addIndex(wideDb, *wideTable, makeIndexDefinition(wideTable->header(), "C", { 3 }, false, false, false)).file;
    // Copying the layout keeps the key on ID, so in the last case the tables agree on the key and
    // only the indexed field is absent.
    TableLayout narrow = wide;
    narrow.fields.resize(2);
    const fs::path narrowDb = dir.path() / "narrow.db";
    writeTable(narrowDb, narrow, {});

    const struct
    {
        const char* what;
        const char* table; // copied as t.db; null: the narrow table
        const char* indexFrom; // copied beside it
        const char* indexAs;
        // Only a part of the error's detail, searched for as a substring. For example, C.X03
        // indexes the third field, so placing it as t.X02 has to report "indexes field 3".
        const char* message;
    } cases[] = {
        { "index on a field of another type", "fk4.db", "C.X03", "t.X03", "differs in type" },
        { "primary index file under a secondary name", "C.DB", "C.PX", "t.X02", "not a single-field" },
        { "secondary index file under the primary name", "C.DB", "C.X02", "t.PX", "not a primary index" },
        { "single-field file under a named-index name", "C.DB", "C.X02", "t.XG0", "not a named" },
        { "file name and indexed field disagree", "C.DB", "C.X03", "t.X02", "indexes field 3" },
        { "key of the index is not the table's", "fk1.db", "C.X02", "t.X02", "the table's key" },
        { "primary index beside a table without a key", "case.db", "fk1.px", "t.px", "without a key" },
        { "primary index over another key", "C.DB", "fk1.px", "t.px", "differs in type" },
        { "field number beyond the table", nullptr, nullptr, "t.X04", "does not have" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(dir.path())) {
            // Clears the previous case's table and index, which would block the copy or be picked
            // up as another index of t.db. The stem test spares the wide and narrow files, which
            // the last case still needs as sources.
            if (e.path().stem() == "t") {
                fs::remove(e.path());
            }
        }
        place(c.table ? joins / c.table : narrowDb, "t.db");
        place(c.indexFrom ? joins / c.indexFrom : wideX, c.indexAs);
        try {
            // The result is ignored because the call is expected to throw. ADD_FAILURE does not
            // end the test, so the remaining cases still run.
            definitionsOf(dir.path() / "t.db");
            ADD_FAILURE() << "no error";
        } catch (const ParadoxError& e) {
            // The error has to carry the path of the index file, not that of t.db, although the
            // table is what was asked for.
            EXPECT_EQ(e.file(), dir.path() / c.indexAs);
            EXPECT_NE(e.detail().find(c.message), std::string::npos) << e.detail();
        }
    }
}

TEST(IndexCatalog, FindsIndexFilesWithoutRegardToCaseAndIgnoresOthers)
{
    TempDir dir;
    TableLayout layout;
    layout.fields = { { "ID", FieldType::Long, 4 }, { "Name", FieldType::Alpha, 10 } };
    layout.keyFieldCount = 1;
    const fs::path db = dir.path() / "Mixed.DB";
    writeTable(
        db, layout, { { Value(FieldType::Long, std::int64_t { 1 }), Value(FieldType::Alpha, std::string("x")) } });
    auto table = ParadoxTable::open(db, "");
    const auto named = addIndex(db, *table, makeIndexDefinition(table->header(), "n", { 1 }, false, true, false));
    // Neither the stem nor the extension now matches the table's spelling, so an exact name
    // comparison would miss the file.
    fs::rename(named.file, dir.path() / "mIXED.xG0");
    // Files that are not index files of this table.
    for (const char* other :
         { "Mixed.VAL", "Mixed.X", "Mixed.XGA", "Mixed.X0G", "Mixed2.XG1", "other.X02", "Mixed.X00" }) {
        // The temporary stream closes at the end of the statement, so each file is complete before
        // the search. Among the names, Mixed.X00 has the form of a single-field index, but its
        // numbers start at 1, and Mixed2.XG1 belongs to another stem.
        std::ofstream(dir.path() / other) << "not an index";
    }
    const auto files = findIndexFiles(db);
    // The primary index comes first, and the paths keep the spelling found on disk instead of
    // being adapted to the table's name.
    const std::vector<fs::path> expected = { dir.path() / "Mixed.PX", dir.path() / "mIXED.xG0" };
    EXPECT_EQ(files, expected);
    const auto defs = definitionsOf(db);
    ASSERT_EQ(defs.size(), 2u);
    EXPECT_EQ(defs[1].name, "n");
    EXPECT_EQ(defs[1].file, dir.path() / "mIXED.xG0");
}

TEST(IndexCatalog, DamagedNamedIndexFilesAreErrorsNamingTheFile)
{
    TempDir dir;
    TableLayout layout;
    layout.fields = { { "ID", FieldType::Long, 4 }, { "Name", FieldType::Alpha, 10 } };
    layout.keyFieldCount = 1;
    const fs::path db = dir.path() / "t.db";
    std::vector<std::vector<Value>> records;
    for (int i = 0; i < 3; ++i) {
        // Gives the names "na", "nb" and "nc" for IDs 0 to 2.
        records.push_back(
            { Value(FieldType::Long, std::int64_t { i }), Value(FieldType::Alpha, std::string("n") + char('a' + i)) });
    }
    writeTable(db, layout, records);
    auto table = ParadoxTable::open(db, "");
    const fs::path xg
        = addIndex(db, *table, makeIndexDefinition(table->header(), "byName", { 1 }, false, true, false)).file;
    // Reading inside a lambda closes the input stream before the loop below starts to overwrite
    // the same file.
    const auto good = [&] {
        std::ifstream in(xg, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    }();
    const std::size_t block1 = 2048; // the writer's header size
    // Numbers are written low byte first. The first two rows overwrite the start of block 1 with
    // 1, which leads the chain back to the same block, or with 9. FF 7F gives a count of 32767,
    // and the 9 at offset 6 contradicts the three records written above.
    const struct
    {
        const char* what;
        std::size_t at; // byte to overwrite, or the new length when truncating
        std::vector<char> bytes; // empty: truncate
    } cases[] = {
        { "block chain loops", block1, { 1, 0 } },
        { "block beyond the file", block1, { 9, 0 } },
        { "impossible record count", block1 + 4, { char(0xFF), 0x7F } },
        { "record count disagrees with the header", 6, { 9, 0, 0, 0 } },
        { "file cut inside the header", 100, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from the intact bytes each time, so that damage from one case does not hide or
        // cause the error of the next.
        std::vector<char> bad = good;
        if (c.bytes.empty()) {
            bad.resize(c.at);
        } else {
            // Overwrites in place and leaves the length alone, so the offset plus the row's bytes
            // must lie within the file.
            std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + static_cast<std::ptrdiff_t>(c.at));
        }
        // Truncating matters for the shortened case, where old bytes would otherwise remain past
        // the cut. The unnamed stream closes at the end of the statement, so definitionsOf reads
        // the complete damaged file.
        std::ofstream(xg, std::ios::binary | std::ios::trunc)
            .write(bad.data(), static_cast<std::streamsize>(bad.size()));
        try {
            definitionsOf(db);
            ADD_FAILURE() << "no error";
        } catch (const ParadoxError& e) {
            EXPECT_EQ(e.file(), xg) << e.what();
        }
    }
}

TEST(IndexCatalog, RandomDamageToAnIndexFileGivesAnErrorOrADefinitionNeverACrash)
{
    TempDir dir;
    TableLayout layout;
    layout.fields = { { "ID", FieldType::Long, 4 }, { "Name", FieldType::Alpha, 10 } };
    layout.keyFieldCount = 1;
    layout.blockSize = 1024;
    std::vector<std::vector<Value>> records;
    for (int i = 0; i < 300; ++i) {
        // The names repeat after 182 records, since 26 and 7 have no common factor: IDs 0 and 182
        // both get "Aa". The index therefore also lists field 0, the ID, which tells equal names
        // apart.
        records.push_back({ Value(FieldType::Long, std::int64_t { i }),
                            Value(FieldType::Alpha, std::string(1, char('A' + i % 26)) + char('a' + i % 7)) });
    }
    const fs::path db = dir.path() / "t.db";
    writeTable(db, layout, records);
    auto table = ParadoxTable::open(db, "");
    const fs::path xg
        = addIndex(db, *table, makeIndexDefinition(table->header(), "n", { 1, 0 }, false, true, false)).file;
    std::ifstream in(xg, std::ios::binary);
    const std::vector<char> good((std::istreambuf_iterator<char>(in)), {});
    // This stream would otherwise stay open until the test ends, while the loop rewrites the same
    // file.
    in.close();

    // The fixed seed makes each run damage the same bytes, so a failure can be repeated.
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        // Drops the low bits, which repeat after very few steps in a generator of this kind. The
        // lowest would simply alternate, and next() % 2 depends on it.
        return seed >> 8;
    };
    int errors = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<char> bad = good;
        // A few bytes changed, mostly in the header and the block headers where they matter.
        for (int k = 0; k < 4; ++k) {
            // About half of the changes fall in the first 512 bytes and the rest anywhere in the
            // file. The first choice is not checked against the size, so the file must be at least
            // 512 bytes long.
            const std::size_t at = (next() % 2 == 0) ? next() % 0x200 : next() % bad.size();
            bad[at] = static_cast<char>(next());
        }
        std::ofstream(xg, std::ios::binary | std::ios::trunc)
            .write(bad.data(), static_cast<std::streamsize>(bad.size()));
        try {
            // Returning normally is accepted too, since a changed byte may have no effect on the
            // definition or may get its old value again. An exception of another type is not
            // caught and fails the test.
            definitionsOf(db);
        } catch (const ParadoxError& e) {
            EXPECT_EQ(e.file(), xg);
            ++errors;
        }
    }
    // Guards the test itself: if no round gave an error, the damage would not be reaching anything
    // that is checked.
    EXPECT_GT(errors, 0) << "the damage went unnoticed every time";
}

TEST(IndexCatalog, TheCaseOfALargeNamedIndexIsToldFromAnyPartOfItsStoredOrder)
{
    // A protected table of 40,000 records whose names differ only in case in four of them: at
    // the start or at the end of the index order. A case-sensitive index stores them in an order
    // that a case-insensitive one would not (equal names go by the key), wherever they lie.
    for (const bool atEnd : { false, true }) {
        // Each pass gets its own directory, so the second BIG.DB does not meet the index files of
        // the first.
        TempDir dir;
        TableLayout layout;
        layout.fields = { { "ID", FieldType::Long, 4 }, { "Name", FieldType::Alpha, 12 } };
        layout.keyFieldCount = 1;
        layout.password = "amber5";
        std::vector<std::vector<Value>> records;
        const int count = 40000;
        for (int id = 1; id <= count; ++id) {
            // With atEnd, IDs 39997 to 40000 become 1 to 4 and smaller IDs become 0 or less.
            // Otherwise the ID is used as it is.
            const int k = atEnd ? id - (count - 4) : id; // 1..4 for the four, else <= 0 or > 4
            char name[16];
            // The zero padding makes name order equal ID order, and the text sorts after "aaa" and
            // before "zzz". These names are all lowercase, so they sort the same way with or
            // without case and give no hint by themselves.
            std::snprintf(name, sizeof name, "name%05d", id);
            const std::string word = atEnd ? "zzz" : "aaa";
            // Odd k gets the plain word, even k the one ending in "Z". At the end, ignoring case
            // makes all four equal, so they follow the key as 1, 2, 3, 4. By character code "zzZ"
            // comes before "zzz", which gives 2, 4, 1, 3.
            const std::string text = (k >= 1 && k <= 4) ? (k % 2 ? word : word.substr(0, 2) + "Z") : name;
            records.push_back({ Value(FieldType::Long, std::int64_t { id }), Value(FieldType::Alpha, text) });
        }
        const fs::path db = dir.path() / "BIG.DB";
        writeTable(db, layout, records);
        const auto table = ParadoxTable::open(db, "amber5");
        // The two indexes differ only in name and in the second flag, which makes the later one
        // case-insensitive. Both cover the same field of the same records, so the stored order
        // shows the effect of that flag.
        addIndex(db, *table, makeIndexDefinition(table->header(), "withcase", { 1 }, false, false, false));
        addIndex(db, *table, makeIndexDefinition(table->header(), "nocase", { 1 }, false, true, false));
        const auto defs = definitionsOf(db);
        // Counts the primary index of the keyed table plus the two just added, and protects the
        // accesses to defs[1] and defs[2].
        ASSERT_EQ(defs.size(), 3u);
        EXPECT_EQ(defs[1].name, "withcase");
        EXPECT_FALSE(defs[1].caseInsensitive) << (atEnd ? "at the end" : "at the start");
        EXPECT_EQ(defs[2].name, "nocase");
        EXPECT_TRUE(defs[2].caseInsensitive) << (atEnd ? "at the end" : "at the start");
    }
}
