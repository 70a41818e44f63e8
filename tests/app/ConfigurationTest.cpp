// Tests of the configuration file reading: the directory's separator rule, the capacities and
// a missing file, each case on a file the test writes.
#include "app/Configuration.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <optional>

using qel::app::readConfigurationFile;

namespace {

struct ConfigCase
{
    const char* name;
    std::optional<std::string> content; // nullopt: no file at all
    std::string databasePath;
    std::string helpFile;
};

// Test names in listings: the case's own name.
void PrintTo(const ConfigCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConfigurationTest : public ::testing::TestWithParam<ConfigCase>
{
};

// These texts sit around the capacity of 80 characters: 1 + 78 = 79, 1 + 79 = 80, 1 + 78 + 1 = 80
// with a separator at the end, and 1 + 99 = 100. The help name is 76 + 4 = 80.
const std::string s79 = "/" + std::string(78, 'p');
const std::string s80 = "/" + std::string(79, 'p');
const std::string s80slash = "/" + std::string(78, 'p') + "/";
const std::string s100 = "/" + std::string(99, 'p');
const std::string h80 = std::string(76, 'h') + ".hlp";

TEST_P(ConfigurationTest, Reads)
{
    const ConfigCase& c = GetParam();
    QTemporaryDir dir;
    // ASSERT ends the case here if there is no directory, since the later checks would then say
    // nothing about the reader.
    ASSERT_TRUE(dir.isValid());
    const std::string file = dir.filePath("qeldemo.INI").toStdString();
    if (c.content) {
        // Binary mode keeps the line ends as the case spells them. The unnamed stream is destroyed
        // at the end of the statement, so the content is on disk before the file is read.
        std::ofstream(file, std::ios::binary) << *c.content;
    }
    const auto config = readConfigurationFile(file);
    EXPECT_EQ(config.DatabasePath.str(), c.databasePath);
    // The parameter must carry the path after cutting and separator handling, not the raw text of
    // the file.
    EXPECT_EQ(config.databaseParam(), "Path=" + c.databasePath);
    EXPECT_EQ(config.HelpFileName.str(), c.helpFile);
}

// The path is cut to 80 characters first, and then "/" is appended if it is not already last and
// there is room. So 79 characters grow to 80, 80 without a separator stay as they are, and 100 are
// cut to the same 80. An empty or absent path becomes "/". The help name is cut in the same way
// but never gets a separator.
const ConfigCase configCases[] = {
    { "noFile", std::nullopt, "/", "" },
    { "emptyFile", std::string(), "/", "" },
    { "emptyPath", "[Database]\nPath=\n", "/", "" },
    { "pathWithSeparator", "[Database]\nPath=/data/cat/\n", "/data/cat/", "" },
    { "pathWithoutSeparator", "[Database]\nPath=/data/cat\n", "/data/cat/", "" },
    { "relativePathKept", "[Database]\nPath=cat\n", "cat/", "" },
    { "backslashIsNoSeparator", "[Database]\nPath=/data\\\n", "/data\\/", "" },
    { "path79GetsSeparator", "[Database]\nPath=" + s79 + "\n", s79 + "/", "" },
    { "path80StaysWithout", "[Database]\nPath=" + s80 + "\n", s80, "" },
    { "path80EndingInSeparator", "[Database]\nPath=" + s80slash + "\n", s80slash, "" },
    { "pathLongerIsCutFirst", "[Database]\nPath=" + s100 + "\n", s80, "" },
    { "pathCutLeavesSeparatorLast", "[Database]\nPath=" + s80slash + "tail\n", s80slash, "" },
    { "helpFile", "[Help]\nFile Name=/doc/qel.pdf\n", "/", "/doc/qel.pdf" },
    { "helpFile80", "[Help]\nFile Name=" + h80 + "\n", "/", h80 },
    { "helpFileCut", "[Help]\nFile Name=" + h80 + "extra\n", "/", h80 },
    { "otherCaseNames", "[help]\nFILE NAME=a.hlp\n[DataBase]\npath=/x\n", "/x/", "a.hlp" },
    { "quotedPath", "[Database]\nPath=\"/with space\"\n", "/with space/", "" },
};

// The case name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EdgeCases, ConfigurationTest, ::testing::ValuesIn(configCases), [](const auto& info) {
    return std::string(info.param.name);
});

} // namespace
