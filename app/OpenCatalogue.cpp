// OpenCatalogue: the opening order of the catalogue tables and its one failure message.
#include "app/OpenCatalogue.h"

#include "app/AppWindows.h"
#include "app/TMainForm.h"
#include "app/search/TSearchClass.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TSession.h"
#include "platform/data/TTable.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TColumn.h"
#include "platform/ui/TDBGrid.h"

namespace qel::app {

bool OpenCatalogue()
{
    TMainForm* form = MainForm;
    try {
        data::Session().SetNetFileDir(form->DatabasePath.str());
        // The first opening connects MainData; opening the supplier list on a firm builds its perfumes.
        form->TableSupLink->Open();
        form->TableSinon->Open();
        form->TableMaterial->Open();
        form->TableSupLink2->Open();
        form->TableSupplierName->Open();
        form->DBGrid1->Columns(0)->SetWidth(200);
        if (!SearchClass) {
            createObject(SearchClass);
        }
        form->TableMaterial->First();
        return true;
    } catch (...) {
        form->MainData->SetConnected(false);
        ui::MessageBoxes::MessageDlg(DatabaseNotFoundMessage, ui::TMsgDlgType::mtError, 0);
        return false;
    }
}

} // namespace qel::app
