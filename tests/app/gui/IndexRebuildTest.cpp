// Tests of the index rebuild window on catalogues written without indexes: the nine indexes
// built, which files phase 1 deletes and which it leaves, and the failure messages.
#include "app/AppWindows.h"
#include "app/TIndexForm.h"
#include "app/TMainForm.h"
#include "platform/data/TSession.h"
#include "platform/data/TTable.h"
#include "platform/paradox/share/SharingLock.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TPanel.h"
#include "tests/app/support/AppHarness.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <set>
#include <utility>
#include <vector>

using namespace qel::app;
using namespace qel::app::testing;
namespace fs = std::filesystem;

namespace {

// The names keep the case they have on disk, so the lookups in the tests are case sensitive.
std::set<std::string> fileNames(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        names.insert(e.path().filename().string());
    }
    return names;
}

// Asks a table component of its own for the indexes, independent of the windows under test. A
// table without indexes gives an empty set, which the failure tests rely on.
std::set<std::string> indexNames(const fs::path& dir, const std::string& table)
{
    qel::data::TTable t;
    t.SetDatabaseName(dir.string());
    t.SetTableName(table);
    std::set<std::string> names;
    for (const auto& def : t.IndexDefs()) {
        names.insert(def.name);
    }
    return names;
}

class IndexRebuildTest : public ::testing::Test
{
protected:
    // The options are a parameter so that a derived fixture can change the catalogue before the
    // harness is built. noIndexes() is static because the default argument is evaluated before the
    // fixture exists.
    explicit IndexRebuildTest(HarnessOptions o = noIndexes())
        : app(std::move(o))
    {
    }
    static HarnessOptions noIndexes()
    {
        HarnessOptions o;
        // Starting without indexes proves that any index found afterwards was built by the
        // rebuild.
        o.addIndexes = false;
        return o;
    }
    // Follows the order a rebuild needs: the main window with the catalogue path, then the session
    // password, then the index window. The windows are left in place, so tests can inspect them
    // after the call.
    bool rebuild()
    {
        createWindow(MainForm);
        // The trailing "/" matches the form in which the configuration normally leaves the path.
        MainForm->DatabasePath = app.catalogueDir().string() + "/";
        qel::data::Session().AddPassword(TestPassword);
        createWindow(IndexForm);
        IndexForm->Show();
        return IndexForm->RebuildIndexes();
    }
    AppHarness app;
};

TEST_F(IndexRebuildTest, BuildsTheNineIndexesAndDeletesOnlyOldIndexFiles)
{
    const fs::path dir = app.catalogueDir();
    // Taken before the extra files are added, so it holds exactly what must survive the deletion
    // phase.
    const auto tablesAndMemos = fileNames(dir);
    // Old index and validity files of catalogue tables go; files of others stay.
    for (const char* name : { "SUPPLIER.VAL", "synon.X02", "Matsupp.y03", "MATERIAL.PX" }) {
        std::ofstream(dir / name) << "old";
    }
    for (const char* name : { "OTHER.PX", "OTHER.X01", "material.txt", "materials.px", "supplier.xg" }) {
        std::ofstream(dir / name) << "keep";
    }
    ASSERT_TRUE(rebuild()) << ::testing::PrintToString(app.messageTexts());
    EXPECT_TRUE(app.messages().empty());
    EXPECT_FALSE(IndexForm->Visible());
    // The labels still show the last step after the window has closed, here the Name index of
    // material.db.
    EXPECT_EQ(IndexForm->FileNameLabel->Caption(), "material.db");
    EXPECT_EQ(IndexForm->IndexNameLabel->Caption(), "Name");

    const auto after = fileNames(dir);
    for (const auto& f : tablesAndMemos) {
        EXPECT_TRUE(after.count(f)) << f << " was deleted";
    }
    // MATERIAL.PX is not in this list, because building the primary index of material.db creates a
    // file of that kind again.
    for (const char* name : { "SUPPLIER.VAL", "synon.X02", "Matsupp.y03" }) {
        EXPECT_FALSE(after.count(name)) << name;
    }
    for (const char* name : { "OTHER.PX", "OTHER.X01", "material.txt", "materials.px", "supplier.xg" }) {
        EXPECT_TRUE(after.count(name)) << name;
    }
    // The start-up check looks for material.xg1, so a rebuild that did not leave this file would
    // be asked for again at the next start. Either spelling is accepted here.
    bool xg1 = false;
    for (const auto& f : after) {
        xg1 = xg1 || f == "material.xg1" || f == "MATERIAL.XG1";
    }
    EXPECT_TRUE(xg1) << ::testing::PrintToString(after);

    EXPECT_EQ(indexNames(dir, "supplier.db"), (std::set<std::string> { "primary", "supname" }));
    EXPECT_EQ(indexNames(dir, "synon.db"), (std::set<std::string> { "primary", "linkmaterial" }));
    EXPECT_EQ(indexNames(dir, "matsupp.db"), (std::set<std::string> { "primary", "supplierlink" }));
    EXPECT_EQ(indexNames(dir, "material.db"), (std::set<std::string> { "primary", "CASOrder", "nameorder" }));
}

