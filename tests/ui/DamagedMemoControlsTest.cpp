// Data-aware controls over a list of every perfume field whose memo file has one spoiled block:
// the list opens (its memos are read only when shown), a memo control and a grid column showing
// a memo of that block stay blank instead of failing the program, and the error reaches the
// default error box once for each memo, after the control has been refreshed; memos of sound blocks show.
#include "platform/data/TQuery.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TDBMemo.h"
#include "tests/data/support/CatalogueFixture.h"
#include "tests/data/support/TempDir.h"
#include "tests/ui/support/ProbeForm.h"
#include "tests/ui/support/TestApplication.h"

#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

using namespace qel::ui;
using qel::ui::uitest::ProbeForm;
namespace fixture = qel::data::testing;

namespace {

std::string layoutFor(const std::string& directory)
{
    return R"({"Class": "TProbeForm", "Name": "Probe", "ClientWidth": 500, "ClientHeight": 400,
  "Components": [
    {"Class": "TDatabase", "Name": "TestData", "DatabaseName": "MEMOUITEST", "DriverName": "STANDARD",
     "Params": ["Path=)"
        + directory + R"("], "LoginPrompt": false},
    {"Class": "TQuery", "Name": "qryPerfumes", "DatabaseName": "MEMOUITEST",
     "SQL": ["SELECT * FROM Material ORDER BY ID"]},
    {"Class": "TDataSource", "Name": "SourcePerfumes", "DataSet": "qryPerfumes"},
    {"Class": "TDBGrid", "Name": "PerfumeGrid", "Left": 0, "Top": 0, "Width": 300, "Height": 400,
     "DataSource": "SourcePerfumes", "Columns": [{"FieldName": "Name", "Width": 100},
                                                 {"FieldName": "Composition", "Width": 150}]},
    {"Class": "TDBMemo", "Name": "DbComposition", "Left": 310, "Top": 10, "Width": 180, "Height": 200,
     "DataSource": "SourcePerfumes", "DataField": "Composition", "ScrollBars": "ssVertical"}
  ]})";
}

TEST(DamagedMemoControls, MemosOfASpoiledBlockStayBlankAndTheErrorIsShownOnce)
{
    fixture::TempDir dir;
    fixture::CatalogueData data;
    for (int id = 1; id <= 40; ++id) {
        fixture::PerfumeRecord p;
        p.id = id;
        p.name = "Perfume " + std::to_string(id);
        p.composition = std::string(500, 'c') + std::to_string(id); // in MATERIAL.MB
        data.perfumes.push_back(p);
    }
    fixture::CatalogueOptions options;
    options.withSynonyms = false;
    fixture::writeCatalogue(dir.path(), data, options);
    {
        std::fstream f(dir.path() / "MATERIAL.MB", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096);
        const std::string spoiled(4096, '\x5a');
        f.write(spoiled.data(), static_cast<std::streamsize>(spoiled.size()));
    }
    QTemporaryDir layouts;
    ProbeForm form(uitest::writeLayout(layouts, "memo.json", layoutFor(dir.withSlash())));
    auto* query = form.component<qel::data::TQuery>("qryPerfumes");
    auto* memo = form.component<TDBMemo>("DbComposition");
    auto* grid = form.component<TDBGrid>("PerfumeGrid");
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    QStringList boxes;
    MessageBoxes::setTestHook([&](const MessageBoxes::Record& r) {
        boxes << r.text;
        return 1;
    });
    query->Open();
    ASSERT_EQ(query->RecordCount(), 40);
    int column = -1;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == "Composition") {
            column = c;
        }
    }
    ASSERT_GE(column, 0);
    int blank = 0;
    int shown = 0;
    for (int r = 0; r < query->RecordCount(); ++r) {
        query->SetRecNo(r);
        grid->viewport()->repaint();
        QCoreApplication::processEvents();
        const QString gridCell = grid->model()->index(r, column).data().toString();
        if (memo->Text().isEmpty()) {
            ++blank;
            EXPECT_TRUE(gridCell.isEmpty()) << r;
        } else {
            ++shown;
            EXPECT_EQ(memo->Text().toStdString(), data.perfumes[static_cast<std::size_t>(r)].composition);
            EXPECT_EQ(gridCell, memo->Text());
        }
    }
    QCoreApplication::processEvents();
    MessageBoxes::clearTestHook();
    EXPECT_GT(blank, 0);
    EXPECT_GT(shown, 0);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_LE(boxes.size(), blank); // once for each damaged memo, however often it is painted
    EXPECT_EQ(boxes.size(), QSet<QString>(boxes.begin(), boxes.end()).size());
    for (const QString& text : boxes) {
        EXPECT_TRUE(text.contains("MATERIAL.MB")) << text.toStdString();
    }
}

} // namespace
