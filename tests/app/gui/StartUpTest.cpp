// Tests of start-up against catalogues the tests write: a normal start, the failures that end
// the program, the empty perfume table, the index check and rebuild, and the window order.
#include "app/StartUp.h"
#include "app/OpenCatalogue.h"
#include "app/PrintRequest.h"
#include "app/TAboutBox.h"
#include "app/TIndexForm.h"
#include "app/TLogoDialog.h"
#include "app/search/CriteriaStatement.h"
#include "app/search/TSearchClass.h"
#include "app/search/TSearchWindow.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TQuery.h"
#include "platform/data/TSession.h"
#include "platform/data/TTable.h"
#include "platform/ui/TColumn.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TScreen.h"
#include "platform/ui/TTabbedNotebook.h"
#include "tests/app/support/AppHarness.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScrollBar>

#include <filesystem>
#include <fstream>

using namespace qel::app;
using namespace qel::app::testing;
namespace fs = std::filesystem;

namespace {

bool anyDataSetOpen(TMainForm* f)
{
    for (qel::data::TDataSet* ds : std::initializer_list<qel::data::TDataSet*> { f->TableSupLink,
                                                                                 f->TableSinon,
                                                                                 f->TableMaterial,
                                                                                 f->TableSupLink2,
                                                                                 f->TableSupplierName,
                                                                                 f->qrySelect,
                                                                                 f->qryBrand,
                                                                                 f->qrySales,
                                                                                 f->qrySupLink }) {
        if (ds->Active()) {
            return true;
        }
    }
    return false;
}

TEST(StartUpTest, NormalStartFillsTheListAndLeavesTheWindowReady)
{
    AppHarness app;
    ASSERT_TRUE(app.start()) << ::testing::PrintToString(app.messageTexts());
    TMainForm* f = app.form();
    EXPECT_TRUE(app.messages().empty());

    EXPECT_EQ(f->ExeDirectory.str(), app.programDir().string() + "/");
    EXPECT_EQ(f->ExeBaseName.str(), "qeldemo");
    EXPECT_EQ(f->DatabasePath.str(), app.catalogueDir().string() + "/");
    ASSERT_EQ(f->MainData->Params().size(), 1u);
    EXPECT_EQ(f->MainData->Params()[0], "Path=" + app.catalogueDir().string() + "/");
    EXPECT_EQ(f->MainData->DriverName(), "STANDARD");
    EXPECT_TRUE(f->MainData->Connected());
    EXPECT_EQ(qel::data::Session().NetFileDir(), f->DatabasePath.str());

    // The list holds every perfume, only its name column shows, the count is the number.
    EXPECT_EQ(f->qrySelect->SQL().Text(), AllRecordsStatement);
    EXPECT_EQ(f->qrySelect->RecordCount(), 7);
    EXPECT_EQ(f->lblRecCount->Caption(), "7");
    ASSERT_GE(f->dbgPerfume->ColumnCount(), 2);
    for (int i = 0; i < f->dbgPerfume->ColumnCount(); ++i) {
        EXPECT_EQ(f->dbgPerfume->Columns(i)->Visible(), i == 1) << i;
    }
    EXPECT_EQ(f->dbgPerfume->Columns(1)->Width(), 1000);
    EXPECT_EQ(f->DBGrid1->Columns(0)->Width(), 200);

    // The five tables are open; the supplier list stands on its first firm with its perfumes.
    EXPECT_TRUE(f->TableSupLink->Active() && f->TableSinon->Active() && f->TableMaterial->Active()
                && f->TableSupLink2->Active() && f->TableSupplierName->Active());
    EXPECT_EQ(f->TableSupplierName->FieldByName("Name")->AsString(), "Aaron Flacons");
    EXPECT_TRUE(f->qrySupLink->Active());
    EXPECT_TRUE(f->qryBrand->Active());
    EXPECT_TRUE(f->qrySales->Active());

    // Windows: all created, the splash hidden, no rebuild window, the notebooks on page 0.
    ASSERT_NE(LogoDialog, nullptr);
    EXPECT_FALSE(LogoDialog->Visible());
    EXPECT_NE(AboutBox, nullptr);
    EXPECT_NE(SearchWindow, nullptr);
    EXPECT_NE(SearchClass, nullptr);
    EXPECT_EQ(IndexForm, nullptr);
    EXPECT_FALSE(f->Visible());
    EXPECT_EQ(f->MainTabNotebook->PageIndex(), 0);
    EXPECT_EQ(f->DetailTabNotebook->PageIndex(), 0);
    EXPECT_EQ(f->SuppliersDetailTabNotebook->PageIndex(), 0);
    EXPECT_EQ(qel::ui::Screen.Cursor(), qel::ui::crDefault);

    f->Show();
    const QImage shot = AppHarness::screenshot(f, "main-after-start-up");
    EXPECT_FALSE(shot.isNull());

    // The name column is far wider than the list, which therefore scrolls sideways; the scroll
    // bar shows within the page (the grid's stored bounds run a few pixels past its bottom).
    QCoreApplication::processEvents();
    const QScrollBar* sideways = f->dbgPerfume->horizontalScrollBar();
    EXPECT_TRUE(sideways->isVisible());
    EXPECT_GT(sideways->maximum(), 0);
    const QPoint barTop = sideways->mapTo(f->dbgPerfume->parentWidget(), QPoint(0, 0));
    EXPECT_LT(barTop.y() + sideways->height() / 2, f->dbgPerfume->parentWidget()->height());
}

struct FailureCase
{
    const char* name;
    HarnessOptions options;
    void (*damage)(const fs::path& dir);
};

// Test names in listings: the case's own name.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

void noDamage(const fs::path&) { }

void truncateSupplierTable(const fs::path& dir)
{
    fs::resize_file(dir / "SUPPLIER.DB", 100);
}

void removeSupplierIndex(const fs::path& dir)
{
    // The "supplierlink" index of MATSUPP.DB, the first of its group-index files.
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        if (n.starts_with("MATSUPP.") && (n.ends_with(".XG0") || n.ends_with(".YG0"))) {
            fs::remove(e.path());
        }
    }
}

