// Case-insensitive file lookup, the table password setting, and the .MB found beside a table
// whose name differs in case and read when first needed.
#include "platform/paradox/FileLookup.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/read/ParadoxTable.h"
#include "platform/settings/TablePassword.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace qel::paradox;
namespace fs = std::filesystem;

namespace {

// A directory of its own for each object, made on construction and removed with all its contents
// on destruction. The process id keeps test programs running side by side apart, the counter keeps
// objects within one program apart.
class TempDir
{
public:
    TempDir()
        : m_path(fs::temp_directory_path()
                 / ("qel-reader-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count)))
    {
        fs::create_directories(m_path);
    }
    ~TempDir() { fs::remove_all(m_path); }
    const fs::path& path() const { return m_path; }
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file when the call returns.
    void touch(const std::string& name, const std::string& text = "x") const { std::ofstream(m_path / name) << text; }

private:
    // A plain int, so objects are to be made on one thread, as the tests here do.
    static inline int s_count = 0;
    fs::path m_path;
};

// Restores an environment variable when the test ends.
class EnvGuard
{
public:
    explicit EnvGuard(const char* name)
        : m_name(name)
    {
        // The value is copied because the pointer from getenv may stop being valid once the
        // variable is changed.
        if (const char* v = std::getenv(name)) {
            m_old = v;
        }
    }
    ~EnvGuard()
    {
        // An unset variable and an empty one are different states: with no saved value the
        // variable is removed, not set to "".
        if (m_old) {
            ::setenv(m_name, m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace

TEST(ReaderFileLookup, ExactMatchThenTheFirstCaseInsensitiveOneInByteOrder)
{
    const struct
    {
        // Rows with two names differing only in case need a file system that tells them apart;
        // elsewhere both touches would hit one file.
        std::vector<const char*> present;
        const char* wanted;
        const char* found; // nullptr: nothing
    } cases[] = {
        { { "MATERIAL.DB", "material.db" }, "material.db", "material.db" },
        { { "MATERIAL.DB", "material.db" }, "MATERIAL.DB", "MATERIAL.DB" },
        { { "Material.db", "material.DB" }, "MATERIAL.DB", "Material.db" }, // 'M' < 'm'
        { { "material.db" }, "Material.Db", "material.db" },
        { { "materials.db" }, "material.db", nullptr },
        { { "MATÉRIAL.DB" }, "matÉrial.db", "MATÉRIAL.DB" },
        { { "MATÉRIAL.DB" }, "matérial.db", nullptr }, // only ASCII letters fold
        { {}, "x.db", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted);
        // A new directory per row, so files of an earlier row cannot match.
        TempDir dir;
        for (const char* name : c.present) {
            dir.touch(name);
        }
        const auto found = findFileNoCase(dir.path(), c.wanted);
        if (c.found) {
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(found->filename().string(), c.found);
            // The form taking a whole path must agree with the one taking folder and name.
            EXPECT_EQ(findFileNoCase(dir.path() / c.wanted), found);
        } else {
            EXPECT_FALSE(found.has_value());
        }
    }
    // A folder that does not exist gives no result instead of an exception.
    EXPECT_FALSE(findFileNoCase("/nonexistent-qel-dir", "a.db").has_value());
}

TEST(ReaderFileLookup, TheMemoFileIsFoundWhateverItsCase)
{
    TempDir dir;
    fs::copy_file(fs::path(QEL_SAMPLES_DIR) / "fields/memo.db", dir.path() / "Notes.DB");
    fs::copy_file(fs::path(QEL_SAMPLES_DIR) / "fields/memo.mb", dir.path() / "notes.mb");
    const auto t = ParadoxTable::open(dir.path() / "Notes.DB", "");
    // Rows and fields count from zero, so this is the second record's memo, and its final newline
    // is part of the value.
    EXPECT_EQ(t->text(1, 1), "01234567890\n");
}

TEST(ReaderTablePassword, EnvironmentThenPrivateFile)
{
    // The guards come before the first setenv, or they would save the test's own values instead of
    // the caller's.
    EnvGuard env("QEL_TABLE_PASSWORD");
    EnvGuard xdg("XDG_CONFIG_HOME");
    TempDir dir;
    ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    ::unsetenv("QEL_TABLE_PASSWORD");
    EXPECT_EQ(qel::settings::readTablePasswordSetting(), ""); // no setting at all

    fs::create_directories(dir.path() / "qel");
    const auto file = dir.path() / "qel" / "table-password";
    // Only the first line counts, and its carriage return is dropped along with the line feed.
    std::ofstream(file) << "from file\r\nsecond line\n";
    ::chmod(file.c_str(), 0600);
    EXPECT_EQ(qel::settings::readTablePasswordSetting(), "from file");

    ::setenv("QEL_TABLE_PASSWORD", "from env", 1);
    // The file is still there with mode 0600, so this shows that the variable goes first.
    EXPECT_EQ(qel::settings::readTablePasswordSetting(), "from env");
    ::unsetenv("QEL_TABLE_PASSWORD");

    // Readable by others: ignored, with a message that does not show the value.
    for (mode_t mode : { 0644, 0640, 0604 }) {
        // Group and others together, group alone, others alone: either read bit is enough to have
        // the file ignored. The trace prints the mode in decimal, so 0644 appears as 420.
        SCOPED_TRACE(mode);
        ::chmod(file.c_str(), mode);
        // Capture has to start before the call and end before the checks, which then look only at
        // what this call wrote.
        testing::internal::CaptureStderr();
        EXPECT_EQ(qel::settings::readTablePasswordSetting(), "");
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find("table-password"), std::string::npos);
        EXPECT_EQ(message.find("from file"), std::string::npos);
    }
}

TEST(ReaderTablePassword, DefaultsToTheHomeConfigFolder)
{
    EnvGuard env("QEL_TABLE_PASSWORD");
    EnvGuard xdg("XDG_CONFIG_HOME");
    EnvGuard home("HOME");
    TempDir dir;
    ::unsetenv("QEL_TABLE_PASSWORD");
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", dir.path().c_str(), 1);
    fs::create_directories(dir.path() / ".config" / "qel");
    const auto file = dir.path() / ".config" / "qel" / "table-password";
    // Written before the mode becomes 0400, which would keep the owner from opening it for
    // writing. The text has no line end, and the value must still come back whole.
    std::ofstream(file) << "123";
    ::chmod(file.c_str(), 0400);
    EXPECT_EQ(qel::settings::readTablePasswordSetting(), "123");
}

TEST(ReaderFileLookup, TheMemoFileIsReadWhenFirstNeededAndAgainAfterAFailure)
{
    TempDir dir;
    fs::copy_file(fs::path(QEL_SAMPLES_DIR) / "fields/memo.db", dir.path() / "memo.db");
    fs::copy_file(fs::path(QEL_SAMPLES_DIR) / "fields/memo.mb", dir.path() / "MEMO.MB");
    const auto t = ParadoxTable::open(dir.path() / "memo.db", "");
    // The file is there during open and gone before the first memo is asked for, so the failure
    // below can only come from a read at lookup time.
    fs::rename(dir.path() / "MEMO.MB", dir.path() / "away.mb");
    try {
        (void)t->value(0, 1);
        // ADD_FAILURE records a failure without ending the test, so the file is still moved back
        // below.
        ADD_FAILURE() << "read a memo whose file went away";
    } catch (const ParadoxError& e) {
        EXPECT_EQ(e.kind(), ReadError::MissingFile);
        EXPECT_NE(std::string(e.what()).find("MEMO.MB"), std::string::npos);
    }
    fs::rename(dir.path() / "away.mb", dir.path() / "MEMO.MB");
    // The same table object must try the file again after the failure; this lookup asks for row 1,
    // the failed one was for row 0.
    EXPECT_EQ(t->text(1, 1), "01234567890\n");
}

TEST(ReaderFileLookup, MemosReadFromSeveralThreadsAtOnce)
{
    const auto t = ParadoxTable::open(fs::path(QEL_SAMPLES_DIR) / "db/CUSTOMER.DB", "");
    const auto comments = static_cast<std::size_t>(t->fieldIndex("Comments"));
    std::vector<std::string> expected;
    {
        // The expected texts come from a second table, so that no memo of t has been looked up
        // when the threads start.
        const auto reference = ParadoxTable::open(fs::path(QEL_SAMPLES_DIR) / "db/CUSTOMER.DB", "");
        for (std::size_t r = 0; r < reference->recordCount(); ++r) {
            expected.push_back(reference->text(r, comments));
        }
    }
    std::vector<std::thread> threads;
    // One counter per thread and a size fixed beforehand, so the threads need no lock to count;
    // the check is made on the main thread after the joins.
    std::vector<int> mismatches(4, 0);
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&, i] {
            for (std::size_t r = 0; r < t->recordCount(); ++r) {
                mismatches[static_cast<std::size_t>(i)] += t->text(r, comments) == expected[r] ? 0 : 1;
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}
