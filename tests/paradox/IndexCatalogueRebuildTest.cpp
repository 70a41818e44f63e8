// The nine index additions of a full catalogue rebuild, on the four protected catalogue tables
// written by our TableWriter with no index files: every addition runs under the exclusive sharing lock, the
// named index files are numbered in the order added (so "material.xg1" exists afterwards), the
// catalogue reads the nine definitions back, and the table and memo files are left byte for byte.
#include "app/catalogue/CatalogueIndexes.h"
#include "app/catalogue/CatalogueSchema.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/index/IndexCatalog.h"
#include "platform/paradox/index/IndexWriter.h"
#include "platform/paradox/read/ParadoxTable.h"
#include "platform/paradox/share/SharingLock.h"
#include "platform/paradox/write/TableWriter.h"

#include "tests/paradox/support/FileBytes.h"
#include "tests/paradox/support/TempDir.h"

#include <gtest/gtest.h>
extern "C" {
#include <paradox.h>
}

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace qel::paradox;
namespace fs = std::filesystem;
using qel::paradox::testing::fileBytes;
using qel::paradox::testing::TempDir;

namespace {

// The same password writes the tables and opens them again, so the index additions work on
// encrypted files.
const char* const Password = "amber5";

Value lng(std::int64_t v)
{
    return Value(FieldType::Long, v);
}
Value txt(const std::string& s)
{
    return Value(FieldType::Alpha, s);
}
Value memo(const std::string& s)
{
    return Value(FieldType::Memo, s);
}

// The four tables in the shape of the shipped catalogue, without their primary index files.
TableLayout catalogueTable(const char* fileName)
{
    // The schema comes from the application, so a change of field or key there reaches this test.
    // Only the password and the primary index setting are changed here.
    TableLayout layout = qel::catalogue::catalogueTableLayout(fileName);
    layout.password = Password;
    // With no primary index written along with the table, the four .px files can only come from
    // the additions under test.
    layout.writePrimaryIndex = false;
    return layout;
}

void writeCatalogue(const fs::path& dir)
{
    // 400 characters are more than a record can hold of a memo, so this text goes to the separate
    // .mb file, which the test later requires to exist.
    const std::string longText(400, 'x');
    // The record starting with 2 is given before the one starting with 1, so the input is not in
    // ascending order.
    writeTable(dir / "supplier.db",
               catalogueTable("supplier.db"),
               { { lng(2), txt("maison B"), txt("1 rue"), txt("Grasse"), txt("France"), txt("1") },
                 { lng(1), txt("Atelier A"), txt("2 rue"), txt("Paris"), txt("France"), txt("2") } });
    writeTable(dir / "synon.db",
               catalogueTable("synon.db"),
               { { lng(1), lng(1), txt("Rosa"), txt("b") }, { lng(1), lng(2), txt("Rose"), txt("A") } });
    writeTable(dir / "matsupp.db",
               catalogueTable("matsupp.db"),
               { { lng(1), lng(2), txt("B") }, { lng(1), lng(1), txt("S") }, { lng(3), lng(1), txt("B") } });
    // The name is appended to the first long memo so that this memo differs from record to record,
    // while the last memo is the same text in all three.
    auto perfume = [&](std::int64_t id, const std::string& name) {
        return std::vector<Value> {
            lng(id),  txt(name), txt("EdP"),    memo(longText + name), txt("c"),
            txt("d"), txt("g"),  memo("short"), memo(longText),        txt("M" + std::to_string(id))
        };
    };
    // "Rose" (3) and "rose" (1) are equal but for case and are handed over with the higher ID
    // first. The order checked at the end of the test depends on this pair.
    writeTable(dir / "material.db",
               catalogueTable("material.db"),
               { perfume(3, "Rose"), perfume(1, "rose"), perfume(2, "Amber") });
}

// Splits a list such as "Name;ID" at the semicolons and returns the field positions in list order,
// which becomes the order of the index's fields.
std::vector<int> fieldPositions(const ParadoxTable& table, const std::string& list)
{
    std::vector<int> out;
    std::stringstream in(list);
    std::string name;
    while (std::getline(in, name, ';')) {
        const int i = table.fieldIndex(name);
        // An unknown name is reported without stopping the loop, so one run shows all the names
        // that the table lacks.
        EXPECT_GE(i, 0) << name;
        out.push_back(i);
    }
    return out;
}

} // namespace

