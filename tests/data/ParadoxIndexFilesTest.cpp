// Index files written by Paradox itself as the oracle of our orders: for every primary (.PX)
// and secondary (.Xnn, .XGn) index file among the real sample tables, the order the dataset
// layer builds in memory for that index over the table's records is the order the file lists
// them, equal keys included (Paradox puts them in the order of the table's key, which in these
// tables is also their record order). The samples are in the sort orders ascii, ANSII850,
// DBWINUS0 and china; their text keys hold capitals, digits and a few signs only.
#include "platform/data/IndexOrder.h"
#include "platform/paradox/AsciiCase.h"
#include "platform/paradox/index/IndexCatalog.h"
#include "platform/paradox/index/IndexFileEntries.h"
#include "platform/paradox/read/ParadoxTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace qel;

namespace {

const fs::path Samples = QEL_SAMPLES_DIR;

struct SampleIndex
{
    const char* file; // under the samples folder
    const char* sortOrder; // as the table names it (a .PX stores only the order's byte)
    std::size_t entries; // the file's entries (.PX: the table records its leaves cover)
    bool maintained; // false: the file may lag the table, its entries must only be in order
};

// Every index file of the samples (the next test keeps this list complete).
const SampleIndex SampleIndexes[] = {
    { "db/AREACODE.PX", "ascii", 135, true },
    { "db/AREACODES.PX", "DBWINUS0", 370, true },
    { "db/AREACODES.XG0", "DBWINUS0", 370, true }, // State, then AC: ties by the key
    { "db/CUSTOMER.PX", "ANSII850", 20, true },
    { "db/CUSTOMER.X06", "ANSII850", 20, true }, // City: ties by CustNo
    { "db/GENERAL.PX", "china", 3, true },
    { "db/HERCULES.PX", "ANSII850", 20, true }, // names with underscores and digits
    { "db/ORDERS.PX", "ascii", 224, true },
    { "db/SERVER.PX", "ANSII850", 4, true },
    { "fields/fmemo.px", "ascii", 2, true },
    { "fields/graphic.px", "ascii", 3, true },
    { "fields/graphic240.px", "ascii", 1, true },
    { "fields/long.px", "ascii", 3, true },
    { "fields/memo.px", "ascii", 2, true },
    { "fields/ole.px", "ascii", 1, true },
    { "geog/County.PX", "ascii", 3218, true },
    { "geog/tblAC.PX", "ascii", 220, true },
    { "geog/tblsttes.PX", "ascii", 58, true },
    { "joins/A.PX", "ANSII850", 3, true },
    { "joins/B.PX", "ANSII850", 3, true },
    { "joins/C.PX", "ANSII850", 3, true },
    { "joins/C.X02", "ANSII850", 3, true },
    { "joins/C.X03", "ANSII850", 3, true },
    { "joins/case.x01", "ANSII850", 0, false }, // not maintained; the table has one record since
    { "joins/fk1.px", "ascii", 0, true },
    { "joins/fk1.x02", "ascii", 0, true },
    { "joins/fk2.px", "ascii", 0, true },
    { "joins/fk2.x02", "ascii", 0, true },
    { "joins/fk3.px", "ascii", 0, true },
    { "joins/fk3.x03", "ascii", 0, true },
    { "joins/fk4.px", "ascii", 2, true },
    { "joins/fk4.XG0", "ascii", 2, true }, // FK1, FK all blank: ties by ID
    { "joins/indexed.xg0", "ANSII850", 0, false }, // descending, not maintained
    { "joins/multiple.PX", "ascii", 0, true },
    { "joins/multiple.X02", "ascii", 0, true },
    { "joins/multiple.X04", "ascii", 0, true },
    { "joins/primary.px", "ascii", 0, true },
    { "joins/to_multiple.X02", "ascii", 0, true },
    { "joins/to_multiple.px", "ascii", 0, true },
    { "joins/two.px", "ascii", 0, true },
};

bool isIndexFileName(const fs::path& p)
{
    const std::string ext = paradox::lowerAscii(p.extension().string());
    return ext == ".px" || (ext.size() == 4 && ext[1] == 'x' && ext != ".xml");
}

fs::path tableOf(const fs::path& indexFile)
{
    const std::string stem = paradox::lowerAscii(indexFile.stem().string());
    for (const auto& e : fs::directory_iterator(indexFile.parent_path())) {
        if (paradox::lowerAscii(e.path().stem().string()) == stem
            && paradox::lowerAscii(e.path().extension().string()) == ".db") {
            return e.path();
        }
    }
    return {};
}

TEST(ParadoxIndexFiles, TheListHoldsEverySampleIndexFile)
{
    std::set<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(Samples)) {
        if (e.is_regular_file() && isIndexFileName(e.path())) {
            found.insert(fs::relative(e.path(), Samples).generic_string());
        }
    }
    std::set<std::string> listed;
    for (const SampleIndex& s : SampleIndexes) {
        listed.insert(s.file);
    }
    EXPECT_EQ(found, listed);
}

class SampleIndexOrder : public ::testing::TestWithParam<SampleIndex>
{
};

TEST_P(SampleIndexOrder, InMemoryOrderIsTheFilesOrder)
{
    const SampleIndex& s = GetParam();
    const fs::path file = Samples / s.file;
    const fs::path db = tableOf(file);
    ASSERT_FALSE(db.empty()) << "no table beside " << s.file;
    const auto table = paradox::ParadoxTable::open(db, "");
    const paradox::TableHeader x = paradox::ParadoxTable::readHeader(file);
    EXPECT_EQ(table->header().sortOrderName, s.sortOrder);
    EXPECT_EQ(x.sortOrder, table->header().sortOrder) << "the file is stamped with the table's order";

    const auto defs = paradox::readIndexDefinitions(db, table->header());
    const auto def = std::find_if(defs.begin(), defs.end(), [&](const auto& d) { return d.file == file; });
    ASSERT_NE(def, defs.end()) << "the catalogue does not list " << s.file;
    const data::IndexOrder order(table, *def);
    const std::vector<std::size_t> fileRows = paradox::indexFileRows(file, *table);
    ASSERT_EQ(fileRows.size(), s.entries);
    if (s.maintained) {
        const std::vector<std::size_t> memoryRows(order.rows().begin(), order.rows().end());
        EXPECT_EQ(fileRows, memoryRows) << "index \"" << def->name << "\" of " << db.filename();
    } else {
        // The entries the file still holds come in our order.
        std::vector<std::size_t> rank(table->recordCount());
        for (std::size_t i = 0; i < order.rows().size(); ++i) {
            rank[static_cast<std::size_t>(order.rows()[i])] = i;
        }
        EXPECT_TRUE(std::is_sorted(
            fileRows.begin(), fileRows.end(), [&](std::size_t a, std::size_t b) { return rank[a] < rank[b]; }));
    }
}

std::string caseName(const ::testing::TestParamInfo<SampleIndex>& info)
{
    std::string name;
    for (char c : std::string(info.param.file)) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleIndexOrder, ::testing::ValuesIn(SampleIndexes), caseName);

} // namespace
