// Sharing between running copies: a table that another process has open cannot take an index
// (the addition fails at once, naming the table), and a table being indexed by another
// process cannot be opened (at once, naming the table). Also within one process, and for the
// index rebuild's hold on a table.
#include "platform/data/EDatabaseError.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TSession.h"
#include "platform/data/TTable.h"
#include "platform/data/TableHold.h"
#include "tests/data/support/CatalogueFixture.h"
#include "tests/data/support/IndexedCatalogue.h"
#include "tests/data/support/TempDir.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace qel::data;
using namespace qel::data::testing;

namespace {

// The other copy of the program: holds one table until told to stop.
class OtherProcess
{
public:
    OtherProcess(const std::string& mode, const TempDir& dir, const std::string& table)
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("QEL_TABLE_PASSWORD", "amber5");
        m_process.setProcessEnvironment(env);
        m_process.start(QString(QEL_BIN_DIR) + "/data_table_holder",
                        { QString::fromStdString(mode),
                          QString::fromStdString(dir.path().string()),
                          QString::fromStdString(dir.path().string()),
                          QString::fromStdString(table) });
    }
    ~OtherProcess() { stop(); }

    // The first line the process prints: "ready" or "error: ...".
    std::string firstLine()
    {
        if (!m_process.waitForStarted(10000)) {
            return "not started: " + m_process.errorString().toStdString();
        }
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(30000)) {
                return "no answer";
            }
        }
        return m_process.readLine().trimmed().toStdString();
    }
    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(30000)) {
                m_process.kill();
                m_process.waitForFinished();
            }
        }
    }

private:
    QProcess m_process;
};

class SharingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        readySessionFor(dir.path());
        writeCatalogue(dir.path(), smallCatalogue(), { .password = "amber5", .lowerCaseNames = true });
    }
    void TearDown() override { Session().RemoveAllPasswords(); }

    void addSupName()
    {
        TTable t;
        t.SetDatabaseName(dir.path().string());
        t.SetTableName("supplier.db");
        t.AddIndex("supname", "Name", { TIndexOption::ixCaseInsensitive });
    }
    // op fails as the table is held (Locked), naming the table.
    static void expectLocked(const std::function<void()>& op, const std::string& mentions)
    {
        try {
            op();
            ADD_FAILURE() << "succeeded; expected an error naming " << mentions;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.kind(), DbErrorKind::Locked) << e.what();
            EXPECT_NE(std::string(e.what()).find(mentions), std::string::npos) << e.what();
        }
    }

    TempDir dir;
};

TEST_F(SharingTest, AnIndexCannotBeAddedWhileAnotherProcessHasTheTableOpen)
{
    OtherProcess other("open", dir, "SUPPLIER.DB");
    ASSERT_EQ(other.firstLine(), "ready");
    expectLocked([&] { addSupName(); }, "supplier");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "supplier.xg0"));
    // The index rebuild's hold on a table is refused the same way, whatever the name's case.
    EXPECT_FALSE(TableHold::exclusive(dir.path(), "SUPPLIER.db"));
    {
        const auto free = TableHold::exclusive(dir.path(), "MATERIAL.DB");
        ASSERT_TRUE(free);
        EXPECT_TRUE(free->holdsTable());
        expectLocked(
            [&] {
                TTable t;
                t.SetDatabaseName(dir.path().string());
                t.SetTableName("material.db");
                t.Open();
            },
            "material");
    }
    const auto missing = TableHold::exclusive(dir.path(), "nothing.db");
    ASSERT_TRUE(missing) << "a table that does not exist holds nothing up";
    EXPECT_FALSE(missing->holdsTable());
    // Other tables are free, and other readers may share.
    TTable material;
    material.SetDatabaseName(dir.path().string());
    material.SetTableName("material.db");
    material.AddIndex("nameorder", "Name;ID", { TIndexOption::ixCaseInsensitive });
    TTable reader;
    reader.SetDatabaseName(dir.path().string());
    reader.SetTableName("supplier.db");
    reader.Open();
    EXPECT_EQ(reader.RecordCount(), 4);
    reader.Close();
    other.stop();
    EXPECT_TRUE(TableHold::exclusive(dir.path(), "supplier.db"));
    addSupName(); // free again once the other copy is gone
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "supplier.xg0"));
}

TEST_F(SharingTest, ATableBeingIndexedCannotBeOpened)
{
    OtherProcess other("exclusive", dir, "supplier.db");
    ASSERT_EQ(other.firstLine(), "ready");
    TTable t;
    t.SetDatabaseName(dir.path().string());
    t.SetTableName("Supplier");
    expectLocked([&] { t.Open(); }, "supplier");
    EXPECT_FALSE(t.Active());
    // A second exclusive holder fails the same way.
    OtherProcess third("exclusive", dir, "supplier.db");
    const std::string answer = third.firstLine();
    EXPECT_EQ(answer.rfind("error:", 0), 0u) << answer;
    EXPECT_NE(answer.find("supplier"), std::string::npos) << answer;
    other.stop();
    t.Open();
    EXPECT_EQ(t.RecordCount(), 4);
}

TEST_F(SharingTest, WithinOneProcessTheConnectionHoldsItsTablesUntilDisconnected)
{
    TDatabase db;
    db.SetDatabaseName("SHARETEST");
    db.Params() = { "Path=" + dir.path().string() };
    TTable t;
    t.SetDatabaseName("SHARETEST");
    t.SetTableName("supplier.db");
    t.Open();
    expectLocked([&] { addSupName(); }, "supplier");
    t.Close();
    expectLocked([&] { addSupName(); }, "supplier"); // still held by the connection
    db.SetConnected(false);
    addSupName();

    // A table named by its directory gives its table up when it closes.
    TTable byPath;
    byPath.SetDatabaseName(dir.path().string());
    byPath.SetTableName("matsupp.db");
    byPath.Open();
    TTable adder;
    adder.SetDatabaseName(dir.path().string());
    adder.SetTableName("matsupp.db");
    expectLocked([&] { adder.AddIndex("supplierlink", "SupplierID;MaterialID", { TIndexOption::ixCaseInsensitive }); },
                 "matsupp");
    byPath.Close();
    adder.AddIndex("supplierlink", "SupplierID;MaterialID", { TIndexOption::ixCaseInsensitive });
    EXPECT_EQ(adder.IndexDefs().size(), 2u);
}

} // namespace
