// Data-aware controls over a real catalogue table and query: the edits and the memo show the
// current record and follow it, the grid and the dataset follow each other, nothing edits,
// and the grid's model passes Qt's model checks.
#include "platform/data/TDataSource.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TDBMemo.h"
#include "tests/data/support/CatalogueFixture.h"
#include "tests/data/support/TempDir.h"
#include "tests/ui/support/ProbeForm.h"
#include "tests/ui/support/TestApplication.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

using namespace qel::ui;
using qel::data::TDataSet;
using qel::ui::uitest::ProbeForm;
namespace fixture = qel::data::testing;

namespace {

// Builds the layout by closing the raw string inside the "Path=" value, so the directory goes into
// the JSON text as it stands and must hold no quote or backslash. DBEditName asks for the field
// "name" while the tests read "Name", so they also rely on field names matching whatever their
// case. Both datasets are loaded closed; each test opens what it needs.
std::string layoutFor(const std::string& directory)
{
    return R"({"Class": "TProbeForm", "Name": "Probe", "ClientWidth": 500, "ClientHeight": 400,
  "Components": [
    {"Class": "TDatabase", "Name": "TestData", "DatabaseName": "UITEST", "DriverName": "STANDARD",
     "Params": ["Path=)"
        + directory + R"("], "LoginPrompt": false},
    {"Class": "TTable", "Name": "TableSupplier", "DatabaseName": "UITEST", "TableName": "supplier.db",
     "ReadOnly": true, "AfterScroll": "ListAfterScroll"},
    {"Class": "TDataSource", "Name": "SourceSupplier", "DataSet": "TableSupplier", "AutoEdit": false},
    {"Class": "TQuery", "Name": "qryPerfumes", "DatabaseName": "UITEST",
     "SQL": ["SELECT ID, Name, Odour FROM Material", "ORDER BY ID"]},
    {"Class": "TDataSource", "Name": "SourcePerfumes", "DataSet": "qryPerfumes"},
    {"Class": "TDBGrid", "Name": "SupplierGrid", "Left": 0, "Top": 0, "Width": 300, "Height": 200,
     "DataSource": "SourceSupplier",
     "Options": ["dgTitles", "dgIndicator", "dgColLines", "dgRowLines", "dgRowSelect", "dgAlwaysShowSelection"]},
    {"Class": "TDBGrid", "Name": "PerfumeGrid", "Left": 0, "Top": 200, "Width": 300, "Height": 200,
     "DataSource": "SourcePerfumes", "Columns": [{"FieldName": "Name", "Width": 232, "Title": "Perfume"},
                                                 {"FieldName": "ID", "Width": 0}]},
    {"Class": "TDBEdit", "Name": "DBEditName", "Left": 310, "Top": 10, "Width": 180, "Height": 22,
     "DataSource": "SourceSupplier", "DataField": "name", "AutoSelect": false},
    {"Class": "TDBEdit", "Name": "DBEditCity", "Left": 310, "Top": 40, "Width": 180, "Height": 22,
     "DataSource": "SourceSupplier", "DataField": "City"},
    {"Class": "TDBMemo", "Name": "DbMatOdour", "Left": 310, "Top": 210, "Width": 180, "Height": 60,
     "DataSource": "SourcePerfumes", "DataField": "Odour", "ScrollBars": "ssVertical"}
  ]})";
}