HarnessOptions withoutSynonyms()
{
    HarnessOptions o;
    o.writeOptions.withSynonyms = false;
    o.addIndexes = false; // the rebuild fails on synon.db; start-up goes on and the opening fails
    return o;
}

HarnessOptions wrongPassword()
{
    HarnessOptions o;
    o.sessionPassword = "wrong1";
    return o;
}

HarnessOptions noConfiguration()
{
    HarnessOptions o;
    o.configuration = std::nullopt;
    return o;
}

HarnessOptions emptyPath()
{
    HarnessOptions o;
    o.configuration = "[Database]\nPath=\n";
    return o;
}

class StartUpFailureTest : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(StartUpFailureTest, EndsWithTheCatalogueMessage)
{
    AppHarness app(GetParam().options);
    GetParam().damage(app.catalogueDir());
    EXPECT_FALSE(app.start());
    const auto texts = app.messageTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), DatabaseNotFoundMessage);
    EXPECT_EQ(app.messages().back().type, qel::ui::TMsgDlgType::mtError);
    EXPECT_EQ(app.messages().back().caption, "Error");
    // Nothing stays open; the splash is still up, the cursor still busy; the other windows exist.
    EXPECT_FALSE(app.form()->MainData->Connected());
    EXPECT_FALSE(anyDataSetOpen(app.form()));
    ASSERT_NE(LogoDialog, nullptr);
    EXPECT_TRUE(LogoDialog->Visible());
    EXPECT_EQ(qel::ui::Screen.Cursor(), qel::ui::crHourGlass);
    EXPECT_NE(AboutBox, nullptr);
    EXPECT_NE(SearchWindow, nullptr);
    EXPECT_FALSE(app.form()->Visible());
}

