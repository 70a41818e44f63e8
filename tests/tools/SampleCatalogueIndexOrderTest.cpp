// The sample catalogue's index files, written by the catalogue tools' own code (the tables from
// sample/*.tsv in the international order, then the nine indexes through AddIndex): every .PX,
// .Xnn and .XGn of the four tables reads back in the order of the in-memory index of the same
// name, and MATERIAL.XG1 ("nameorder") in the order of the perfume list, "Étoile ..." and
// "Ñandú" among the E and N names rather than after Z, where the writer used to put them.
#include "app/catalogue/CatalogueIndexes.h"
#include "platform/data/IndexOrder.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TQuery.h"
#include "platform/data/TSession.h"
#include "platform/paradox/collate/Collation.h"
#include "platform/paradox/index/IndexCatalog.h"
#include "platform/paradox/index/IndexFileEntries.h"
#include "platform/paradox/read/ParadoxTable.h"
#include "tools/support/CatalogueWriter.h"
#include "tools/support/SampleSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace qel;

namespace {

constexpr const char* Password = "amber5";

class SampleCatalogueIndexes : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = fs::temp_directory_path() / ("qel-sample-order-" + std::to_string(::getpid()));
        fs::remove_all(s_dir);
        fs::create_directories(s_dir);
        tools::writeCatalogue(
            s_dir, tools::loadSampleSource(fs::path(QEL_SOURCE_DIR) / "sample"), { .password = Password });
        data::Session().RemoveAllPasswords();
        data::Session().AddPassword(Password);
        catalogue::addCatalogueIndexes(s_dir);
    }
    static void TearDownTestSuite() { fs::remove_all(s_dir); }
    static fs::path s_dir;
};
fs::path SampleCatalogueIndexes::s_dir;

TEST_F(SampleCatalogueIndexes, EveryIndexFileListsTheInMemoryOrder)
{
    const struct
    {
        const char* table;
        std::vector<std::string> files; // every index file the tools write for it
    } cases[] = {
        { "MATERIAL.DB", { "MATERIAL.PX", "MATERIAL.XG0", "MATERIAL.XG1" } },
        { "SUPPLIER.DB", { "SUPPLIER.PX", "SUPPLIER.XG0" } },
        { "MATSUPP.DB", { "MATSUPP.PX", "MATSUPP.XG0" } },
        { "SYNON.DB", { "SYNON.PX", "SYNON.XG0" } },
    };
    for (const auto& c : cases) {
        const fs::path db = s_dir / c.table;
        const auto table = paradox::ParadoxTable::open(db, Password);
        ASSERT_EQ(table->header().sortOrderName, "ANSIINTL");
        std::vector<std::string> files;
        for (const auto& def : paradox::readIndexDefinitions(db, table->header())) {
            SCOPED_TRACE(def.file.filename().string() + " (" + def.name + ")");
            files.push_back(def.file.filename().string());
            const data::IndexOrder order(table, def);
            const std::vector<std::size_t> inMemory(order.rows().begin(), order.rows().end());
            EXPECT_EQ(paradox::indexFileRows(def.file, *table), inMemory);
        }
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, c.files) << c.table;
    }
}

TEST_F(SampleCatalogueIndexes, NameOrderFileListsThePerfumeListsOrder)
{
    data::Session().RemoveAllPasswords();
    data::Session().AddPassword(Password);
    data::TDatabase database;
    database.SetDatabaseName("SAMPLEORDER");
    database.Params() = { "Path=" + s_dir.string() };
    data::TQuery list;
    list.SetDatabaseName("SAMPLEORDER");
    list.SQL().Add("SELECT * FROM Material ORDER BY Name");
    list.Open();
    std::vector<std::string> listNames;
    for (int r = 0; r < list.RecordCount(); ++r) {
        listNames.push_back(paradox::foldCase(list.CellText(r, 1)));
    }
    list.Close();

    const fs::path db = s_dir / "MATERIAL.DB";
    const auto table = paradox::ParadoxTable::open(db, Password);
    const int id = table->fieldIndex("ID");
    const int name = table->fieldIndex("Name");
    std::vector<std::string> fileNames;
    std::vector<std::string> seen;
    std::int64_t previousId = 0;
    for (std::size_t row : paradox::indexFileRows(s_dir / "MATERIAL.XG1", *table)) {
        const std::string folded = paradox::foldCase(table->text(row, name));
        const std::int64_t thisId = table->integer(row, id);
        if (!fileNames.empty() && fileNames.back() == folded) {
            EXPECT_LT(previousId, thisId) << "names equal but for case follow one another by ID: " << folded;
        }
        fileNames.push_back(folded);
        previousId = thisId;
    }
    // Names equal but for case fall together in both; the list orders them by capitals, the
    // index by ID, so the lists compare in small letters.
    EXPECT_EQ(fileNames, listNames);
    ASSERT_EQ(fileNames.size(), table->recordCount());
    const auto at = [&](const std::string& prefix) {
        return std::find_if(fileNames.begin(), fileNames.end(), [&](const auto& n) { return n.starts_with(prefix); })
            - fileNames.begin();
    };
    EXPECT_LT(at("\xC3\xA9toile"), at("f")) << "Étoile among the E names";
    EXPECT_LT(at("\xC3\xB1"
                 "and\xC3\xBA"),
              at("o"))
        << "Ñandú among the N names";
}

} // namespace
