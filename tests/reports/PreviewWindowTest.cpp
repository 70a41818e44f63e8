// The preview window with real widgets offscreen: zoom, fit, paging and the page field,
// printer set-up and print, saving and reopening a laid-out report; and a screenshot.
#include "platform/report/ReportFile.h"
#include "platform/report/TQRPreview.h"
#include "platform/report/TQuickRep.h"
#include "platform/ui/MessageBoxes.h"
#include "tests/reports/support/PrintRecorder.h"
#include "tests/reports/support/SheetFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace qel::reports::testing {
namespace {

using report::LaidOutReport;
using report::TQRPreview;

// A perfume whose literature fills several pages, its sheet's tables open on it.
class PreviewWindowTest : public ::testing::Test
{
protected:
    PreviewWindowTest()
        : f(catalogue())
    {
    }
    static data::testing::CatalogueData catalogue()
    {
        data::testing::CatalogueData d = data::testing::smallCatalogue();
        std::string text;
        for (int i = 0; i < 1800; ++i) {
            text += (i ? " word" : "word") + std::to_string(i);
        }
        d.perfumes[0].literature = text;
        return d;
    }
    void SetUp() override
    {
        ui::MessageBoxes::setTestHook([this](const ui::MessageBoxes::Record& r) {
            boxes.push_back(r.text);
            return 1;
        });
        TPrintMaterial& m = f.material();
        for (data::TTable* t : { m.TableSales, m.TableMatSales, m.TableMaterial2, m.TableMaterial }) {
            t->Open();
        }
        m.TableMaterial->SetRange({ "1" }, { "1" });
    }
    void TearDown() override { ui::MessageBoxes::clearTestHook(); }

    // Opens the preview, runs action in it, then closes it; returns when Preview returns.
    void inPreview(const std::function<void(TQRPreview&)>& action)
    {
        report::TQuickRep* report = f.material().Report;
        bool ran = false;
        QObject::connect(
            report,
            &report::TQuickRep::previewShown,
            report,
            [&] {
                QTimer::singleShot(0, report, [&] {
                    ran = true;
                    action(*report->previewWindow());
                    report->previewWindow()->close();
                });
            },
            Qt::SingleShotConnection);
        report->Preview();
        EXPECT_TRUE(ran);
    }
    static QAction* action(TQRPreview& p, const char* name)
    {
        auto* a = p.findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }

    SheetFixture f;
    std::vector<QString> boxes;
};

TEST_F(PreviewWindowTest, PagingByCommandsAndPageField)
{
    inPreview([&](TQRPreview& p) {
        ASSERT_GE(p.pageCount(), 3);
        auto* field = p.findChild<QSpinBox*>(QStringLiteral("PageField"));
        ASSERT_NE(field, nullptr);
        struct Step
        {
            const char* action;
            int expected;
        };
        const int last = p.pageCount() - 1;
        const Step steps[] = { { "NextPage", 1 },    { "NextPage", 2 },  { "PriorPage", 1 }, { "LastPage", last },
                               { "NextPage", last }, { "FirstPage", 0 }, { "PriorPage", 0 } };
        for (const Step& s : steps) {
            action(p, s.action)->trigger();
            EXPECT_EQ(p.pageIndex(), s.expected) << s.action;
            EXPECT_EQ(field->value(), s.expected + 1) << s.action;
        }
        field->setValue(2);
        EXPECT_EQ(p.pageIndex(), 1);
        // The page showing is the one painted: its number is on the picture's page.
        const QImage first = p.pageImage();
        action(p, "NextPage")->trigger();
        EXPECT_NE(p.pageImage(), first);
    });
}

TEST_F(PreviewWindowTest, ZoomCommandsAndZoomBox)
{
    inPreview([&](TQRPreview& p) {
        p.resize(800, 900);
        action(p, "ZoomIn")->trigger(); // leaves the fitted width
        p.setZoom(100);
        const QSize at100 = p.findChild<QWidget*>(QStringLiteral("PageView"))->size();
        action(p, "ZoomIn")->trigger();
        EXPECT_NEAR(p.zoom(), 125, 0.01);
        action(p, "ZoomOut")->trigger();
        action(p, "ZoomOut")->trigger();
        EXPECT_NEAR(p.zoom(), 80, 0.01);
        auto* box = p.findChild<QComboBox*>(QStringLiteral("ZoomBox"));
        ASSERT_NE(box, nullptr);
        box->lineEdit()->setText(QStringLiteral("200%"));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        EXPECT_NEAR(p.zoom(), 200, 0.01);
        const QSize at200 = p.findChild<QWidget*>(QStringLiteral("PageView"))->size();
        EXPECT_NEAR(at200.width() - 24, 2 * (at100.width() - 24), 2);
        box->lineEdit()->setText(QStringLiteral("nonsense"));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        EXPECT_NEAR(p.zoom(), 200, 0.01);
        p.setZoom(5000);
        EXPECT_NEAR(p.zoom(), 800, 0.01);

        // Fit page: the whole page within the window; fit width: the page as wide as it.
        auto* scroll = p.findChild<QWidget*>(QStringLiteral("PageScroll"));
        action(p, "FitPage")->trigger();
        const QSize page = p.findChild<QWidget*>(QStringLiteral("PageView"))->size();
        EXPECT_LE(page.height(), scroll->height());
        EXPECT_LE(page.width(), scroll->width());
        action(p, "FitWidth")->trigger();
        const QSize wide = p.findChild<QWidget*>(QStringLiteral("PageView"))->size();
        EXPECT_GT(wide.width(), page.width());
        EXPECT_LE(wide.width(), scroll->width());
        EXPECT_GT(wide.width(), scroll->width() - 60);
    });
}

TEST_F(PreviewWindowTest, SaveAndReopenShowsTheSamePagesAndPrintsThem)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("perfume.qrp"));
    LaidOutReport shown;
    inPreview([&](TQRPreview& p) {
        shown = p.pages();
        ASSERT_TRUE(p.saveTo(file));
    });
    ASSERT_FALSE(shown.pages.empty());

    // Reopened in a preview of the supplier sheet: the file's own pages, and its print puts
    // out those pages rather than a new layout.
    PrintRecorder jobs;
    TQRPreview p(f.supplier().Report, LaidOutReport {});
    EXPECT_EQ(p.pageCount(), 0);
    ASSERT_TRUE(p.openFrom(file));
    EXPECT_TRUE(p.showsOpenedFile());
    EXPECT_EQ(p.pages(), shown);
    EXPECT_EQ(p.pageCount(), static_cast<int>(shown.pages.size()));
    p.print();
    ASSERT_EQ(jobs.jobs().size(), 1u);
    EXPECT_EQ(jobs.jobs()[0].pageCount, static_cast<int>(shown.pages.size()));
    EXPECT_EQ(jobs.jobs()[0].title, QStringLiteral("Perfume"));

    // A damaged file: an error box naming it, and the pages stay.
    QFile damaged(dir.filePath(QStringLiteral("bad.qrp")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("QELREPT\x1a garbage");
    damaged.close();
    EXPECT_FALSE(p.openFrom(damaged.fileName()));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].indexOf(damaged.fileName()), -1) << boxes[0].toStdString();
    EXPECT_EQ(p.pages(), shown);
}

