// Ranges: the records from a start key to an end key of the current index, partial and open
// keys, the event on applying, and cancelling that keeps the current record.
#include "platform/data/EDatabaseError.h"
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

class RangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareIndexedCatalogue(dir.path());
        filesBefore = fingerprintFiles(dir.path(), indexedCatalogueExtensions());
    }
    void TearDown() override
    {
        // Reading never writes: every catalogue file is as it was after the fixture was made.
        EXPECT_EQ(fingerprintFiles(dir.path(), indexedCatalogueExtensions()), filesBefore);
        Session().RemoveAllPasswords();
    }

    std::unique_ptr<TTable> open(const std::string& name, const std::string& index)
    {
        return openCountingScrolls(dir.path(), name, index, scrolls);
    }

    static std::vector<std::string> pairs(TTable& t)
    {
        std::vector<std::string> out;
        for (int r = 0; r < t.RecordCount(); ++r) {
            out.push_back(t.CellText(r, 0) + "/" + t.CellText(r, 1));
        }
        return out;
    }

    TempDir dir;
    std::map<std::string, std::string> filesBefore;
    int scrolls = 0;
};

TEST_F(RangeTest, RangesOnTheLinkTableKey)
{
    auto t = open("matsupp.db", "");
    struct Case
    {
        std::vector<std::string> start;
        std::vector<std::string> end;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        { { "1" }, { "3" }, { "1/11", "1/12", "1/13", "2/14", "3/11", "3/12" } },
        { { "3" }, { "3" }, { "3/11", "3/12" } },
        { { "1", "12" }, { "3", "11" }, { "1/12", "1/13", "2/14", "3/11" } },
        { { "4" }, {}, { "4/13", "5/99", "7/12" } }, // open end
        { {}, { "1", "11" }, { "1/11" } }, // open start
        { { "6" }, { "6" }, {} }, // no record
        { { "5" }, { "2" }, {} }, // start after end
    };
    for (const auto& c : cases) {
        t->SetRange(c.start, c.end);
        EXPECT_EQ(pairs(*t), c.rows);
        EXPECT_EQ(t->RecordCount(), static_cast<int>(c.rows.size()));
        EXPECT_EQ(t->RecNo(), c.rows.empty() ? -1 : 0);
        EXPECT_EQ(t->Eof(), c.rows.empty());
        t->CancelRange();
        EXPECT_EQ(t->RecordCount(), 9);
    }
}

TEST_F(RangeTest, ApplyingRaisesTheEventAndCancellingKeepsTheRecord)
{
    auto t = open("matsupp.db", "");
    t->SetRangeStart();
    t->SetKeyField("MaterialID", "3");
    t->SetRangeEnd();
    t->SetKeyField("MaterialID", "4");
    EXPECT_EQ(t->RecordCount(), 9) << "nothing changes before ApplyRange";
    t->ApplyRange();
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(pairs(*t), (std::vector<std::string> { "3/11", "3/12", "4/13" }));
    t->Last();
    scrolls = 0;
    t->CancelRange();
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(t->RecordCount(), 9);
    EXPECT_EQ(t->CellText(t->RecNo(), 0) + "/" + t->CellText(t->RecNo(), 1), "4/13");
    EXPECT_EQ(t->RecNo(), 6);

    // EditRangeEnd keeps the start and changes the end only.
    t->SetRange({ "3" }, { "4" });
    t->EditRangeEnd();
    t->SetKeyField("MaterialID", "5");
    t->ApplyRange();
    EXPECT_EQ(pairs(*t), (std::vector<std::string> { "3/11", "3/12", "4/13", "5/99" }));
    EXPECT_THROW(t->SetRange({ "x" }, { "4" }), EDatabaseError);
}

TEST_F(RangeTest, RangesCompareAsTheIndexDoes)
{
    auto t = open("supplier.DB", "SupName");
    struct Case
    {
        std::string start;
        std::string end;
        int count;
    };
    const Case cases[] = {
        { "ab", "abz", 2 }, // Abc Maison, abe Essences
        { "AB", "ABZ", 2 },           { "abc", "abe", 1 }, // "abe Essences" is after "abe"
        { "abc", "ABE ESSENCES", 2 }, { "b", "z", 0 },
    };
    for (const auto& c : cases) {
        t->SetRange({ c.start }, { c.end });
        EXPECT_EQ(t->RecordCount(), c.count) << c.start << ".." << c.end;
    }
    // A seek stays inside the range.
    t->SetRange({ "ab" }, { "abz" });
    t->FindNearest({ "zz" });
    EXPECT_EQ(t->FieldByName("Name")->AsString(), "abe Essences");
    EXPECT_FALSE(t->FindKey({ "aaron flacons" }));
}

} // namespace
