// PrintedReports: connects the two sheets to the program: start-up creates PrintMaterial and
// PrintSupplier once (owned with the other windows), and a print request runs the sheet of the
// page showing: the perfume sheet on page 0 of MainTabNotebook, the supplier sheet on any other.
// Usage: installPrintedReports(); RunApplication();
#pragma once

namespace qel::reports {

void installPrintedReports();
// The dispatch by page that the print button and both Report menu items run.
void PrintCurrent();

} // namespace qel::reports
