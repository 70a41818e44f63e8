// SheetFixture: sheets over a written catalogue.
#include "tests/reports/support/SheetFixture.h"

#include "platform/data/TSession.h"

#include <QApplication>

#include <algorithm>

namespace qel::reports::testing {

// Writes a catalogue into a temporary folder and lays out a perfume or supplier sheet from it for
// one key. The constructor does the slow part once: application, password, tables, indexes, then
// the two sheet objects with their tables pointed at the folder. Each sheet call then goes through
// run, which opens the tables, narrows the master, prepares the report and closes the tables
// again. The remaining functions search or sort the texts of a finished page.
void ensureApplication()
{
    if (!QApplication::instance()) {
        // QApplication keeps referring to argc and argv for as long as it lives, so they are
        // static. The application itself is never deleted here.
        static int argc = 1;
        static char name[] = "reports_tests";
        static char* argv[] = { name, nullptr };
        new QApplication(argc, argv);
    }
}

SheetFixture::SheetFixture(const data::testing::CatalogueData& data)
{
    ensureApplication();
    // Comes before the indexes are added and the tables opened, as neither step is handed a
    // password.
    data::Session().AddPassword(SheetPassword);
    data::testing::writeCatalogue(m_dir.path(), data, { .password = SheetPassword });
    data::testing::addCatalogueIndexes(m_dir.path());
    m_material = std::make_unique<TPrintMaterial>();
    m_supplier = std::make_unique<TPrintSupplier>();
    for (data::TTable* t : { m_material->TableMaterial,
                             m_material->TableMaterial2,
                             m_material->TableMatSales,
                             m_material->TableSales,
                             m_supplier->TableSupplier,
                             m_supplier->TableLink,
                             m_supplier->TableMaterial }) {
        t->SetDatabaseName(m_dir.path().string());
    }
}

SheetFixture::~SheetFixture() = default;

namespace {
// Opens and closes the tables in the order given; both callers list the details first and the
// master last. The range has the same key at both ends, so only that record is left, or none if
// the key is missing.
report::LaidOutReport
run(report::TQuickRep& report, const std::vector<data::TTable*>& order, data::TTable& master, int key)
{
    for (data::TTable* t : order) {
        t->Open();
    }
    master.SetRange({ std::to_string(key) }, { std::to_string(key) });
    master.First();
    report::LaidOutReport laid = report.Prepare();
    for (data::TTable* t : order) {
        t->Close();
    }
    return laid;
}
} // namespace

report::LaidOutReport SheetFixture::perfumeSheet(int key)
{
    TPrintMaterial& m = *m_material;
    return run(*m.Report, { m.TableSales, m.TableMatSales, m.TableMaterial2, m.TableMaterial }, *m.TableMaterial, key);
}

report::LaidOutReport SheetFixture::supplierSheet(int key)
{
    TPrintSupplier& s = *m_supplier;
    return run(*s.Report, { s.TableMaterial, s.TableLink, s.TableSupplier }, *s.TableSupplier, key);
}

std::vector<report::TextRun> sortedTexts(const report::LaidOutPage& page)
{
    // Sorts a copy, so the page keeps its own order.
    std::vector<report::TextRun> texts = page.texts;
    std::stable_sort(texts.begin(), texts.end(), [](const report::TextRun& a, const report::TextRun& b) {
        if (std::abs(a.y - b.y) > 0.05) {
            return a.y < b.y;
        }
        return a.x < b.x;
    });
    return texts;
}

std::vector<QString> pageStrings(const report::LaidOutPage& page)
{
    std::vector<QString> out;
    for (const report::TextRun& t : sortedTexts(page)) {
        out.push_back(t.text);
    }
    return out;
}

// Needs the whole text to be equal and searches in the page's own order, not the sorted one. The
// pointer is valid only as long as page is, so keep the report in a variable.
const report::TextRun* findText(const report::LaidOutPage& page, const QString& text)
{
    for (const report::TextRun& t : page.texts) {
        if (t.text == text) {
            return &t;
        }
    }
    return nullptr;
}

} // namespace qel::reports::testing
