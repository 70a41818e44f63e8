// Case-insensitive file lookup, the table password setting, and the .MB found beside a table
// whose name differs in case.
#include "platform/paradox/FileLookup.h"
#include "platform/paradox/ParadoxTable.h"
#include "platform/paradox/TablePassword.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace qel::paradox;
namespace fs = std::filesystem;

namespace {

class TempDir
{
public:
    TempDir()
        : m_path(fs::temp_directory_path() / ("qel-reader-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count)))
    {
        fs::create_directories(m_path);
    }
    ~TempDir() { fs::remove_all(m_path); }
    const fs::path& path() const { return m_path; }
    void touch(const std::string& name, const std::string& text = "x") const { std::ofstream(m_path / name) << text; }

private:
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
        if (const char* v = std::getenv(name)) {
            m_old = v;
        }
    }
    ~EnvGuard()
    {
        if (m_old) {
            ::setenv(m_name, m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace

TEST(ReaderFileLookup, ExactMatchThenTheFirstCaseInsensitiveOneInByteOrder)
{
    const struct
    {
        std::vector<const char*> present;
        const char* wanted;
        const char* found; // nullptr: nothing
    } cases[] = {
        {{"MATERIAL.DB", "material.db"}, "material.db", "material.db"},
        {{"MATERIAL.DB", "material.db"}, "MATERIAL.DB", "MATERIAL.DB"},
        {{"Material.db", "material.DB"}, "MATERIAL.DB", "Material.db"}, // 'M' < 'm'
        {{"material.db"}, "Material.Db", "material.db"},
        {{"materials.db"}, "material.db", nullptr},
        {{"MATÉRIAL.DB"}, "matÉrial.db", "MATÉRIAL.DB"},
        {{"MATÉRIAL.DB"}, "matérial.db", nullptr}, // only ASCII letters fold
        {{}, "x.db", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted);
        TempDir dir;
        for (const char* name : c.present) {
            dir.touch(name);
        }
        const auto found = findFileNoCase(dir.path(), c.wanted);
        if (c.found) {
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(found->filename().string(), c.found);
            EXPECT_EQ(findFileNoCase(dir.path() / c.wanted), found);
        } else {
            EXPECT_FALSE(found.has_value());
        }
    }
    EXPECT_FALSE(findFileNoCase("/nonexistent-qel-dir", "a.db").has_value());
}

TEST(ReaderFileLookup, TheMemoFileIsFoundWhateverItsCase)
{
    TempDir dir;
    fs::copy_file(fs::path(QEL_SAMPLES_DIR) / "fields/memo.db", dir.path() / "Notes.DB");
    fs::copy_file(fs::path(QEL_SAMPLES_DIR) / "fields/memo.mb", dir.path() / "notes.mb");
    const auto t = ParadoxTable::open(dir.path() / "Notes.DB", "");
    EXPECT_EQ(t->text(1, 1), "01234567890\n");
}

TEST(ReaderTablePassword, EnvironmentThenPrivateFile)
{
    EnvGuard env("QEL_TABLE_PASSWORD");
    EnvGuard xdg("XDG_CONFIG_HOME");
    TempDir dir;
    ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    ::unsetenv("QEL_TABLE_PASSWORD");
    EXPECT_EQ(readTablePasswordSetting(), ""); // no setting at all

    fs::create_directories(dir.path() / "qel");
    const auto file = dir.path() / "qel" / "table-password";
    std::ofstream(file) << "from file\r\nsecond line\n";
    ::chmod(file.c_str(), 0600);
    EXPECT_EQ(readTablePasswordSetting(), "from file");

    ::setenv("QEL_TABLE_PASSWORD", "from env", 1);
    EXPECT_EQ(readTablePasswordSetting(), "from env");
    ::unsetenv("QEL_TABLE_PASSWORD");

    // Readable by others: ignored, with a message that does not show the value.
    for (mode_t mode : {0644, 0640, 0604}) {
        SCOPED_TRACE(mode);
        ::chmod(file.c_str(), mode);
        testing::internal::CaptureStderr();
        EXPECT_EQ(readTablePasswordSetting(), "");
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
    std::ofstream(file) << "123";
    ::chmod(file.c_str(), 0400);
    EXPECT_EQ(readTablePasswordSetting(), "123");
}