INSTANTIATE_TEST_SUITE_P(Catalogues,
                         StartUpFailureTest,
                         ::testing::Values(FailureCase { "missingSynonymTable", withoutSynonyms(), noDamage },
                                           FailureCase { "wrongPassword", wrongPassword(), noDamage },
                                           FailureCase { "damagedSupplierTable", {}, truncateSupplierTable },
                                           FailureCase { "missingSupplierLinkIndex", {}, removeSupplierIndex },
                                           FailureCase { "noConfigurationFile", noConfiguration(), noDamage },
                                           FailureCase { "emptyConfiguredPath", emptyPath(), noDamage }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StartUpTest, MissingTableFailsWithOnlyTheCatalogueMessage)
{
    HarnessOptions o;
    o.writeOptions.withSynonyms = false;
    o.addIndexes = false;
    AppHarness app(o);
    // No perfume table either: nothing is rebuilt, the opening fails.
    for (const auto& e : fs::directory_iterator(app.catalogueDir())) {
        if (e.path().filename().string().starts_with("MATERIAL.")) {
            fs::remove(e.path());
        }
    }
    EXPECT_FALSE(app.start());
    EXPECT_EQ(IndexForm, nullptr);
    EXPECT_EQ(app.messageTexts(), std::vector<std::string> { DatabaseNotFoundMessage });
}

TEST(StartUpTest, EmptyPerfumeTableWarnsAndStillStarts)
{
    HarnessOptions o;
    o.catalogue->perfumes.clear();
    o.catalogue->links.clear();
    o.catalogue->synonyms.clear();
    AppHarness app(o);
    ASSERT_TRUE(app.start());
    // One warning: the fall-back's own empty result is not tested again.
    EXPECT_EQ(app.messageTexts(), std::vector<std::string> { NoRecordsWarning });
    EXPECT_EQ(app.messages()[0].type, qel::ui::TMsgDlgType::mtWarning);
    EXPECT_EQ(app.form()->qrySelect->RecordCount(), 0);
    EXPECT_EQ(app.form()->lblRecCount->Caption(), "0");
    EXPECT_EQ(app.form()->qrySelect->SQL().Text(), AllRecordsStatement);
    EXPECT_FALSE(app.form()->qryBrand->Active());
}

TEST(StartUpTest, OtherFailureShowsTheInternalErrorAndResetsTheCursor)
{
    AppHarness app;
    setReportFormsCreator([] { throw std::runtime_error("report forms cannot be made"); });
    const bool started = app.start();
    setReportFormsCreator({});
    EXPECT_FALSE(started);
    EXPECT_EQ(app.messageTexts(), std::vector<std::string> { InternalErrorMessage });
    EXPECT_EQ(app.messages()[0].caption, "Error");
    EXPECT_EQ(qel::ui::Screen.Cursor(), qel::ui::crDefault);
    ASSERT_NE(LogoDialog, nullptr);
    EXPECT_TRUE(LogoDialog->Visible());
    // The report forms come after the about box and before the search dialog and the catalogue.
    EXPECT_NE(AboutBox, nullptr);
    EXPECT_EQ(SearchWindow, nullptr);
    EXPECT_FALSE(app.form()->MainData->Connected());
}

TEST(StartUpTest, MissingIndexesAreRebuiltBelowTheSplash)
{
    HarnessOptions o;
    o.addIndexes = false;
    AppHarness app(o);
    // An old file of another table with an index-like name stays.
    std::ofstream(app.catalogueDir() / "OTHER.PX") << "x";
    ASSERT_TRUE(app.start()) << ::testing::PrintToString(app.messageTexts());
    EXPECT_TRUE(app.messages().empty());
    ASSERT_NE(IndexForm, nullptr);
    EXPECT_FALSE(IndexForm->Visible());
    EXPECT_EQ(IndexForm->Top(), LogoDialog->Top() + LogoDialog->Height() + 10);
    EXPECT_EQ(IndexForm->Left(), LogoDialog->Left() + (LogoDialog->Width() - IndexForm->Width()) / 2);
    EXPECT_TRUE(fs::exists(app.catalogueDir() / "material.xg1") || fs::exists(app.catalogueDir() / "MATERIAL.XG1"));
    EXPECT_TRUE(fs::exists(app.catalogueDir() / "OTHER.PX"));
    EXPECT_EQ(app.form()->qrySelect->RecordCount(), 7);
}

} // namespace
