// PrintSheet: the print request that both sheets follow, and the platform test that picks its
// road.
//   Print road (IsWindowsNT false): the main window's print dialog (cancel ends it with nothing
//   opened), its printer copied into the report; then one Print per copy.
//   Preview road (IsWindowsNT true): the preview, waiting until its window is closed.
// On both roads the sheet's tables are opened in their order, the master is limited to the key
// (the field ID of the main window's table) and moved to its first record, and the tables are
// closed in the same order at the end. An error ends the request where it happens and goes to
// the caller, leaving the tables opened so far open; the next request opens them again.
// Usage: runPrintSheet(*Report, {TableSales, TableMatSales, TableMaterial2, TableMaterial},
//                      *TableMaterial, *MainForm->TableMaterial);
#pragma once

#include <optional>
#include <vector>

namespace qel::data {
class TDataSet;
class TTable;
} // namespace qel::data

namespace qel::report {
class TQuickRep;
}

namespace qel::reports {

// True when the operating system is of the Windows NT family: always here, unless a test has
// set the answer of the version query.
bool IsWindowsNT();
// Test seam: the platform identifier that the version query reports (2 NT, 1 Windows 9x,
// 0 Win32s); nullopt restores the system's answer.
void setPlatformIdForTests(std::optional<unsigned> platformId);

void runPrintSheet(report::TQuickRep& report,
                   const std::vector<data::TTable*>& openOrder,
                   data::TTable& master,
                   data::TDataSet& keySource);

} // namespace qel::reports