class DataControls : public ::testing::Test
{
protected:
    // The catalogue goes to disk before the form is built, and the form must exist before its
    // components can be looked up.
    void SetUp() override
    {
        fixture::writeCatalogue(dir.path(), fixture::smallCatalogue());
        form = std::make_unique<ProbeForm>(uitest::writeLayout(layouts, "data.json", layoutFor(dir.withSlash())));
        table = form->component<qel::data::TTable>("TableSupplier");
        query = form->component<qel::data::TQuery>("qryPerfumes");
        grid = form->component<TDBGrid>("SupplierGrid");
        name = form->component<TDBEdit>("DBEditName");
        city = form->component<TDBEdit>("DBEditCity");
        form->Show();
        // Clicks and grabbed pictures need a window that is laid out on screen. A fatal failure
        // here makes GoogleTest skip the test body, but TearDown still runs, and resetting an
        // empty form does no harm.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    // Destroys the form, with its table and query, while the catalogue directory still exists. The
    // raw component pointers must not be used after this.
    void TearDown() override { form.reset(); }

    // The edits and the grid row against the dataset's own current record.
    void expectShowsCurrent(const char* where)
    {
        // Adds the name of the step to any failure below, since one test calls this helper several
        // times.
        SCOPED_TRACE(where);
        EXPECT_EQ(name->Text().toStdString(), table->FieldByName("Name")->AsString());
        EXPECT_EQ(city->Text().toStdString(), table->FieldByName("City")->AsString());
        // RecNo counts from 0 here, as grid rows do, so the two compare directly: the last of four
        // suppliers is 3 in both.
        EXPECT_EQ(grid->CurrentRow(), table->RecNo());
        // CurrentRow is -1 when the dataset is closed, and there is then no cell to read. Column 1
        // of the default columns is the supplier's name.
        if (grid->CurrentRow() >= 0) {
            EXPECT_EQ(grid->model()->index(grid->CurrentRow(), 1).data().toString(), name->Text());
        }
    }

    // Both directories are declared before the form, so even without TearDown the form would be
    // destroyed first.
    fixture::TempDir dir;
    QTemporaryDir layouts;
    std::unique_ptr<ProbeForm> form;
    // Borrowed from the form by SetUp, not owned by the fixture.
    qel::data::TTable* table = nullptr;
    qel::data::TQuery* query = nullptr;
    TDBGrid* grid = nullptr;
    TDBEdit* name = nullptr;
    TDBEdit* city = nullptr;
};

TEST_F(DataControls, EditsAndGridShowAndFollowTheCurrentRecord)
{
    // With the table still closed, the controls must be blank rather than fail.
    EXPECT_EQ(name->Text(), "");
    EXPECT_EQ(grid->model()->rowCount(), 0);
    table->Open();
    // Opening lands on the first record and raises the event exactly once.
    EXPECT_EQ(form->events, QStringList { "ListAfterScroll:TableSupplier" });
    EXPECT_EQ(name->Text(), "Abc Maison"); // first by ID
    EXPECT_EQ(grid->model()->rowCount(), 4);
    expectShowsCurrent("open");
    table->Next();
    expectShowsCurrent("next");
    table->Last();
    EXPECT_EQ(name->Text(), "Aaron Flacons");
    expectShowsCurrent("last");
    // The second record, since record numbers start at 0. This is a jump backwards from row 3,
    // where Next and Last only moved forwards.
    table->SetRecNo(1);
    expectShowsCurrent("set");
    table->Close();
    // Closing has to clear what the controls showed last, so that no stale record stays on screen.
    EXPECT_EQ(name->Text(), "");
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(grid->CurrentRow(), -1);
}

TEST_F(DataControls, ClicksAndKeysInTheGridMoveTheDataset)
{
    table->Open();
    // Drops the event raised by opening. The three counted below are the click (row 0 to 2), Down
    // (2 to 3) and Ctrl+Home (3 to 0); Down on the last row and Up on the first add none.
    form->events.clear();
    // visualRect answers in viewport coordinates, so the click goes to the viewport and not to the
    // grid itself.
    const QRect row2 = grid->visualRect(grid->model()->index(2, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row2.center());
    EXPECT_EQ(table->RecNo(), 2);
    expectShowsCurrent("click");
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(table->RecNo(), 3);
    expectShowsCurrent("down");
    QTest::keyClick(grid, Qt::Key_Down); // already on the last row: no move, no event
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(table->RecNo(), 0);
    QTest::keyClick(grid, Qt::Key_Up);
    expectShowsCurrent("home");
    // Every move by the user raised the after-scroll event once.
    EXPECT_EQ(form->events, QStringList(3, "ListAfterScroll:TableSupplier"));
    // A click on the row that is current moves nothing.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
    EXPECT_EQ(form->events.size(), 3);
    // Nothing in the grid edits a record.
    QTest::keyClick(grid, Qt::Key_X);
    // The letter and the Delete key are checked together: four records must remain, and the name
    // shows both that the text is unchanged and that neither key moved the current record.
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(table->RecordCount(), 4);
    EXPECT_EQ(name->Text(), "Abc Maison");
}

TEST_F(DataControls, ErrorInTheAfterScrollOfAGridMoveGoesToTheErrorBox)
{
    table->Open();
    QStringList boxes;
    // The hook records the text and answers with 1, so the test needs nobody to close a box. It
    // holds a reference to the local list and must be cleared before that list goes out of scope.
    MessageBoxes::setTestHook([&](const MessageBoxes::Record& r) {
        boxes << r.text;
        return 1;
    });
    // Set only after Open, because opening raises the same event and would throw outside the grid
    // move under test.
    form->onScroll = [](TDataSet*) { throw std::runtime_error("statement failed"); };
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    MessageBoxes::clearTestHook();
    EXPECT_EQ(boxes, QStringList { "statement failed" });
    // The move stands although its handler threw: the record had already changed from 0 to 1 when
    // the event ran, and the controls must agree with it.
    EXPECT_EQ(table->RecNo(), 1);
    expectShowsCurrent("after the error");
}

// In the layout the table is ReadOnly and its data source has AutoEdit off. The test types into
// the edit and then checks the shown text and the field separately, as either could change without
// the other.
TEST_F(DataControls, EditsTakeNoInput)
{
    table->Open();
    name->setFocus();
    QTest::keyClicks(name, "zz");
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_EQ(name->Text(), "Abc Maison");
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_FALSE(name->hasSelectedText()); // AutoSelect off
    EXPECT_EQ(table->FieldByName("Name")->AsString(), "Abc Maison");
}

TEST_F(DataControls, GridOptionsAndColumns)
{
    // The stored options map onto Qt's view: dgTitles is the horizontal header, dgIndicator the
    // vertical one, dgRowSelect the selection of whole rows, and the two line options the grid
    // lines.
    EXPECT_TRUE(grid->horizontalHeader()->isVisibleTo(grid));
    EXPECT_TRUE(grid->verticalHeader()->isVisibleTo(grid));
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(grid->showGrid());
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid->ColumnCount(), 0); // no columns while closed

    // The indicator column marks the current record's row, and only that one.
    table->Open();
    table->SetRecNo(2);
    const QImage indicator = grid->verticalHeader()->grab().toImage();
    // Counts nearly black pixels (grey below 64) in one row of the header picture. Two pixels are
    // left out on each side so that the section borders do not count, and the range is clipped to
    // the picture for rows that are partly out of view.
    auto darkPixelsInRow = [&](int row) {
        const int top = grid->verticalHeader()->sectionViewportPosition(row);
        const int height = grid->verticalHeader()->sectionSize(row);
        int dark = 0;
        for (int y = std::max(0, top + 2); y < std::min(indicator.height(), top + height - 2); ++y) {
            for (int x = 2; x < indicator.width() - 2; ++x) {
                dark += qGray(indicator.pixel(x, y)) < 64 ? 1 : 0;
            }
        }
        return dark;
    };
    EXPECT_GT(darkPixelsInRow(2), 4);
    EXPECT_EQ(darkPixelsInRow(1), 0);
    EXPECT_EQ(darkPixelsInRow(3), 0);
    table->Close();

    // Default columns: one per field, titled with the field names, made afresh at each opening.
    table->Open();
    // Fatal on a mismatch, because the loop uses the field index as a column index.
    ASSERT_EQ(grid->ColumnCount(), table->FieldCount());
    for (int i = 0; i < table->FieldCount(); ++i) {
        EXPECT_EQ(grid->model()->headerData(i, Qt::Horizontal).toString().toStdString(), table->Fields(i)->FieldName());
    }
    grid->Columns(1)->SetWidth(200);
    grid->Columns(0)->SetWidth(0);
    grid->Columns(2)->SetAlignment(Qt::AlignHCenter);
    EXPECT_EQ(grid->columnWidth(1), 200);
    EXPECT_EQ(grid->columnWidth(0), 0);
    // The role also carries vertical alignment flags, so only the horizontal part is compared.
    EXPECT_EQ(grid->model()->index(0, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_THROW(grid->Columns(99), std::out_of_range);
    table->Close();
    table->Open();
    EXPECT_NE(grid->columnWidth(0), 0); // default settings again

    // Columns of the grid's own design keep their fields, titles and widths.
    auto* perfumes = form->component<TDBGrid>("PerfumeGrid");
    query->Open();
    // The query yields ID, Name and Odour, but the design lists Name and then ID. The grid keeps
    // that choice and order, so column 0 is the query's second field.
    ASSERT_EQ(perfumes->ColumnCount(), 2);
    EXPECT_EQ(perfumes->model()->headerData(0, Qt::Horizontal).toString(), "Perfume");
    EXPECT_EQ(perfumes->columnWidth(0), 232);
    EXPECT_EQ(perfumes->columnWidth(1), 0);
    EXPECT_EQ(perfumes->model()->index(0, 0).data().toString().toStdString(), query->FieldByName("Name")->AsString());
    // The memo shows the query's current record.
    EXPECT_EQ(form->component<TDBMemo>("DbMatOdour")->Text().toStdString(), query->FieldByName("Odour")->AsString());
    query->Next();
    EXPECT_EQ(form->component<TDBMemo>("DbMatOdour")->Text().toStdString(), query->FieldByName("Odour")->AsString());
}

// A list whose columns the program set up after opening keeps them while a filter narrows it,
// and gets default columns again when it is opened anew.
TEST_F(DataControls, ColumnSettingsSurviveAFilterButNotAReopening)
{
    table->Open();
    for (int i = 0; i < grid->ColumnCount(); ++i) {
        grid->Columns(i)->SetVisible(i == 1);
    }
    // Wider than the whole 300 pixel grid, so it cannot be mistaken for a default width.
    grid->Columns(1)->SetWidth(1000);
    table->SetFilter("Name = 'A*'");
    table->SetFiltered(true);
    EXPECT_EQ(grid->model()->rowCount(), table->RecordCount());
    EXPECT_EQ(grid->columnWidth(1), 1000);
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_FALSE(grid->isColumnHidden(1));
    expectShowsCurrent("filtered");
    table->Close();
    table->Open();
    EXPECT_FALSE(grid->isColumnHidden(0));
    EXPECT_NE(grid->columnWidth(1), 1000);
}

TEST_F(DataControls, ModelPassesQtModelChecksThroughOpenFilterAndClose)
{
    DataSetModel model;
    // Watches every change signal of the model and aborts the process at the first inconsistency,
    // so later steps matter even where nothing is expected explicitly. Declared after the model,
    // it is destroyed before it.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setDataSource(form->component<qel::data::TDataSource>("SourceSupplier"));
    EXPECT_EQ(model.rowCount(), 0);
    table->Open();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.columnCount(), table->FieldCount());
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < table->FieldCount(); ++column) {
            // CellText is addressed by row and column, so the loop compares all records without
            // moving the current one.
            EXPECT_EQ(model.index(row, column).data().toString().toStdString(), table->CellText(row, column));
        }
    }
    table->SetFilter("City = 'L*'");
    table->SetFiltered(true);
    EXPECT_EQ(model.rowCount(), table->RecordCount());
    EXPECT_EQ(model.rowCount(), 2); // Lyon and Leeds
    // Taking the filter off brings rows back, so the tester sees growth from 2 to 4 as well as the
    // shrinking from 4 to 2.
    table->SetFiltered(false);
    EXPECT_EQ(model.rowCount(), 4);
    table->Close();
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace

namespace {

// CR LF, a lone CR and a lone LF each become one line break. The pair must be taken as a unit:
// "\r\n\r\n" gives two breaks, where converting each character would give four. A break at the end
// of the text is kept. displayText is static, so no form is needed.
TEST(MemoText, LineBreaksOfTheFileShowAsLines)
{
    const struct
    {
        const char* stored;
        const char* shown;
    } cases[] = {
        { "first\r\nsecond", "first\nsecond" },
        { "first\rsecond\r", "first\nsecond\n" },
        { "first\nsecond", "first\nsecond" },
        { "\r\n\r\n", "\n\n" },
        { "one line", "one line" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TDBMemo::displayText(c.stored), QString(c.shown)) << c.stored;
    }
}

} // namespace
