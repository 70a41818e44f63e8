// Tests of ProfileFile: the Windows profile conventions on files written by each case.
#include "app/ProfileFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

using qel::app::ProfileFile;

namespace {

struct ProfileCase
{
    const char* name;
    std::string content;
    const char* section;
    const char* key;
    const char* expected; // with default "<none>"
};

// Test names in listings: the case's own name.
void PrintTo(const ProfileCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProfileFileTest : public ::testing::TestWithParam<ProfileCase>
{
protected:
    // Writes the content byte for byte, so "\r\n" and a byte order mark reach the reader
    // unchanged. The stream is closed when the function returns, which means the caller can open
    // the returned path at once.
    std::string write(const std::string& content)
    {
        const std::string path = m_dir.filePath("test.INI").toStdString();
        std::ofstream out(path, std::ios::binary);
        out << content;
        return path;
    }
    // Belongs to the fixture, so it outlives the profile a test reads from it and is removed with
    // its file when the test ends.
    QTemporaryDir m_dir;
};

TEST_P(ProfileFileTest, ReadsValue)
{
    const ProfileCase& c = GetParam();
    ASSERT_TRUE(m_dir.isValid());
    const ProfileFile profile(write(c.content));
    EXPECT_EQ(profile.readString(c.section, c.key, "<none>"), c.expected);
}

// Blanks and tabs around a value are dropped first, then one pair of enclosing double quotes, and
// blanks inside the quotes stay. So ""x"" gives "x" with one pair left, and a lone quote is kept.
// A line is split at its first "=", so "Path=a=b" gives "a=b". Only the first section of a name is
// searched: a key found only in a second [Database] yields the default. A semicolon starts a
// comment only at the beginning of a line.
const ProfileCase profileCases[] = {
    { "plain", "[Database]\nPath=/data/cat\n", "Database", "Path", "/data/cat" },
    { "crlf", "[Database]\r\nPath=/data/cat\r\n[Help]\r\nFile Name=h.hlp\r\n", "Help", "File Name", "h.hlp" },
    { "sectionCase", "[DATABASE]\nPath=x\n", "Database", "Path", "x" },
    { "keyCase", "[Database]\npATH=x\n", "Database", "Path", "x" },
    { "keyWithBlankInName", "[Help]\nfile name = manual.pdf\n", "Help", "File Name", "manual.pdf" },
    { "blanksAroundValue", "[Database]\nPath =   /a b/c   \n", "Database", "Path", "/a b/c" },
    { "tabsAroundValue", "[Database]\nPath=\t/x\t\n", "Database", "Path", "/x" },
    { "quotesRemoved", "[Database]\nPath=\"  /quoted/ \"\n", "Database", "Path", "  /quoted/ " },
    { "onlyOnePairRemoved", "[Database]\nPath=\"\"x\"\"\n", "Database", "Path", "\"x\"" },
    { "singleQuoteCharKept", "[Database]\nPath=\"x\n", "Database", "Path", "\"x" },
    { "firstKeyWins", "[Database]\nPath=first\nPath=second\n", "Database", "Path", "first" },
    { "firstSectionWins", "[Database]\nOther=1\n[Database]\nPath=second\n", "Database", "Path", "<none>" },
    { "commentLine", "[Database]\n;Path=commented\nPath=real\n", "Database", "Path", "real" },
    { "noInlineComment", "[Database]\nPath=/a ; not a comment\n", "Database", "Path", "/a ; not a comment" },
    { "keyInOtherSection", "[Help]\nPath=wrong\n[Database]\nX=1\n", "Database", "Path", "<none>" },
    { "keyBeforeAnySection", "Path=loose\n[Database]\n", "Database", "Path", "<none>" },
    { "missingSection", "[Help]\nFile Name=a\n", "Database", "Path", "<none>" },
    { "emptyValue", "[Database]\nPath=\n", "Database", "Path", "" },
    { "equalsInValue", "[Database]\nPath=a=b\n", "Database", "Path", "a=b" },
    { "noFinalNewline", "[Database]\nPath=end", "Database", "Path", "end" },
    { "byteOrderMark", "\xEF\xBB\xBF[Database]\nPath=bom\n", "Database", "Path", "bom" },
    { "indentedLines", "  [Database]  \n   Path=ind\n", "Database", "Path", "ind" },
    { "lineWithoutEquals", "[Database]\njunk line\nPath=ok\n", "Database", "Path", "ok" },
    { "utf8Value", "[Database]\nPath=/dépôt/\n", "Database", "Path", "/dépôt/" },
};

INSTANTIATE_TEST_SUITE_P(Conventions, ProfileFileTest, ::testing::ValuesIn(profileCases), [](const auto& info) {
    return std::string(info.param.name);
});

// A file that cannot be found is no error for the caller: construction succeeds and each lookup
// falls back to its default.
TEST(ProfileFileMissing, MissingFileGivesDefault)
{
    QTemporaryDir dir;
    const ProfileFile profile(dir.filePath("absent.INI").toStdString());
    EXPECT_EQ(profile.readString("Database", "Path", "dflt"), "dflt");
}

// A path that exists but is a directory has to behave like a missing file, without an exception
// from the constructor or the lookup.
TEST(ProfileFileMissing, DirectoryGivesDefault)
{
    QTemporaryDir dir;
    const ProfileFile profile(dir.path().toStdString());
    EXPECT_EQ(profile.readString("Database", "Path", ""), "");
}

// The rest of an overlong line must be skipped, not read as further lines, or the key that follows
// could be lost.
TEST(ProfileFileHostile, OverlongLineIsCutAndFollowingLinesStillRead)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("long.INI").toStdString();
    {
        // The inner block closes the stream before the profile opens the same file.
        std::ofstream out(path, std::ios::binary);
        // The value alone is three times the line limit, so the line overruns it more than once
        // before its newline comes.
        out << "[Database]\nJunk=" << std::string(3 * ProfileFile::MaxLineLength, 'x') << "\nPath=after\n";
    }
    const ProfileFile profile(path);
    EXPECT_EQ(profile.readString("Database", "Path", "<none>"), "after");
    const std::string junk = profile.readString("Database", "Junk", "");
    // The limit covers the whole line including "Junk=", which leaves the value shorter than
    // MaxLineLength.
    EXPECT_LT(junk.size(), static_cast<std::size_t>(ProfileFile::MaxLineLength));
    // npos means that no character other than 'x' got into the value, so nothing of the next line
    // was joined to it.
    EXPECT_EQ(junk.find_first_not_of('x'), std::string::npos);
}

} // namespace
