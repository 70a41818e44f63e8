// PrintRequest: the seam through which the print button and the Report menu ask for the sheet
// of the page showing. The printed reports install the handler; until one is installed a
// print request does nothing.
// Usage: setPrintHandler([] { printSheetOfPageShowing(); }); ... PrintCurrent();
#pragma once

#include <functional>

namespace qel::app {

void setPrintHandler(std::function<void()> handler);
// Runs the installed handler; nothing when none is installed.
void PrintCurrent();

} // namespace qel::app

namespace qel::app {

// Start-up creates the report forms through this, between the about box and the search
// dialog; nothing is created until the printed reports install a creator.
void setReportFormsCreator(std::function<void()> creator);
void CreateReportForms();

} // namespace qel::app
