// The program qeldemo: the catalogue of perfumes and the firms behind them. No command-line
// argument is read; the process ends with status 0 after a normal run and a failed start-up.
#include "app/StartUp.h"
#include "app/TestProbe.h"
#include "reports/PrintedReports.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    qel::app::installTestProbe(); // only with QEL_TEST_PROBE set, for the end-to-end tests
    qel::reports::installPrintedReports();
    qel::app::RunApplication();
    return 0;
}
