// IndexedCatalogue: the set-up shared by the dataset tests: a protected catalogue with its nine
// indexes in a directory, and the session holding its password and pointing its net file
// directory there; and tables opened on it that count their AfterScroll events.
// Usage:
//   TempDir dir;
//   readySessionFor(dir.path());                // the session alone, for tests that write their own
//   prepareIndexedCatalogue(dir.path());        // smallCatalogue(), password "amber5"
//   int scrolls = 0;
//   auto t = openCountingScrolls(dir.path(), "supplier.DB", "SupName", scrolls);
#pragma once

#include "platform/data/TTable.h"
#include "tests/data/support/CatalogueFixture.h"

#include <filesystem>
#include <memory>
#include <string>

namespace qel::data::testing {

// The password the prepared catalogue's tables are protected with.
inline constexpr const char* IndexedCataloguePassword = "amber5";

// Clears the session's passwords, adds IndexedCataloguePassword and points the net file
// directory at dir.
void readySessionFor(const std::filesystem::path& dir);

// Builds data as a protected, fully indexed catalogue in dir, with the session ready for it.
void prepareIndexedCatalogue(const std::filesystem::path& dir, const CatalogueData& data = smallCatalogue());

// Opens table name in dir on index; every AfterScroll adds one to scrolls, which is set back to
// zero once the table is open.
std::unique_ptr<TTable>
openCountingScrolls(const std::filesystem::path& dir, const std::string& name, const std::string& index, int& scrolls);

} // namespace qel::data::testing
