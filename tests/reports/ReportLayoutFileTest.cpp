// Report layouts read through the form loader: a faulty key, value or placement is a load
// error naming the file, the component and the key.
#include "platform/report/ReportControls.h"
#include "platform/report/TQuickRep.h"
#include "platform/ui/ControlRegistry.h"
#include "platform/ui/LayoutError.h"
#include "platform/ui/TForm.h"
#include "tests/reports/support/SheetFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace qel::reports::testing {
namespace {

// One band placed in an otherwise sound layout, with the outcome expected from loading it.
struct LayoutCase
{
    const char* name;
    const char* band; // the JSON of one band of the report
    const char* message; // part of the error; "" when the layout must load
};

class ReportLayoutFileTest : public ::testing::TestWithParam<LayoutCase>
{
};

// Writes a form with a table and a report around the case's band, then loads it. An empty message
// takes the branch that inspects the loaded report; the other cases must throw LayoutError with
// the path and the message in its text.
TEST_P(ReportLayoutFileTest, LoadsOrNamesTheFault)
{
    ensureApplication();
    // Registers the report controls before loading, so that class names such as TQuickRep and
    // TQRBand in the JSON can be resolved.
    ui::ControlRegistry::instance().include(&report::registerReportControls);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Report.json"));
    // The band's JSON replaces %1. The report's DataSet refers to the table T declared just before
    // it in the same form.
    const QString text = QStringLiteral(R"({"Class": "TForm1", "Name": "Form1", "Components": [
        {"Class": "TTable", "Name": "T", "DatabaseName": "QEL", "TableName": "MATERIAL.DB"},
        {"Class": "TQuickRep", "Name": "Report", "DataSet": "T", "Components": [%1]}]})")
                             .arg(QString::fromUtf8(GetParam().band));
    {
        // The scope ends before the load, so the text is flushed and the file closed by then.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    ui::TForm form;
    if (*GetParam().message == '\0') {
        form.loadUnbound(path);
        auto* report = form.findChild<report::TQuickRep*>(QStringLiteral("Report"));
        ASSERT_NE(report, nullptr);
        ASSERT_EQ(report->bands().size(), 1u);
        // The tight tolerance shows that 14.8 is kept as a fraction; rounding to 15 or to a tenth
        // of an inch would fail.
        EXPECT_NEAR(report->bands()[0]->Height(), 14.8, 1e-9);
        const auto elements = report->bands()[0]->elements();
        ASSERT_EQ(elements.size(), 1u);
        EXPECT_NEAR(elements[0]->Top(), 10.1, 1e-9);
        return;
    }
    // A layout that loads without an error ends at FAIL, which returns from the test rather than
    // throwing.
    try {
        form.loadUnbound(path);
        FAIL() << "loaded";
    } catch (const ui::LayoutError& error) {
        const std::string what = error.what();
        EXPECT_NE(what.find(path.toStdString()), std::string::npos) << what;
        // Looks for the part that tells the cases apart: a key, the expected unit, a rule or the
        // name of the band that was not found.
        EXPECT_NE(what.find(GetParam().message), std::string::npos) << what;
    }
}

// Each faulty case holds a single fault, so the message can be pinned to it. Height is accepted on
// a band but not inside Font, which is why that case expects it as an unknown key. The label
// outside a band stands directly in the report's Components, and the child band refers to a parent
// that the layout does not contain.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    ReportLayoutFileTest,
    ::testing::Values(
        LayoutCase { "fractions_of_millimetres",
                     R"({"Class": "TQRBand", "Name": "B", "BandType": "rbDetail", "Height": 14.8,
                         "Components": [{"Class": "TQRLabel", "Name": "L", "Top": 10.1, "Caption": "X"}]})",
                     "" },
        LayoutCase { "measure_as_text", R"({"Class": "TQRBand", "Name": "B", "Height": "14.8mm"})", "millimetres" },
        LayoutCase { "unknown_band_type", R"({"Class": "TQRBand", "Name": "B", "BandType": "rbTitle"})", "BandType" },
        LayoutCase { "element_outside_a_band",
                     R"({"Class": "TQRLabel", "Name": "L", "Caption": "X"})",
                     "a TQuickRep holds only bands" },
        LayoutCase { "unknown_font_key",
                     R"({"Class": "TQRBand", "Name": "B", "Components": [{"Class": "TQRLabel", "Name": "L",
                         "Font": {"Name": "Arial", "Height": 11}}]})",
                     "unknown key Height" },
        LayoutCase { "parent_band_unknown",
                     R"({"Class": "TQRChildBand", "Name": "C", "ParentBand": "Nowhere"})",
                     "Nowhere" }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace qel::reports::testing