TEST_F(PreviewWindowTest, PrinterSetupChoosesPrinterAndCopiesAndPrintLaysOutAgain)
{
    PrintRecorder jobs;
    inPreview([&](TQRPreview& p) {
        // The set-up dialog is modal: answer it from inside its own loop.
        QTimer::singleShot(0, &p, [&] {
            auto* dialog = p.findChild<QDialog*>(QStringLiteral("PrinterSetupDialog"));
            ASSERT_NE(dialog, nullptr);
            auto* copies = dialog->findChild<QSpinBox*>(QStringLiteral("CopiesBox"));
            auto* printer = dialog->findChild<QComboBox*>(QStringLiteral("PrinterBox"));
            ASSERT_NE(copies, nullptr);
            ASSERT_NE(printer, nullptr);
            EXPECT_EQ(printer->itemData(0).toInt(), -1);
            copies->setValue(2);
            dialog->accept();
        });
        EXPECT_TRUE(p.printerSetup());
        EXPECT_EQ(p.copies(), 2);
        EXPECT_EQ(p.printerIndex(), -1);
        // Print lays the sheet out again from the tables as they stand.
        f.material().TableMaterial->SetRange({ "2" }, { "2" });
        action(p, "Print")->trigger();
    });
    ASSERT_EQ(jobs.jobs().size(), 2u);
    for (const RecordedJob& job : jobs.jobs()) {
        EXPECT_EQ(job.printerIndex, -1);
        EXPECT_EQ(job.pageCount, 1); // perfume 2 has one page; perfume 1 several
        EXPECT_GT(inkedPixels(job.pages[0]), 500);
    }
}

TEST_F(PreviewWindowTest, PrintWithTheMasterClosedSendsNoJobAndKeepsThePages)
{
    PrintRecorder jobs;
    inPreview([&](TQRPreview& p) {
        // The new layout finds no record: nothing goes out, the pages shown stay.
        f.material().TableMaterial->Close();
        action(p, "Print")->trigger();
        EXPECT_TRUE(jobs.jobs().empty());
        EXPECT_TRUE(p.isVisible());
        EXPECT_GE(p.pageCount(), 3);
        EXPECT_TRUE(boxes.empty());
    });
}

TEST_F(PreviewWindowTest, ScreenshotOfThePreview)
{
    inPreview([&](TQRPreview& p) {
        p.resize(820, 1000);
        p.fitWidth();
        const QString dir = QStringLiteral(QEL_BIN_DIR "/../screenshots");
        QDir().mkpath(dir);
        const QImage shot = p.grab().toImage();
        EXPECT_TRUE(shot.save(dir + QStringLiteral("/print-preview.png")));
        EXPECT_GT(inkedPixels(p.pageImage()), 1000);
    });
}

} // namespace
} // namespace qel::reports::testing
