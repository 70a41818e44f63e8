// StartUp and RunApplication: the start-up sequence and the entry.
#include "app/StartUp.h"

#include "app/AppWindows.h"
#include "app/IndexCheck.h"
#include "app/OpenCatalogue.h"
#include "app/PrintRequest.h"
#include "app/ProgramLocation.h"
#include "app/TAboutBox.h"
#include "app/TIndexForm.h"
#include "app/TLogoDialog.h"
#include "app/TMainForm.h"
#include "app/search/TSearchClass.h"
#include "app/search/TSearchWindow.h"
#include "platform/data/TSession.h"
#include "platform/settings/TablePassword.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TScreen.h"
#include "platform/ui/TTabbedNotebook.h"

#include <exception>

namespace qel::app {

namespace {

// The rebuild window stands 10 pixels below the splash, centred under it.
void placeBelowSplash(TIndexForm* form)
{
    // A splash at top 200 with height 300 puts the form at 510.
    form->SetTop(LogoDialog->Top() + LogoDialog->Height() + 10);
    // With the splash at left 100 and 400 wide, a form 300 wide lands at 150. A form 500 wide gets
    // a negative offset and lands at 50, still centred.
    form->SetLeft(LogoDialog->Left() + (LogoDialog->Width() - form->Width()) / 2);
}

} // namespace

bool StartUp()
{
    // Becomes true only after the last step, so an exception anywhere in the sequence leaves it
    // false.
    bool result = false;
    ui::Screen.SetCursor(ui::crHourGlass);
    try {
        const ProgramLocation location = programLocation(programFilePath());
        MainForm->ExeDirectory = location.ExeDirectory;
        MainForm->ExeBaseName = location.ExeBaseName;

        createWindow(LogoDialog);
        LogoDialog->Show();
        // The event loop starts only after StartUp has returned, so the splash is updated
        // explicitly here.
        LogoDialog->Update();

        // From code, so no page logic runs.
        MainForm->MainTabNotebook->SetPageIndex(0);
        MainForm->SuppliersDetailTabNotebook->SetPageIndex(0);
        MainForm->DetailTabNotebook->SetPageIndex(0);

        data::Session().AddPassword(settings::readTablePasswordSetting());
        MainForm->ReadConfiguration();

        // Needs DatabasePath, so the configuration is read first; the rebuild in turn comes before
        // OpenCatalogue opens the tables.
        if (indexRebuildNeeded(MainForm->DatabasePath.str())) {
            createWindow(IndexForm);
            placeBelowSplash(IndexForm);
            IndexForm->Show();
            IndexForm->Update();
            IndexForm->RebuildIndexes(); // reports its own failures; start-up goes on
            // Only hidden: the form stays owned until releaseWindows() destroys it.
            IndexForm->Hide();
        }

        createWindow(AboutBox);
        CreateReportForms();
        createWindow(SearchWindow);

        if (!OpenCatalogue()) {
            return false; // reported; the process ends right after
        }
        // SearchClass is created inside OpenCatalogue, so the query can run only after that has
        // succeeded.
        SearchClass->RunQuery(true);
        LogoDialog->Hide();
        result = true;
    } catch (...) {
        ui::MessageBoxes::MessageDlg(InternalErrorMessage, ui::TMsgDlgType::mtError, 0);
    }
    ui::Screen.SetCursor(ui::crDefault);
    return result;
}

void RunApplication()
{
    ui::Application.Initialize();
    ui::Application.SetTitle(ApplicationTitle);
    try {
        // The first object registered, so releaseWindows(), which goes newest first, destroys it
        // after everything StartUp creates. If the constructor throws, MainForm is neither
        // assigned nor registered.
        createWindow(MainForm);
    } catch (const std::exception& error) {
        // A layout that cannot be loaded: nothing can start.
        ui::Application.ShowException(error);
        releaseWindows();
        return;
    }
    ui::Application.SetMainForm(MainForm);
    if (StartUp()) {
        ui::Application.Run();
    }
    // Reached after a failed StartUp as well, to destroy whatever it had created by then.
    releaseWindows();
}

} // namespace qel::app
