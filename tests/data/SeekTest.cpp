// Seeks after key entry: the nearest seek (first key at or after, else the last record, no
// event), the exact seek (event when found, no move when not), as the selected index compares:
// text without regard to case on case-insensitive indexes, numbers as numbers, partial keys on
// the given fields only, text cut to the field's capacity.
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

class SeekTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CatalogueData data = smallCatalogue();
        // A name that fills the whole field (60 characters).
        data.suppliers.push_back({ 15, "Azur " + std::string(55, 'z'), "", "", "", "" });
        prepareIndexedCatalogue(dir.path(), data);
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

    TempDir dir;
    std::map<std::string, std::string> filesBefore;
    int scrolls = 0;
};

TEST_F(SeekTest, NearestSeekOnACaseInsensitiveNameIndex)
{
    auto t = open("supplier.DB", "SupName");
    struct Case
    {
        std::string key;
        std::string expected;
    };
    const std::string longName = "Azur " + std::string(55, 'z');
    const Case cases[] = {
        { "", "Aaron Flacons" }, // an empty key sorts before every name
        { "a", "Aaron Flacons" },  { "ab", "Abc Maison" },
        { "AB", "Abc Maison" },    { "abc maison", "Abc Maison" },
        { "ABE", "abe Essences" }, { "abz", "Acacia Verre" },
        { "b", longName }, // past every name: the last record
        { "zzzz", longName },      { "Acacia Verre ", longName }, // a trailing blank sorts after the name itself
    };
    for (const auto& c : cases) {
        t->SetRecNo(2);
        scrolls = 0;
        t->SetKey();
        t->SetKeyField("name", c.key);
        t->GotoNearest();
        EXPECT_EQ(t->FieldByName("Name")->AsString(), c.expected) << "'" << c.key << "'";
        EXPECT_FALSE(t->Eof()) << c.key;
        EXPECT_EQ(scrolls, 0) << "a nearest seek raises no event: " << c.key;
        // FindNearest is the same seek.
        t->First();
        t->FindNearest({ c.key });
        EXPECT_EQ(t->FieldByName("Name")->AsString(), c.expected) << "'" << c.key << "'";
    }
}

TEST_F(SeekTest, AKeyLongerThanTheFieldIsCutToItsCapacity)
{
    auto t = open("supplier.DB", "SupName");
    const std::string longName = "Azur " + std::string(55, 'z');
    EXPECT_TRUE(t->FindKey({ longName + "zzz and more" }));
    EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 15);
    EXPECT_TRUE(t->FindKey({ "AZUR " + std::string(55, 'Z') + "!" }));
}

TEST_F(SeekTest, NearestSeekOnTheFirstFieldOfACompositeIndex)
{
    auto t = open("Material.Db", "NameOrder");
    struct Case
    {
        const char* key;
        int id;
    };
    const Case cases[] = {
        { "AMBRE NUIT", 3 }, // equal names ignoring case: the smaller ID comes first
        { "Ambre Nuit", 3 },
        { "ambre nuiu", 5 },
        { "l'heure", 2 },
        { "\xC3\xA9t\xC3\xA9", 4 },
        { "\xC3\x89T\xC3\x89 DOR\xC3\x89", 4 },
    };
    for (const auto& c : cases) {
        t->Last();
        t->FindNearest({ c.key });
        EXPECT_EQ(t->FieldByName("ID")->AsInteger(), c.id) << c.key;
    }
}

TEST_F(SeekTest, ExactSeekOnANumericKey)
{
    auto t = open("supplier.db", "");
    struct Case
    {
        const char* key;
        bool found;
        int idAfter; // the record afterwards; the table starts on ID 13 each time
    };
    const Case cases[] = {
        { "11", true, 11 },  { "15", true, 15 },  { "12", true, 12 },    { " 14 ", true, 14 },
        { "10", false, 13 }, { "16", false, 13 }, { "12.5", false, 13 }, { "120", false, 13 },
    };
    for (const auto& c : cases) {
        t->FindKey({ "13" });
        scrolls = 0;
        EXPECT_EQ(t->FindKey({ c.key }), c.found) << c.key;
        EXPECT_EQ(t->FieldByName("ID")->AsInteger(), c.idAfter) << c.key;
        EXPECT_EQ(scrolls, c.found ? 1 : 0) << c.key;
    }
    // Numbers compare as numbers, not as text: "9" before "12".
    t->FindNearest({ "9" });
    EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 11);
    t->FindNearest({ "12.5" });
    EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 13);
    t->FindNearest({ "100" });
    EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 15) << "past the last key: the last record";
    EXPECT_THROW(t->FindKey({ "abc" }), EDatabaseError) << "text for a number field";
}

TEST_F(SeekTest, PartialAndFullKeysOnATwoFieldKey)
{
    auto t = open("matsupp.db", "");
    EXPECT_TRUE(t->FindKey({ "3", "12" }));
    EXPECT_EQ(t->FieldByName("SupplierType")->AsString(), "B");
    EXPECT_TRUE(t->FindKey({ "3" })); // the first link of perfume 3
    EXPECT_EQ(t->FieldByName("SupplierID")->AsInteger(), 11);
    EXPECT_FALSE(t->FindKey({ "6" }));
    EXPECT_FALSE(t->FindKey({ "3", "13" }));
    EXPECT_EQ(t->FieldByName("SupplierID")->AsInteger(), 11) << "a failed seek stays";

    t->SetKey();
    t->SetKeyField("SupplierID", std::int64_t { 13 });
    t->SetKeyField("MaterialID", std::int64_t { 1 });
    EXPECT_TRUE(t->GotoKey());
    EXPECT_EQ(t->RecNo(), 2);
    EXPECT_THROW(t->FindKey({ "1", "2", "3" }), EDatabaseError) << "more values than the key has fields";
}

TEST_F(SeekTest, KeyEntryIsCheckedBeforeTheSeek)
{
    auto t = open("matsupp.db", "");
    EXPECT_THROW(t->SetKeyField("MaterialID", "1"), EDatabaseError) << "not in key entry";
    t->SetKey();
    EXPECT_TRUE(t->InKeyEntry());
    EXPECT_THROW(t->SetKeyField("SupplierType", "B"), EDatabaseError) << "not a field of the index";
    EXPECT_THROW(t->SetKeyField("Nothing", "B"), EDatabaseError);
    EXPECT_THROW(t->SetKeyField("MaterialID", "x"), EDatabaseError);
    t->SetKeyField("MaterialID", "7");
    EXPECT_TRUE(t->GotoKey());
    EXPECT_FALSE(t->InKeyEntry());
    // EditKey keeps the buffer, SetKey clears it.
    t->EditKey();
    t->SetKeyField("SupplierID", "12");
    EXPECT_TRUE(t->GotoKey());
    t->SetKey();
    t->SetKeyField("SupplierID", "12"); // the first field left blank sorts first
    t->GotoNearest();
    EXPECT_EQ(t->RecNo(), 0);
}

TEST_F(SeekTest, SeeksAtBothEndsOfTheOrder)
{
    // The international order: ambre nuit, Ambre Nuit, Brume, Cuir Fumé, Été Doré,
    // L'Heure Verte, Zephyr Blanc; accented letters sort with their base letter.
    auto t = open("Material.Db", "NameOrder");
    t->FindNearest({ "" });
    EXPECT_EQ(t->RecNo(), 0);
    t->FindNearest({ "zz" });
    EXPECT_EQ(t->RecNo(), t->RecordCount() - 1);
    EXPECT_FALSE(t->Eof()) << "a seek lands on a record";
    EXPECT_TRUE(t->FindKey({ "ambre nuit" }));
    EXPECT_EQ(t->RecNo(), 0);
    EXPECT_TRUE(t->FindKey({ "zephyr BLANC" }));
    EXPECT_EQ(t->RecNo(), t->RecordCount() - 1);
    EXPECT_TRUE(t->FindKey({ "\xC3\x89t\xC3\xA9 Dor\xC3\xA9" }));
    EXPECT_EQ(t->RecNo(), 4);
    t->FindNearest({ "\xC3\xA9t\xC3\xA9 dor\xC3\xA9 plus" });
    EXPECT_EQ(t->FieldByName("Name")->AsString(), "L'Heure Verte");
}

} // namespace
