// SheetFixture: the two sheets over a catalogue the test writes, without the main window:
// the sheets' tables point at the catalogue directory, are opened in the sheets' order and the
// master is limited to one key, as a print request does.
// Usage:
//   SheetFixture f;                      // smallCatalogue(), indexes, password
//   LaidOutReport r = f.perfumeSheet(1); // pages of perfume 1
//   LaidOutReport s = f.supplierSheet(11);
#pragma once

#include "platform/report/LaidOutReport.h"
#include "reports/TPrintMaterial.h"
#include "reports/TPrintSupplier.h"
#include "tests/data/support/CatalogueFixture.h"
#include "tests/data/support/TempDir.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace qel::reports::testing {

inline constexpr const char* SheetPassword = "amber5";

void ensureApplication();

class SheetFixture
{
public:
    explicit SheetFixture(const data::testing::CatalogueData& data = data::testing::smallCatalogue());
    ~SheetFixture();

    report::LaidOutReport perfumeSheet(int key);
    report::LaidOutReport supplierSheet(int key);
    TPrintMaterial& material() { return *m_material; }
    TPrintSupplier& supplier() { return *m_supplier; }
    const std::filesystem::path& dir() const { return m_dir.path(); }

private:
    data::testing::TempDir m_dir;
    std::unique_ptr<TPrintMaterial> m_material;
    std::unique_ptr<TPrintSupplier> m_supplier;
};

// Texts of a page, top to bottom then left to right.
std::vector<report::TextRun> sortedTexts(const report::LaidOutPage& page);
// The texts of the page, as strings, in that order.
std::vector<QString> pageStrings(const report::LaidOutPage& page);
// The first text run equal to text on the page, or nullptr.
const report::TextRun* findText(const report::LaidOutPage& page, const QString& text);

} // namespace qel::reports::testing
