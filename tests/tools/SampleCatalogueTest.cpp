// The sample catalogue: its source data holds the cases a user of the catalogue meets (names
// that differ only in case, quotes, accents, a literature text longer than a page, perfumes
// without links or with several brands and sales firms, a dangling link, a firm without
// links, synonyms); the four tables written from it, and from the synthetic generator, read
// back as they went in; and the make-sample-catalogue tool's arguments and password rule.
#include "app/catalogue/CatalogueSchema.h"
#include "platform/paradox/AsciiCase.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/read/ParadoxTable.h"
#include "tools/support/CatalogueWriter.h"
#include "tools/support/SampleSource.h"
#include "tools/support/SyntheticCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace qel::tools;
using qel::paradox::ParadoxTable;
namespace fs = std::filesystem;

namespace {

// Tests the catalogue's source data, the tables written from it and the tool that writes them.
// Source rows are loaded and searched for the cases they must hold. Tables go through a round
// trip: writeCatalogue writes them, readCatalogue reads them back through ParadoxTable, and
// expectSameCatalogue compares the two sets of rows. The tool runs as a process of its own through
// runTool and is judged by its exit code and the files it leaves.
const fs::path SampleDir = fs::path(QEL_SOURCE_DIR) / "sample";

// Gives each test an empty folder. The process ID and the test's name in the path keep tests that
// run at the same time in separate processes out of each other's way.
class SampleCatalogue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path()
            / ("qel-sample-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that broke off, with the same process ID, may have left behind.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

// The catalogue as read back from the written tables.
CatalogueData readCatalogue(const fs::path& dir, const std::string& password)
{
    CatalogueData d;
    auto m = ParadoxTable::open(dir / "MATERIAL.DB", password);
    for (std::size_t r = 0; r < m->recordCount(); ++r) {
        // Columns are read by position: 0 is the ID and 1 to 9 fill the remaining members in their
        // declared order. A change in the order of columns or members has to be followed here.
        d.perfumes.push_back({ static_cast<std::int32_t>(m->integer(r, 0)),
                               m->text(r, 1),
                               m->text(r, 2),
                               m->text(r, 3),
                               m->text(r, 4),
                               m->text(r, 5),
                               m->text(r, 6),
                               m->text(r, 7),
                               m->text(r, 8),
                               m->text(r, 9) });
    }
    auto s = ParadoxTable::open(dir / "SUPPLIER.DB", password);
    for (std::size_t r = 0; r < s->recordCount(); ++r) {
        d.suppliers.push_back({ static_cast<std::int32_t>(s->integer(r, 0)),
                                s->text(r, 1),
                                s->text(r, 2),
                                s->text(r, 3),
                                s->text(r, 4),
                                s->text(r, 5) });
    }
    auto l = ParadoxTable::open(dir / "MATSUPP.DB", password);
    for (std::size_t r = 0; r < l->recordCount(); ++r) {
        // Columns 0 and 1, perfume and firm, together are the key that expectSameCatalogue sorts
        // by.
        d.links.push_back({ static_cast<std::int32_t>(l->integer(r, 0)),
                            static_cast<std::int32_t>(l->integer(r, 1)),
                            l->text(r, 2) });
    }
    auto y = ParadoxTable::open(dir / "SYNON.DB", password);
    for (std::size_t r = 0; r < y->recordCount(); ++r) {
        d.synonyms.push_back({ static_cast<std::int32_t>(y->integer(r, 0)),
                               static_cast<std::int32_t>(y->integer(r, 1)),
                               y->text(r, 2),
                               y->text(r, 3) });
    }
    return d;
}

// Takes written by value because it sorts it. read is left as it came, so the comparison also
// checks that the tables deliver their rows in key order. A failing ASSERT leaves only this
// function, and the calling test goes on.
void expectSameCatalogue(CatalogueData written, const CatalogueData& read)
{
    // The tables come back in key order.
    std::sort(written.perfumes.begin(), written.perfumes.end(), [](auto& a, auto& b) { return a.id < b.id; });
    std::sort(written.suppliers.begin(), written.suppliers.end(), [](auto& a, auto& b) { return a.id < b.id; });
    // The pair compares the perfume first and the firm second: (1, 20) comes before (2, 10).
    std::sort(written.links.begin(), written.links.end(), [](auto& a, auto& b) {
        return std::pair(a.materialId, a.supplierId) < std::pair(b.materialId, b.supplierId);
    });
    std::sort(written.synonyms.begin(), written.synonyms.end(), [](auto& a, auto& b) {
        return std::pair(a.materialId, a.pos) < std::pair(b.materialId, b.pos);
    });
    // The sizes must agree before the loop, which uses written's index on read. The same holds for
    // the three tables below.
    ASSERT_EQ(read.perfumes.size(), written.perfumes.size());
    for (std::size_t i = 0; i < written.perfumes.size(); ++i) {
        const auto& a = written.perfumes[i];
        const auto& b = read.perfumes[i];
        // This comparison and the next cover all ten columns read for a perfume, seven and three.
        // A new column stays unchecked until it is added to one of them.
        ASSERT_EQ(std::tie(a.id, a.name, a.type, a.odour, a.creator, a.designer, a.glassware),
                  std::tie(b.id, b.name, b.type, b.odour, b.creator, b.designer, b.glassware));
        ASSERT_EQ(std::tie(a.composition, a.literature, a.materialCode),
                  std::tie(b.composition, b.literature, b.materialCode))
            << "perfume " << a.id;
    }
    ASSERT_EQ(read.suppliers.size(), written.suppliers.size());
    for (std::size_t i = 0; i < written.suppliers.size(); ++i) {
        const auto& a = written.suppliers[i];
        const auto& b = read.suppliers[i];
        ASSERT_EQ(std::tie(a.id, a.name, a.address, a.city, a.country, a.phone),
                  std::tie(b.id, b.name, b.address, b.city, b.country, b.phone));
    }
    ASSERT_EQ(read.links.size(), written.links.size());
    for (std::size_t i = 0; i < written.links.size(); ++i) {
        const auto& a = written.links[i];
        const auto& b = read.links[i];
        ASSERT_EQ(std::tie(a.materialId, a.supplierId, a.supplierType),
                  std::tie(b.materialId, b.supplierId, b.supplierType));
    }
    ASSERT_EQ(read.synonyms.size(), written.synonyms.size());
    for (std::size_t i = 0; i < written.synonyms.size(); ++i) {
        const auto& a = written.synonyms[i];
        const auto& b = read.synonyms[i];
        ASSERT_EQ(std::tie(a.materialId, a.pos, a.name, a.sf), std::tie(b.materialId, b.pos, b.name, b.sf));
    }
}

// Runs the tool through the shell and returns its exit code, or -1 if it was ended by a signal or
// no shell could be started. args goes to the shell as written and is split there at spaces.
int runTool(const std::string& args, const char* password)
{
    std::string command;
    // A null password still sets the variable, to nothing, so a password in the environment of the
    // test run cannot reach the tool.
    command += password ? std::string("QEL_TABLE_PASSWORD=") + password : std::string("QEL_TABLE_PASSWORD=");
    // An empty setting and no password file: XDG_CONFIG_HOME points at an empty folder.
    command += " XDG_CONFIG_HOME=/nonexistent-qel-config ";
    command += std::string(QEL_BIN_DIR) + "/make-sample-catalogue " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// Collects facts in one pass over the perfumes, one over the firms and one over the links, then
// checks that each wanted case turned up. The sizes are ranges, so rows can be added to the sample
// without touching the test.
TEST(SampleSource, HoldsTheCasesTheCatalogueMustShow)
{
    const CatalogueData d = loadSampleSource(SampleDir);
    EXPECT_GE(d.perfumes.size(), 250u);
    EXPECT_LE(d.perfumes.size(), 400u);
    EXPECT_GE(d.suppliers.size(), 40u);
    EXPECT_LE(d.suppliers.size(), 60u);

    // Maps a name in small letters to its different spellings: "Iris" and "IRIS" both land under
    // "iris" and make a set of two, while the same spelling twice counts once.
    std::map<std::string, std::set<std::string>> byFolded;
    bool quote = false;
    bool accent = false;
    std::size_t longest = 0;
    std::set<std::int32_t> ids;
    for (const auto& p : d.perfumes) {
        // insert reports false for an ID already in the set.
        EXPECT_TRUE(ids.insert(p.id).second) << "duplicate ID " << p.id;
        byFolded[qel::paradox::lowerAscii(p.name)].insert(p.name);
        quote = quote || p.name.find('\'') != std::string::npos;
        // Bytes outside ASCII have the top bit set; in UTF-8 both bytes of an accented letter do,
        // such as C3 A9 for é.
        accent = accent || std::any_of(p.name.begin(), p.name.end(), [](char c) { return c & 0x80; });
        longest = std::max(longest, p.literature.size());
        EXPECT_FALSE(p.name.empty());
        EXPECT_FALSE(p.materialCode.empty());
    }
    EXPECT_TRUE(std::any_of(byFolded.begin(), byFolded.end(), [](auto& e) { return e.second.size() > 1; }))
        << "no names that differ only in case";
    EXPECT_TRUE(quote);
    EXPECT_TRUE(accent);
    EXPECT_GT(longest, 3500u) << "no literature text longer than a printed page";

    // Filled before the links are read, because a link counts as dangling when its firm is not in
    // here.
    std::set<std::int32_t> firms;
    for (const auto& s : d.suppliers) {
        firms.insert(s.id);
    }
    // Per perfume, first counts the "B" links and second the rest. An entry appears only with a
    // perfume's first link, so a map smaller than ids means that some perfume has none.
    std::map<std::int32_t, std::pair<int, int>> brandsAndSales;
    std::set<std::int32_t> linkedFirms;
    std::set<std::pair<std::int32_t, std::int32_t>> keys;
    bool dangling = false;
    for (const auto& l : d.links) {
        // A perfume and a firm may be linked only once, whatever the type.
        EXPECT_TRUE(keys.insert({ l.materialId, l.supplierId }).second);
        EXPECT_TRUE(l.supplierType == "B" || l.supplierType == "S");
        // The two ends of a link are treated differently: an unknown perfume is an error, while at
        // least one unknown firm is required.
        EXPECT_TRUE(ids.count(l.materialId)) << "link to unknown perfume " << l.materialId;
        (l.supplierType == "B" ? brandsAndSales[l.materialId].first : brandsAndSales[l.materialId].second)++;
        linkedFirms.insert(l.supplierId);
        dangling = dangling || !firms.count(l.supplierId);
    }
    EXPECT_TRUE(dangling) << "no link to a firm missing from SUPPLIER";
    EXPECT_LT(brandsAndSales.size(), ids.size()) << "every perfume has links";
    EXPECT_TRUE(std::any_of(brandsAndSales.begin(), brandsAndSales.end(), [](auto& e) {
        return e.second.first >= 2 && e.second.second >= 2;
    })) << "no perfume with several brand and several sales firms";
    EXPECT_TRUE(std::any_of(firms.begin(), firms.end(), [&](auto f) { return !linkedFirms.count(f); }))
        << "no firm without links";
    EXPECT_FALSE(d.synonyms.empty());
    for (const auto& s : d.synonyms) {
        EXPECT_TRUE(ids.count(s.materialId));
        // size counts bytes, so an accented letter in UTF-8 takes two of the 74.
        EXPECT_LE(s.name.size(), 74u);
    }
}

// Works on a copy of the four source files, so the real sample stays as it is.
TEST(SampleSource, MissingFileOrBadNumberIsNamed)
{
    const fs::path dir = fs::temp_directory_path() / ("qel-badsample-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* name : { "material.tsv", "supplier.tsv", "matsupp.tsv", "synon.tsv" }) {
        fs::copy_file(SampleDir / name, dir / name);
    }
    {
        // Appends, so the good rows stay and the new one is the only bad one. "12x" starts with
        // digits on purpose: a parser that stops at the first other character would take it for
        // 12.
        std::ofstream out(dir / "matsupp.tsv", std::ios::app);
        out << "12x\t110\tB\n";
    }
    // Caught by hand instead of with EXPECT_THROW, because the message is checked too: it must
    // name the file at fault.
    try {
        loadSampleSource(dir);
        ADD_FAILURE() << "accepted a bad number";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("matsupp.tsv:"), std::string::npos) << e.what();
    }
    fs::remove(dir / "synon.tsv");
    EXPECT_THROW(loadSampleSource(dir), std::runtime_error);
    fs::remove_all(dir);
}

TEST_F(SampleCatalogue, SampleCatalogueTablesReadBackAsWritten)
{
    const CatalogueData d = loadSampleSource(SampleDir);
    writeCatalogue(m_dir, d, { .password = "amber5" });
    expectSameCatalogue(d, readCatalogue(m_dir, "amber5"));
    // Differs from the right password in its last character only, and must lead to an exception,
    // not to unreadable rows.
    EXPECT_THROW(ParadoxTable::open(m_dir / "SUPPLIER.DB", "amber6"), qel::paradox::ParadoxError);
    for (const auto& name : qel::catalogue::catalogueTableNames()) {
        // readHeader gets no password, so the encryption mark has to be readable without one.
        EXPECT_TRUE(ParadoxTable::readHeader(m_dir / name).isEncrypted()) << name;
    }
}

TEST_F(SampleCatalogue, SyntheticCatalogueIsDeterministicProportionedAndReadsBack)
{
    const CatalogueData d = makeSyntheticCatalogue(1000);
    ASSERT_EQ(d.perfumes.size(), 1000u);
    // One firm for every ten perfumes; the tool test further down expects the same ratio, 5 for
    // 50.
    EXPECT_EQ(d.suppliers.size(), 100u);
    std::map<std::int32_t, std::vector<std::string>> kinds;
    for (const auto& l : d.links) {
        kinds[l.materialId].push_back(l.supplierType);
    }
    // Perfumes appear here only through their links, so 1000 entries mean that as many different
    // perfumes are linked.
    EXPECT_EQ(kinds.size(), 1000u);
    for (const auto& [id, k] : kinds) {
        ASSERT_GE(k.size(), 1u);
        ASSERT_LE(k.size(), 4u);
        // Exactly one link of type "B", which leaves room for up to three others.
        EXPECT_EQ(std::count(k.begin(), k.end(), "B"), 1) << id;
    }
    // The same argument must give the same data again. Only the number of links and the last
    // perfume's text are compared, which stand at the end of what is generated.
    const CatalogueData again = makeSyntheticCatalogue(1000);
    ASSERT_EQ(again.links.size(), d.links.size());
    EXPECT_EQ(again.perfumes.back().literature, d.perfumes.back().literature);

    const auto written = writeCatalogue(m_dir, d, { .password = "bench1" });
    expectSameCatalogue(d, readCatalogue(m_dir, "bench1"));
    // More blobs than perfumes, so the round trip above covers texts stored outside the records.
    EXPECT_GT(written[0].memoBlobCount, 1000u);
}

// The runs share one folder and build on each other, so their order matters: refusals first, then
// tables without indexes, with indexes, with indexes again, and last a smaller catalogue. Exit
// code 1 stands for the missing password, 2 for wrong arguments.
TEST_F(SampleCatalogue, ToolRefusesToRunWithoutAPasswordAndWritesTheTablesWithOne)
{
    const std::string dir = (m_dir / "cat").string();
    // The arguments are the ones that succeed further down, so only the password can be the reason
    // for the refusal.
    EXPECT_EQ(runTool(dir + " --no-indexes --sample " + SampleDir.string(), nullptr), 1);
    // The refusal has to come before the table is written.
    EXPECT_FALSE(fs::exists(m_dir / "cat" / "MATERIAL.DB"));
    EXPECT_EQ(runTool("", "amber5"), 2);
    EXPECT_EQ(runTool(dir + " --perfumes x", "amber5"), 2);
    EXPECT_EQ(runTool(dir + " --bogus", "amber5"), 2);

    ASSERT_EQ(runTool(dir + " --no-indexes --sample " + SampleDir.string(), "amber5"), 0);
    auto material = ParadoxTable::open(m_dir / "cat" / "MATERIAL.DB", "amber5");
    // Compared with the source as loaded now, not with a fixed number, so the sample may grow.
    EXPECT_EQ(material->recordCount(), loadSampleSource(SampleDir).perfumes.size());

    // Shows that --no-indexes works, and that the index files found after the next run come from
    // that run.
    EXPECT_FALSE(fs::exists(m_dir / "cat" / "MATERIAL.XG1"));
    ASSERT_EQ(runTool(dir + " --sample " + SampleDir.string(), "amber5"), 0);
    // The secondary indexes: one XG/YG pair per case-insensitive index.
    for (const char* file :
         { "SUPPLIER.XG0", "SYNON.XG0", "MATSUPP.XG0", "MATERIAL.XG0", "MATERIAL.XG1", "MATERIAL.YG1" }) {
        EXPECT_TRUE(fs::exists(m_dir / "cat" / file)) << file;
    }

    // A second run into the same folder replaces the indexes instead of adding more.
    ASSERT_EQ(runTool(dir + " --sample " + SampleDir.string(), "amber5"), 0);
    // Numbering starts at 0 for each table. SUPPLIER has one such index and MATERIAL two, so an
    // index added a second time would show up as SUPPLIER.XG1 or MATERIAL.XG2.
    EXPECT_TRUE(fs::exists(m_dir / "cat" / "SUPPLIER.XG0"));
    EXPECT_FALSE(fs::exists(m_dir / "cat" / "SUPPLIER.XG1"));
    EXPECT_FALSE(fs::exists(m_dir / "cat" / "MATERIAL.XG2"));

    ASSERT_EQ(runTool(dir + " --no-indexes --perfumes 50", "amber5"), 0);
    // The old index files must go, since they list rows of the sample that this run has replaced.
    EXPECT_FALSE(fs::exists(m_dir / "cat" / "SUPPLIER.XG0"));
    // 50 perfumes, not the sample's 250 or more, show that the tables were replaced and not added
    // to.
    EXPECT_EQ(ParadoxTable::open(m_dir / "cat" / "MATERIAL.DB", "amber5")->recordCount(), 50u);
    EXPECT_EQ(ParadoxTable::open(m_dir / "cat" / "SUPPLIER.DB", "amber5")->recordCount(), 5u);
}
