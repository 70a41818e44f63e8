// PrintedReports: creation of the report forms and the dispatch by page.
#include "reports/PrintedReports.h"

#include "app/AppWindows.h"
#include "app/PrintRequest.h"
#include "app/TMainForm.h"
#include "platform/ui/TTabbedNotebook.h"
#include "reports/TPrintMaterial.h"
#include "reports/TPrintSupplier.h"

namespace qel::reports {

// Routes a print request to the sheet that fits the notebook page showing, and hooks this routing
// and the creation of both forms into the application. PrintCurrent uses the form pointers
// directly, so the forms must be created before the first request.
void PrintCurrent()
{
    if (app::MainForm->MainTabNotebook->PageIndex() == 0) {
        PrintMaterial->PrintSheet();
    } else {
        PrintSupplier->PrintSheet();
    }
}

void installPrintedReports()
{
    app::setReportFormsCreator([] {
        app::createWindow(PrintMaterial);
        app::createWindow(PrintSupplier);
    });
    app::setPrintHandler([] { PrintCurrent(); });
}

} // namespace qel::reports