TEST(IndexCatalogueRebuild, NineAdditionsLeaveMaterialXg1AndTheTablesUntouched)
{
    TempDir dir;
    writeCatalogue(dir.path());
    // The snapshot must be taken before the first addition. It serves twice: to tell new files
    // from old ones, and to compare the old ones byte for byte.
    std::map<std::string, std::vector<std::uint8_t>> before;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        before[e.path().filename().string()] = fileBytes(e.path());
    }
    ASSERT_EQ(before.size(), 5u) << "four tables and the perfume table's memo file";
    ASSERT_TRUE(before.count("material.mb"));

    for (const char* name : { "supplier.db", "synon.db", "matsupp.db", "material.db" }) {
        // Reading the header needs no password. An empty list here shows that the definitions read
        // back later come from the additions.
        EXPECT_TRUE(readIndexDefinitions(dir.path() / name, ParadoxTable::readHeader(dir.path() / name)).empty())
            << name;
    }
    std::map<std::string, std::vector<IndexDefinition>> added;
    // The order of the build list matters, because named indexes are numbered per table as they
    // are added: the second named one on material.db becomes xg1.
    for (const auto& s : qel::catalogue::indexBuildList()) {
        SCOPED_TRACE(s.name);
        const fs::path db = dir.path() / s.table;
        // The lock is taken before the table is opened and is held to the end of the iteration.
        // Locals are destroyed in reverse order, so the table goes first and the lock last.
        SharingLock lock = SharingLock::exclusive(dir.path(), db);
        auto table = ParadoxTable::open(db, Password);
        // Named indexes fold case and primary ones do not. None of the nine is descending.
        const IndexDefinition def = makeIndexDefinition(
            table->header(), s.name, fieldPositions(*table, s.fields), s.primary, !s.primary, false);
        // Definitions are kept per table in the order added. The comparison by position further
        // down needs this order to match the one in which the catalogue lists them.
        added[s.table].push_back(addIndex(db, *table, def));
        EXPECT_EQ(added[s.table].back().name, s.name);
    }
    EXPECT_TRUE(fs::exists(dir.path() / "material.xg1"));

    std::set<std::string> indexFiles;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        if (!before.count(name)) {
            indexFiles.insert(name);
        }
    }
    // Four primary files and five xg/yg pairs make 14 index files for nine indexes. The fifteenth
    // name is the lock file, which stays in the directory after the locks are released.
    const std::set<std::string> expectedFiles
        = { "supplier.px",  "supplier.xg0", "supplier.yg0", "synon.px",     "synon.xg0",
            "synon.yg0",    "matsupp.px",   "matsupp.xg0",  "matsupp.yg0",  "material.px",
            "material.xg0", "material.yg0", "material.xg1", "material.yg1", SharingLock::LockFileName };
    EXPECT_EQ(indexFiles, expectedFiles);

    for (const auto& [name, bytes] : before) {
        EXPECT_EQ(fileBytes(dir.path() / name), bytes) << name << " was changed";
    }

    for (const auto& [tableName, defs] : added) {
        SCOPED_TRACE(tableName);
        const fs::path db = dir.path() / tableName;
        auto table = ParadoxTable::open(db, Password);
        const auto readBack = readIndexDefinitions(db, table->header());
        // The sizes must agree before the loop, which uses positions of one list to read the
        // other.
        ASSERT_EQ(readBack.size(), defs.size());
        for (std::size_t i = 0; i < defs.size(); ++i) {
            EXPECT_EQ(readBack[i].name, defs[i].name);
            EXPECT_EQ(readBack[i].fields, defs[i].fields);
            EXPECT_EQ(readBack[i].kind, defs[i].kind);
            EXPECT_EQ(readBack[i].caseInsensitive, defs[i].caseInsensitive);
            EXPECT_EQ(readBack[i].file, defs[i].file);
        }
    }

    // "nameorder": names equal but for case follow one another by ID.
    pxdoc_t* doc = PX_new();
    ASSERT_GE(PX_open_file(doc, (dir.path() / "material.xg1").c_str()), 0);
    std::vector<long> ids;
    // The buffer has to hold a whole record of material.xg1, so wider fields in that index may
    // need a larger one.
    char buf[128];
    for (int r = 0; r < PX_get_num_records(doc); ++r) {
        ASSERT_TRUE(PX_get_record(doc, r, buf));
        long id = 0;
        // The ID is read as the four bytes at offset 60, which depends on the widths of the fields
        // before it. A result of 0 would mean a null, so that fails as well.
        ASSERT_GT(PX_get_data_long(doc, buf + 60, 4, &id), 0);
        ids.push_back(id);
    }
    PX_close(doc);
    PX_delete(doc);
    // "Amber" (2) comes first. "rose" (1) and "Rose" (3) tie once case is folded, so the ID puts 1
    // before 3. A case-sensitive index would put the capital first and give 2, 3, 1.
    EXPECT_EQ(ids, (std::vector<long> { 2, 1, 3 }));
}
