// Checks the sharing lock between two real processes (fork) and within one process: shared
// holders coexist, an exclusive request fails at once against any other holder and the other
// way round, and giving a lock up frees the table.
#include "platform/paradox/share/SharingLock.h"

#include "platform/paradox/ParadoxError.h"

#include "tests/paradox/support/ErrorOf.h"
#include "tests/paradox/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace qel::paradox;
namespace fs = std::filesystem;
using qel::paradox::testing::errorOf;
using qel::paradox::testing::TempDir;

namespace {

// A second process that takes a lock, reports 'R' (held) or 'L' (refused as locked) or 'X'
// (other error), then keeps the lock until told to let go.
class LockHolder
{
public:
    LockHolder(const fs::path& netDir, const fs::path& table, bool exclusive)
    {
        int up[2];
        int down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0) {
            throw std::runtime_error("pipe failed");
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(up[0]);
            ::close(down[1]);
            char status = 'R';
            SharingLock lock;
            try {
                lock = exclusive ? SharingLock::exclusive(netDir, table) : SharingLock::shared(netDir, table);
            } catch (const ParadoxError& e) {
                status = e.kind() == ReadError::Locked ? 'L' : 'X';
            }
            (void)!::write(up[1], &status, 1);
            char go = 0;
            (void)!::read(down[0], &go, 1);
            lock.release();
            status = 'D';
            (void)!::write(up[1], &status, 1);
            ::_exit(0);
        }
        ::close(up[1]);
        ::close(down[0]);
        m_up = up[0];
        m_down = down[1];
        m_status = readStatus();
    }
    ~LockHolder()
    {
        letGo();
        ::close(m_up);
        ::close(m_down);
    }
    char status() const { return m_status; }
    // Tells the holder to release its lock and waits until it has.
    void letGo()
    {
        if (m_pid <= 0) {
            return;
        }
        const char go = 'G';
        (void)!::write(m_down, &go, 1);
        readStatus();
        int st = 0;
        ::waitpid(m_pid, &st, 0);
        m_pid = -1;
    }

private:
    char readStatus()
    {
        char c = 0;
        return ::read(m_up, &c, 1) == 1 ? c : '?';
    }
    pid_t m_pid = -1;
    int m_up = -1;
    int m_down = -1;
    char m_status = '?';
};

} // namespace

TEST(SharingLock, TwoProcessesShareButExclusionFailsAtOnceBothWays)
{
    TempDir dir;
    const fs::path table = dir.path() / "MATERIAL.DB";

    {
        LockHolder other(dir.path(), table, false);
        ASSERT_EQ(other.status(), 'R');
        // Another shared holder is fine.
        SharingLock mine = SharingLock::shared(dir.path(), table);
        EXPECT_TRUE(mine.isHeld());
        mine.release();
        // An exclusive request fails at once while the other process holds the table.
        auto err = errorOf([&] { SharingLock::exclusive(dir.path(), table); });
        ASSERT_TRUE(err);
        EXPECT_EQ(err->kind(), ReadError::Locked);
        EXPECT_EQ(err->file(), table);
        EXPECT_NE(std::string(err->what()).find("is in use by another program"), std::string::npos);
        other.letGo();
        // Released: now the table can be had alone.
        SharingLock excl = SharingLock::exclusive(dir.path(), table);
        EXPECT_TRUE(excl.isExclusive());
    }
    {
        LockHolder indexer(dir.path(), table, true);
        ASSERT_EQ(indexer.status(), 'R');
        auto err = errorOf([&] { SharingLock::shared(dir.path(), table); });
        ASSERT_TRUE(err);
        EXPECT_EQ(err->kind(), ReadError::Locked);
        EXPECT_NE(std::string(err->what()).find("is being indexed by another program"), std::string::npos);
        EXPECT_TRUE(errorOf([&] { SharingLock::exclusive(dir.path(), table); }));
        indexer.letGo();
        EXPECT_NO_THROW(SharingLock::shared(dir.path(), table));
    }
    {
        // This process holds the table open; another process cannot index it.
        SharingLock mine = SharingLock::shared(dir.path(), table);
        LockHolder indexer(dir.path(), table, true);
        EXPECT_EQ(indexer.status(), 'L');
        LockHolder reader(dir.path(), table, false);
        EXPECT_EQ(reader.status(), 'R');
    }
}

