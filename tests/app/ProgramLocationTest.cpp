// Tests of programLocation: directory and base name of the program file in their capacities.
#include "app/ProgramLocation.h"

#include <gtest/gtest.h>

using qel::app::configurationFileName;
using qel::app::programLocation;

namespace {

struct LocationCase
{
    const char* name;
    std::string path;
    std::string directory;
    std::string baseName;
    std::string iniName;
};

// Test names in listings: the case's own name.
void PrintTo(const LocationCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProgramLocationTest : public ::testing::TestWithParam<LocationCase>
{
};

TEST_P(ProgramLocationTest, Splits)
{
    const LocationCase& c = GetParam();
    const auto loc = programLocation(c.path);
    EXPECT_EQ(loc.ExeDirectory.str(), c.directory);
    EXPECT_EQ(loc.ExeBaseName.str(), c.baseName);
    EXPECT_EQ(configurationFileName(loc.ExeDirectory, loc.ExeBaseName), c.iniName);
}

// A 75-character directory "/" + 73 'd' + "/" with the program file after it.
const std::string dir75 = "/" + std::string(73, 'd') + "/";
// Names of 39, 40 and 41 characters before the dot.
const std::string name39 = std::string(39, 'n');
const std::string name40 = std::string(40, 'n');
const std::string name41 = std::string(41, 'n');

const LocationCase locationCases[] = {
    { "withoutDot", "/opt/qel/bin/qeldemo", "/opt/qel/bin/", "qeldemo", "/opt/qel/bin/qeldemo.INI" },
    { "withExtension", "/opt/qel/viewer.exe", "/opt/qel/", "viewer", "/opt/qel/viewer.INI" },
    { "severalDots", "/opt/cat.old.exe", "/opt/", "cat", "/opt/cat.INI" },
    { "leadingDot", "/opt/.hidden", "/opt/", "", "/opt/.INI" },
    { "trailingSeparator", "/opt/", "/opt/", "", "/opt/.INI" },
    { "noDirectory", "prog.bin", "", "prog", "prog.INI" },
    { "rootFile", "/x.y", "/", "x", "/x.INI" },
    // The path is cut to 80 characters before it is split: here the cut falls inside the file
    // name, so the directory stays and the name loses its extension and dot.
    { "pathLongerThan80", dir75 + "viewer.exe", dir75, "viewe", dir75 + "viewe.INI" },
    { "dotJustInside80", dir75 + "abcd.exe", dir75, "abcd", dir75 + "abcd.INI" },
    // A cut through the directory: no separator is left in it, so all of it is the name.
    { "cutInDirectory", std::string(90, 'd') + "/p.x", "", std::string(40, 'd'), std::string(40, 'd') + ".INI" },
    // The name is cut to 40 before the dot is looked for.
    { "dotAfter41stCharacter", "/b/" + name41 + ".exe", "/b/", name40, "/b/" + name40 + ".INI" },
    { "dotAt41stCharacter", "/b/" + name40 + ".exe", "/b/", name40, "/b/" + name40 + ".INI" },
    { "dotAt40thCharacter", "/b/" + name39 + ".exe", "/b/", name39, "/b/" + name39 + ".INI" },
    { "utf8CountsCharacters", "/é/ü.x", "/é/", "ü", "/é/ü.INI" },
};

INSTANTIATE_TEST_SUITE_P(EdgeCases, ProgramLocationTest, ::testing::ValuesIn(locationCases), [](const auto& info) {
    return std::string(info.param.name);
});

TEST(ShortStringTest, CutsByCharactersNotBytes)
{
    // 79 ASCII characters and then a two-byte character: 80 characters, 81 bytes, kept whole.
    const std::string text = std::string(79, 'a') + "é";
    qel::app::ShortString<80> s(text + "zz");
    EXPECT_EQ(s.str(), text);
    EXPECT_EQ(s.length(), 80u);
    EXPECT_TRUE(s.full());
    s.append("/");
    EXPECT_EQ(s.str(), text);
}

} // namespace
