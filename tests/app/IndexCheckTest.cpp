// Tests of the start-up index check on directories the test fills.
#include "app/IndexCheck.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <vector>

namespace {

struct CheckCase
{
    const char* name;
    std::vector<std::string> files; // a trailing '/' makes a directory
    bool rebuild;
};

// Test names in listings: the case's own name.
void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

class IndexCheckTest : public ::testing::TestWithParam<CheckCase>
{
};

// Each case fills a fresh directory, so the decision depends on nothing but the names and kinds of
// the entries listed.
TEST_P(IndexCheckTest, Decides)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const std::string& f : GetParam().files) {
        if (f.ends_with('/')) {
            // The trailing "/" is only the marker for a directory and is taken off before mkdir:
            // "material.db/" creates a directory called "material.db".
            ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromStdString(f.substr(0, f.size() - 1))));
        } else {
            // One byte is enough content, because the cases differ in names and kinds of entries,
            // not in table data.
            std::ofstream(dir.filePath(QString::fromStdString(f)).toStdString()) << "x";
        }
    }
    // With and without the trailing separator the configuration leaves.
    EXPECT_EQ(qel::app::indexRebuildNeeded(dir.path().toStdString() + "/"), GetParam().rebuild);
    EXPECT_EQ(qel::app::indexRebuildNeeded(dir.path().toStdString()), GetParam().rebuild);
}

const CheckCase checkCases[] = {
    { "empty", {}, false },
    { "tableOnly", { "material.db" }, true },
    { "tableAndIndex", { "material.db", "material.xg1" }, false },
    { "upperCaseNames", { "MATERIAL.DB" }, true },
    { "upperCaseBoth", { "MATERIAL.DB", "MATERIAL.XG1" }, false },
    { "mixedCase", { "Material.Db", "material.XG1" }, false },
    { "otherIndexOnly", { "material.db", "material.xg0", "material.px" }, true },
    { "indexWithoutTable", { "material.xg1" }, false },
    { "tableIsDirectory", { "material.db/" }, false },
    { "indexIsDirectory", { "material.db", "material.xg1/" }, true },
};

INSTANTIATE_TEST_SUITE_P(Files, IndexCheckTest, ::testing::ValuesIn(checkCases), [](const auto& info) {
    return std::string(info.param.name);
});

} // namespace