TEST(SharingLock, ConflictsShowWithinOneProcessAndEndWithTheHolder)
{
    TempDir dir;
    const fs::path table = dir.path() / "supplier.db";
    std::optional<SharingLock> a(SharingLock::shared(dir.path(), table));
    SharingLock b = SharingLock::shared(dir.path(), table);
    EXPECT_TRUE(errorOf([&] { SharingLock::exclusive(dir.path(), table); }));
    a.reset();
    EXPECT_TRUE(errorOf([&] { SharingLock::exclusive(dir.path(), table); })) << "b still holds it";
    // Moving keeps the lock held by the new owner only.
    SharingLock c = std::move(b);
    EXPECT_FALSE(b.isHeld());
    EXPECT_TRUE(c.isHeld());
    EXPECT_TRUE(errorOf([&] { SharingLock::exclusive(dir.path(), table); }));
    c = SharingLock();
    SharingLock excl = SharingLock::exclusive(dir.path(), table);
    EXPECT_TRUE(errorOf([&] { SharingLock::shared(dir.path(), table); }));
}

TEST(SharingLock, TablesAreToldApartAndSpellingsOfOneTableAreNot)
{
    TempDir dir;
    fs::create_directory(dir.path() / "sub");
    SharingLock excl = SharingLock::exclusive(dir.path(), dir.path() / "MATERIAL.DB");
    const struct
    {
        fs::path table;
        bool conflicts;
    } cases[] = {
        { dir.path() / "material.db", true },
        { dir.path() / "Material.Db", true },
        { dir.path() / "sub" / ".." / "MATERIAL.DB", true },
        { dir.path() / "SUPPLIER.DB", false },
        { dir.path() / "sub" / "MATERIAL.DB", false },
    };
    for (const auto& c : cases) {
        auto err = errorOf([&] { SharingLock::shared(dir.path(), c.table); });
        EXPECT_EQ(err.has_value(), c.conflicts) << c.table;
    }
}

TEST(SharingLock, LockFileLivesInTheControlDirectoryOrBesideTheTable)
{
    TempDir netDir;
    TempDir dataDir;
    const fs::path table = dataDir.path() / "SYNON.DB";
    {
        SharingLock lock = SharingLock::shared(netDir.path(), table);
        EXPECT_TRUE(fs::exists(netDir.path() / SharingLock::LockFileName));
        EXPECT_FALSE(fs::exists(dataDir.path() / SharingLock::LockFileName));
        // Two copies naming different control directories do not see each other.
        EXPECT_NO_THROW(SharingLock::exclusive(dataDir.path(), table));
    }
    {
        SharingLock lock = SharingLock::shared({}, table);
        EXPECT_TRUE(fs::exists(dataDir.path() / SharingLock::LockFileName));
    }
    for (const char* foreign : { "PDOXUSRS.NET", "PDOXUSRS.LCK", "PARADOX.LCK" }) {
        EXPECT_FALSE(fs::exists(netDir.path() / foreign));
        EXPECT_FALSE(fs::exists(dataDir.path() / foreign));
    }
}

TEST(SharingLock, UnusableControlDirectoryIsAnIoError)
{
    TempDir dir;
    const fs::path missing = dir.path() / "no-such-dir";
    auto err = errorOf([&] { SharingLock::shared(missing, dir.path() / "A.DB"); });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->kind(), ReadError::Io);
    EXPECT_EQ(err->file(), missing / SharingLock::LockFileName);
}
