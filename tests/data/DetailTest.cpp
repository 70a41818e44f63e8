// Detail tables: limited to the records of the master's current record, following every move
// and change of the master (before the master's own handler runs), and not limited while the
// master is closed.
#include "platform/data/EDatabaseError.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TSession.h"
#include "platform/data/TTable.h"
#include "tests/data/support/CatalogueFixture.h"
#include "tests/data/support/IndexedCatalogue.h"
#include "tests/data/support/TempDir.h"

#include <gtest/gtest.h>

#include <map>

using namespace qel::data;
using namespace qel::data::testing;

namespace {

class DetailTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareIndexedCatalogue(dir.path(), data);
        filesBefore = fingerprintFiles(dir.path(), indexedCatalogueExtensions());
        for (auto* t : { &material, &links, &synonyms, &supplier, &links2 }) {
            t->SetDatabaseName(dir.path().string());
        }
        material.SetTableName("MATERIAL.DB");
        sourceMaterial.SetDataSet(&material);
        links.SetTableName("MATSUPP.DB");
        links.SetIndexFieldNames("materialid");
        links.SetMasterSource(&sourceMaterial);
        links.SetMasterFields("ID");
        synonyms.SetTableName("SYNON.DB");
        synonyms.SetIndexFieldNames("materialid");
        synonyms.SetMasterSource(&sourceMaterial);
        synonyms.SetMasterFields("ID");
        supplier.SetTableName("supplier.DB");
        supplier.SetIndexName("SupName");
        sourceSupplier.SetDataSet(&supplier);
        links2.SetTableName("MatSupp.Db");
        links2.SetIndexFieldNames("SupplierId");
        links2.SetMasterSource(&sourceSupplier);
        links2.SetMasterFields("ID");
    }
    void TearDown() override
    {
        // Reading never writes: every catalogue file is as it was after the fixture was made.
        EXPECT_EQ(fingerprintFiles(dir.path(), indexedCatalogueExtensions()), filesBefore);
        Session().RemoveAllPasswords();
    }

    // The links of a perfume as the fixture holds them, by SupplierID.
    std::vector<std::string> expectedLinks(int materialId) const
    {
        std::vector<std::string> out;
        for (const auto& l : data.links) {
            if (l.materialId == materialId) {
                out.push_back(std::to_string(l.supplierId));
            }
        }
        std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return std::stoi(a) < std::stoi(b); });
        return out;
    }
    static std::vector<std::string> column(TTable& t, int field)
    {
        std::vector<std::string> out;
        for (int r = 0; r < t.RecordCount(); ++r) {
            out.push_back(t.CellText(r, field));
        }
        return out;
    }

    TempDir dir;
    std::map<std::string, std::string> filesBefore;
    CatalogueData data = smallCatalogue();
    TTable material, links, synonyms, supplier, links2;
    TDataSource sourceMaterial, sourceSupplier;
};

TEST_F(DetailTest, DetailsAreNotLimitedWhileTheMasterIsClosed)
{
    links.Open();
    synonyms.Open();
    EXPECT_EQ(links.RecordCount(), static_cast<int>(data.links.size()));
    EXPECT_EQ(synonyms.RecordCount(), static_cast<int>(data.synonyms.size()));
    material.Open();
    EXPECT_EQ(column(links, 1), expectedLinks(1));
    EXPECT_EQ(synonyms.RecordCount(), 2);
    material.Close();
    EXPECT_EQ(links.RecordCount(), static_cast<int>(data.links.size())) << "unlimited again";
}

TEST_F(DetailTest, DetailsFollowEveryMoveOfTheMaster)
{
    links.Open();
    synonyms.Open();
    // The master's handler already sees its details limited to the new record.
    int checked = 0;
    material.AfterScroll = [&](TDataSet*) {
        const int id = material.FieldByName("ID")->AsInteger();
        EXPECT_EQ(column(links, 1), expectedLinks(id)) << id;
        ++checked;
    };
    material.Open();
    for (int id = 1; id <= 7; ++id) {
        material.FindKey({ std::to_string(id) });
        EXPECT_EQ(column(links, 1), expectedLinks(id)) << id;
        EXPECT_EQ(links.Eof(), expectedLinks(id).empty()) << id;
        if (!expectedLinks(id).empty()) {
            EXPECT_EQ(links.RecNo(), 0) << "a detail stands on its first record";
        }
    }
    EXPECT_EQ(checked, 8);
    // A move without the event (nearest seek) moves the details too.
    material.FindNearest({ "2" });
    EXPECT_EQ(column(links, 1), expectedLinks(2));
    // Synonyms in Pos order.
    material.First();
    EXPECT_EQ(column(synonyms, 2), (std::vector<std::string> { "Zephyr", "Blanc Zephyr" }));
    material.Next();
    EXPECT_EQ(synonyms.RecordCount(), 0);
    // A filter on the master that leaves it without a record empties the details.
    material.SetFiltered(true);
    material.SetFilter("Name = 'nothing*'");
    EXPECT_EQ(links.RecordCount(), 0);
    material.SetFilter("Name = 'Brume'");
    EXPECT_EQ(column(links, 1), expectedLinks(5));
}

TEST_F(DetailTest, ADetailOnASecondaryIndexFollowsItsMaster)
{
    links2.Open();
    supplier.Open(); // on "Aaron Flacons", ID 14
    EXPECT_EQ(column(links2, 0), (std::vector<std::string> { "2" }));
    supplier.Next(); // "Abc Maison", ID 11
    EXPECT_EQ(column(links2, 0), (std::vector<std::string> { "1", "3" }));
    supplier.Last(); // "Acacia Verre", ID 12
    EXPECT_EQ(column(links2, 0), (std::vector<std::string> { "1", "3", "7" }));
}

TEST_F(DetailTest, ADetailOpenedAfterItsMasterIsLimitedAtOnce)
{
    supplier.Open();
    supplier.Next();
    links2.Open();
    EXPECT_EQ(column(links2, 0), (std::vector<std::string> { "1", "3" }));
    links2.SetMasterSource(nullptr);
    EXPECT_EQ(links2.RecordCount(), static_cast<int>(data.links.size()));
}

TEST_F(DetailTest, LinksThatCannotWork)
{
    TDataSource own;
    own.SetDataSet(&links);
    EXPECT_THROW(links.SetMasterSource(&own), EDatabaseError);
    // More master fields than the detail's index has fields.
    supplier.Open();
    links2.SetMasterFields("ID;Name;City");
    EXPECT_THROW(links2.Open(), EDatabaseError);
    EXPECT_FALSE(links2.Active());
}

} // namespace
