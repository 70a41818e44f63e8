// The index files AddIndex writes list their entries in the order their stamped sort order
// gives: for tables in the ascii and in the international order, holding names that differ
// only in case and accents (and equal names), every .PX, .Xnn and .XGn file reads back in
// exactly the order of the in-memory index of the same name, over several blocks; and a table
// keyed on such names lies in that order, as its .PX lists it. This used to break: the writer
// listed the entries of international tables by bytes with an ASCII fold, so "Étoile" came
// after "Zinc", and keyed such tables' records by bytes.
#include "platform/data/IndexOrder.h"
#include "platform/data/TTable.h"
#include "platform/paradox/collate/Collation.h"
#include "platform/paradox/index/IndexCatalog.h"
#include "platform/paradox/index/IndexFileEntries.h"
#include "platform/paradox/read/ParadoxTable.h"
#include "platform/paradox/write/TableWriter.h"
#include "tests/data/support/IndexedCatalogue.h"
#include "tests/data/support/TempDir.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;
using namespace qel;
using paradox::FieldType;
using paradox::Value;

namespace {

// Names that differ only in case or accents, with repeats, so that every level of the language
// order and the ties decide somewhere.
const char* const Names[] = {
    "etoile",
    "Etoile",
    "\xC3\xA9toile",
    "\xC3\x89toile",
    "\xC3\x89TOILE",
    "ETOILE",
    "nandu",
    "Nandu",
    "\xC3\x91"
    "and\xC3\xBA",
    "\xC3\xB1"
    "and\xC3\xBA",
    "Zinc",
    "zinc",
    "abc",
    "ABC",
    "\xC3\xA0"
    "bc",
    "Rose",
    "ros\xC3\xA9",
    "ROSE",
    "co-op",
    "coop",
    "C\xC3\xB4te",
    "cote",
    "\xC5\x92uvre",
    "Ouvre",
    "",
};

fs::path writeNames(const fs::path& dir, std::uint8_t sortOrder, const std::string& sortOrderName)
{
    paradox::TableLayout layout;
    layout.fields = { { "ID", FieldType::Long, 4 }, { "Name", FieldType::Alpha, 20 }, { "Kind", FieldType::Alpha, 3 } };
    layout.keyFieldCount = 1;
    layout.sortOrder = sortOrder;
    layout.sortOrderName = sortOrderName;
    layout.blockSize = 2048; // several blocks, so that the trees have several leaves
    std::vector<std::vector<Value>> records;
    const std::size_t n = std::size(Names);
    for (std::int64_t id = 1; id <= 400; ++id) {
        const char* name = Names[(static_cast<std::size_t>(id) * 7) % n];
        const char* kind = (id % 3 == 0) ? "b" : (id % 3 == 1 ? "B" : "\xC3\x89");
        records.push_back({ Value(FieldType::Long, id),
                            *name ? Value(FieldType::Alpha, std::string(name)) : Value(),
                            Value(FieldType::Alpha, std::string(kind)) });
    }
    const fs::path db = dir / "NAMES.DB";
    paradox::writeTable(db, layout, records);
    return db;
}

struct Addition
{
    const char* name;
    const char* fields;
    data::TIndexOptions options;
};

const Addition Additions[] = {
    { "primary", "ID", { data::TIndexOption::ixPrimary } },
    { "Name", "Name", {} }, // .X02: one case-sensitive field
    { "nameci", "Name", { data::TIndexOption::ixCaseInsensitive } },
    { "namecs", "Name;ID", {} },
    { "kindname", "Kind;Name", { data::TIndexOption::ixCaseInsensitive } },
    { "namedown", "Name", { data::TIndexOption::ixDescending } },
};

struct SortOrderCase
{
    const char* what;
    std::uint8_t sortOrder;
    const char* name;
};

class IndexFileOrder : public ::testing::TestWithParam<SortOrderCase>
{
};

TEST_P(IndexFileOrder, EveryWrittenFileListsTheInMemoryOrder)
{
    const SortOrderCase& c = GetParam();
    data::testing::TempDir dir;
    data::testing::readySessionFor(dir.path());
    const fs::path db = writeNames(dir.path(), c.sortOrder, c.name);
    data::TTable table;
    table.SetDatabaseName(dir.path().string());
    table.SetTableName("NAMES.DB");
    for (const Addition& a : Additions) {
        table.AddIndex(a.name, a.fields, a.options);
    }

    const auto t = paradox::ParadoxTable::open(db, "");
    const auto defs = paradox::readIndexDefinitions(db, t->header());
    std::set<std::string> names;
    for (const auto& def : defs) {
        SCOPED_TRACE(def.name + " in " + def.file.filename().string());
        names.insert(def.name);
        const paradox::TableHeader stamp = paradox::ParadoxTable::readHeader(def.file);
        EXPECT_EQ(stamp.sortOrder, c.sortOrder);
        EXPECT_EQ(paradox::isLanguageOrder(stamp), paradox::isLanguageOrder(c.sortOrder, c.name))
            << "the file's stamp names the order its entries are in";
        const data::IndexOrder order(t, def);
        const std::vector<std::size_t> inMemory(order.rows().begin(), order.rows().end());
        EXPECT_EQ(paradox::indexFileRows(def.file, *t), inMemory);
    }
    EXPECT_EQ(names.size(), std::size(Additions));
    // The trees have several leaves: a wrong block order would show.
    EXPECT_GT(paradox::readIndexTreeLeaves(dir.path() / "NAMES.PX").size(), 2u);
}

TEST_P(IndexFileOrder, TextKeyedTableListsItsKeyOrder)
{
    const SortOrderCase& c = GetParam();
    data::testing::TempDir dir;
    paradox::TableLayout layout;
    layout.fields = { { "Name", FieldType::Alpha, 20 }, { "ID", FieldType::Long, 4 } };
    layout.keyFieldCount = 1;
    layout.sortOrder = c.sortOrder;
    layout.sortOrderName = c.name;
    layout.blockSize = 2048;
    std::vector<std::vector<Value>> records;
    for (std::int64_t round = 0; round < 4; ++round) { // enough records for several blocks
        for (const char* name : Names) {
            // In the ascii order the table's records lie in the byte order of the code page,
            // which the engine's text order (code points) follows only up to U+00FF: Windows-1252
            // puts Œ (U+0152) at 0x8C, below the accented letters.
            const bool beyondLatin1 = std::string_view(name).find("\xC5") != std::string_view::npos;
            if (*name && !(beyondLatin1 && c.sortOrder == 0)) {
                records.push_back(
                    { Value(FieldType::Alpha, std::to_string(3 - round) + name), Value(FieldType::Long, round) });
                records.push_back(
                    { Value(FieldType::Alpha, name + std::to_string(round)), Value(FieldType::Long, round) });
            }
        }
    }
    const fs::path db = dir.path() / "KEYED.DB";
    paradox::writeTable(db, layout, records);
    const auto t = paradox::ParadoxTable::open(db, "");
    const auto defs = paradox::readIndexDefinitions(db, t->header());
    ASSERT_EQ(defs.size(), 1u);
    const data::IndexOrder order(t, defs[0]);
    std::vector<std::size_t> recordOrder(t->recordCount());
    std::iota(recordOrder.begin(), recordOrder.end(), std::size_t { 0 });
    // The records lie in key order, and the .PX lists them so.
    EXPECT_EQ(std::vector<std::size_t>(order.rows().begin(), order.rows().end()), recordOrder);
    EXPECT_EQ(paradox::indexFileRows(defs[0].file, *t), recordOrder);
    EXPECT_GT(paradox::readIndexTreeLeaves(defs[0].file).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(SortOrders,
                         IndexFileOrder,
                         ::testing::Values(SortOrderCase { "ascii", 0x00, "ascii" },
                                           SortOrderCase { "international", 0x62, "ANSIINTL" },
                                           // An old header names no order; its byte decides.
                                           SortOrderCase { "unnamedLanguageOrder", 0xB7, "" }),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace
