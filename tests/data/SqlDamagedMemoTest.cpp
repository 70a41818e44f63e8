// SqlDamagedMemoTest: a statement over a table whose memo file has lost its blocks fails with
// an error instead of giving blank texts, every time it runs, and statements that read only
// the table's other columns still answer in full. The memo columns of one statement are
// decoded together, so this also shows that a failure in one of them spoils none of the others.
// A list of every field reads its memos when they are shown: a block spoiled inside a file of
// the right length is found then.
#include "platform/data/EDatabaseError.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TQuery.h"
#include "tests/data/support/CatalogueFixture.h"
#include "tests/data/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace qel::data;
using namespace qel::data::testing;

namespace {

// Perfumes whose memo texts are far too long for the record, so every one lives in MATERIAL.MB.
CatalogueData longMemoCatalogue()
{
    CatalogueData d;
    for (int id = 1; id <= 40; ++id) {
        PerfumeRecord p;
        p.id = id;
        p.name = "Perfume " + std::to_string(id);
        p.type = id % 2 ? "eau de toilette" : "extrait";
        p.odour = std::string(300, 'o') + std::to_string(id);
        p.composition = std::string(500, 'c') + std::to_string(id);
        p.literature = std::string(900, 'l') + std::to_string(id);
        p.materialCode = "QP-" + std::to_string(id);
        d.perfumes.push_back(p);
    }
    return d;
}

class SqlDamagedMemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CatalogueOptions options;
        options.withSynonyms = false;
        writeCatalogue(m_dir.path(), m_data, options);
        m_db.SetDatabaseName("DAMAGEDMEMO");
        m_db.Params() = { "Path=" + m_dir.path().string() };
    }

    int rows(const std::string& statement)
    {
        TQuery q;
        q.SetDatabaseName("DAMAGEDMEMO");
        q.SQL().Add(statement);
        q.Open();
        return q.RecordCount();
    }

    CatalogueData m_data = longMemoCatalogue();
    TempDir m_dir;
    TDatabase m_db;
};

TEST_F(SqlDamagedMemo, IntactMemosReadInFull)
{
    TQuery q;
    q.SetDatabaseName("DAMAGEDMEMO");
    q.SQL().Add("SELECT ID, Odour, Composition, literature, Name FROM Material ORDER BY ID");
    q.Open();
    ASSERT_EQ(q.RecordCount(), static_cast<int>(m_data.perfumes.size()));
    for (int r = 0; r < q.RecordCount(); ++r) {
        const PerfumeRecord& p = m_data.perfumes[static_cast<std::size_t>(r)];
        EXPECT_EQ(q.CellText(r, 1), p.odour);
        EXPECT_EQ(q.CellText(r, 2), p.composition);
        EXPECT_EQ(q.CellText(r, 3), p.literature);
        EXPECT_EQ(q.CellText(r, 4), p.name);
    }
}

TEST_F(SqlDamagedMemo, StatementsReadingTheMemosFailEveryTime)
{
    const auto memoFile = m_dir.path() / "MATERIAL.MB";
    ASSERT_TRUE(std::filesystem::exists(memoFile));
    ASSERT_GT(std::filesystem::file_size(memoFile), 4096U);
    std::filesystem::resize_file(memoFile, 2048); // the header block and one more stay

    for (const char* statement : {
             "SELECT * FROM Material ORDER BY Name",
             "SELECT * FROM Material", // the same again: no half-decoded column was kept
             "SELECT Name, literature FROM Material",
         }) {
        SCOPED_TRACE(statement);
        try {
            rows(statement);
            ADD_FAILURE() << "ran";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("MATERIAL.MB"), std::string::npos) << e.what();
            // The file layer's kind comes through SQLite, not the kind of a refused statement.
            EXPECT_TRUE(e.kind() == DbErrorKind::Truncated || e.kind() == DbErrorKind::Corrupt) << e.what();
        }
    }
    // The fields held in the records themselves are unharmed.
    EXPECT_EQ(rows("SELECT ID, Name, Type, MaterialID FROM Material ORDER BY Name"),
              static_cast<int>(m_data.perfumes.size()));
}

// A memo file whose length is right but one of whose blocks is spoiled: the list of every field
// opens, since its memos are read only when shown, and reading a memo in that block fails with
// the error naming the memo file, every time, while every other cell reads as written.
TEST_F(SqlDamagedMemo, AMemoInASpoiledBlockFailsWhenItIsRead)
{
    const auto memoFile = m_dir.path() / "MATERIAL.MB";
    {
        std::fstream f(memoFile, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096);
        const std::string spoiled(4096, '\x5a');
        f.write(spoiled.data(), static_cast<std::streamsize>(spoiled.size()));
    }
    TQuery q;
    q.SetDatabaseName("DAMAGEDMEMO");
    q.SQL().Add("SELECT * FROM Material ORDER BY ID");
    q.Open();
    ASSERT_EQ(q.RecordCount(), static_cast<int>(m_data.perfumes.size()));
    int failed = 0;
    for (int r = 0; r < q.RecordCount(); ++r) {
        const PerfumeRecord& p = m_data.perfumes[static_cast<std::size_t>(r)];
        EXPECT_EQ(q.CellText(r, 1), p.name);
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                EXPECT_EQ(q.CellText(r, 7), p.composition);
            } catch (const EDatabaseError& e) {
                EXPECT_NE(std::string(e.what()).find("MATERIAL.MB"), std::string::npos) << e.what();
                EXPECT_EQ(e.kind(), DbErrorKind::Corrupt) << e.what();
                failed += attempt == 0 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(failed, 0);
    EXPECT_LT(failed, q.RecordCount());
}

} // namespace