TEST_F(IndexRebuildTest, ReadOnlyOldIndexFileStaysWithoutAMessage)
{
    const fs::path old = app.catalogueDir() / "SYNON.Y07";
    std::ofstream(old) << "old";
    // On Unix, removing a file needs write permission on its directory, not on the file, so a
    // plain remove could still succeed. The rebuild has to respect the read-only mark itself, and
    // it still counts as successful.
    fs::permissions(old, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_TRUE(rebuild()) << ::testing::PrintToString(app.messageTexts());
    EXPECT_TRUE(fs::exists(old));
    EXPECT_TRUE(app.messages().empty());
}

// Records the two progress labels each time the progress panel is painted.
class ProgressRecorder : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The labels are read at paint time, so a caption that was set but never repainted is not
        // recorded.
        if (event->type() == QEvent::Paint) {
            const std::pair<std::string, std::string> shown { IndexForm->FileNameLabel->Caption().toStdString(),
                                                              IndexForm->IndexNameLabel->Caption().toStdString() };
            // Only a repeat of the previous pair is dropped. A step that came back later would be
            // recorded again and fail the comparison.
            if (steps.empty() || steps.back() != shown) {
                steps.push_back(shown);
            }
        }
        // Passes the event on to the panel, so watching does not change the painting.
        return QObject::eventFilter(watched, event);
    }
    std::vector<std::pair<std::string, std::string>> steps; // repeated repaints counted once
};

TEST_F(IndexRebuildTest, ProgressShowsEachMaskThenEachTableWithItsIndexLabels)
{
    // The steps of rebuild() are written out here because the recorder has to be installed between
    // showing the window and starting the work.
    createWindow(MainForm);
    MainForm->DatabasePath = app.catalogueDir().string() + "/";
    qel::data::Session().AddPassword(TestPassword);
    createWindow(IndexForm);
    IndexForm->Show();
    // A window that is not yet exposed receives no paint events, so the first masks could go
    // unrecorded.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(IndexForm));
    ProgressRecorder recorder;
    IndexForm->IndexPanel->installEventFilter(&recorder);
    ASSERT_TRUE(IndexForm->RebuildIndexes()) << ::testing::PrintToString(app.messageTexts());
    // Detaches the recorder before the comparison, so a later repaint cannot add to the steps.
    IndexForm->IndexPanel->removeEventFilter(&recorder);
    // Thirteen steps: four deletion masks with an empty index label, then the nine indexes. The
    // empty label also shows that no index name is displayed during deletion.
    const std::vector<std::pair<std::string, std::string>> expected = {
        { "*.px", "" },
        { "*.val", "" },
        { "*.x??", "" },
        { "*.y??", "" },
        { "supplier.db", "Primary" },
        { "supplier.db", "Name" },
        { "synon.db", "Primary" },
        { "synon.db", "Material Link" },
        { "matsupp.db", "Primary" },
        { "matsupp.db", "Supplier Link" },
        { "material.db", "Primary" },
        { "material.db", "MaterialID" },
        { "material.db", "Name" },
    };
    EXPECT_EQ(recorder.steps, expected);
}

class IndexRebuildWithoutSynonymsTest : public IndexRebuildTest
{
protected:
    IndexRebuildWithoutSynonymsTest()
        : IndexRebuildTest(options())
    {
    }
    // Builds on noIndexes(), so the missing synonym table is the only difference from the base
    // fixture's catalogue.
    static HarnessOptions options()
    {
        HarnessOptions o = noIndexes();
        o.writeOptions.withSynonyms = false;
        return o;
    }
};

// synon.db is the second table of the build order. The indexes of supplier.db before it are
// finished and stay, while material.db is never reached. There is no rollback, and exactly one
// message is given.
TEST_F(IndexRebuildWithoutSynonymsTest, StopsAtTheMissingTableAndNamesIt)
{
    EXPECT_FALSE(rebuild());
    EXPECT_EQ(app.messageTexts(), std::vector<std::string> { "Cannot reindex file:synon.db" });
    EXPECT_EQ(app.messages()[0].type, qel::ui::TMsgDlgType::mtError);
    EXPECT_FALSE(IndexForm->Visible());
    EXPECT_EQ(indexNames(app.catalogueDir(), "supplier.db"), (std::set<std::string> { "primary", "supname" }));
    EXPECT_TRUE(indexNames(app.catalogueDir(), "material.db").empty());
}

TEST_F(IndexRebuildTest, DamagedTableStopsTheRebuildAndKeepsTheIndexesBeforeIt)
{
    for (const auto& e : fs::directory_iterator(app.catalogueDir())) {
        if (e.path().filename().string() == "MATSUPP.DB") {
            // Cuts the file to 300 bytes. The table still exists by name, so this failure comes
            // from its content, unlike the missing table above.
            fs::resize_file(e.path(), 300);
        }
    }
    EXPECT_FALSE(rebuild());
    EXPECT_EQ(app.messageTexts(), std::vector<std::string> { "Cannot reindex file:matsupp.db" });
    // synon.db comes just before the damaged table in the build order, so its two indexes must be
    // complete.
    EXPECT_EQ(indexNames(app.catalogueDir(), "synon.db"), (std::set<std::string> { "primary", "linkmaterial" }));
    EXPECT_TRUE(indexNames(app.catalogueDir(), "material.db").empty());
}

} // namespace

namespace {

TEST(DeleteIndexFilesTest, FilesOfATableInUseStay)
{
    qel::data::testing::TempDir dir;
    for (const char* name : { "SUPPLIER.DB", "SUPPLIER.VAL", "MATSUPP.DB", "MATSUPP.VAL" }) {
        // The table files hold a single byte, so the outcome here depends on names and locks and
        // not on readable tables.
        std::ofstream(dir.path() / name) << "x";
    }
    {
        // Another holder has the supplier table open.
        auto held = qel::paradox::SharingLock::shared("", dir.path() / "SUPPLIER.DB");
        // The shared lock lasts until the end of this block. Its table's .VAL file is passed over,
        // and the deletion still goes on to MATSUPP.VAL.
        deleteCatalogueIndexFiles(dir.path(), "*.val");
        EXPECT_TRUE(fs::exists(dir.path() / "SUPPLIER.VAL"));
        EXPECT_FALSE(fs::exists(dir.path() / "MATSUPP.VAL"));
    }
    // With the lock released, the same file can now be deleted. The mask is in capitals this time,
    // which shows that case does not matter in it either.
    deleteCatalogueIndexFiles(dir.path(), "*.VAL");
    EXPECT_FALSE(fs::exists(dir.path() / "SUPPLIER.VAL"));
    EXPECT_TRUE(fs::exists(dir.path() / "SUPPLIER.DB"));
}

} // namespace
