// SupplierPage: the supplier page's handlers of TMainForm: the incremental name search, the
// rebuild of the current supplier's perfumes on every move of the list, and the perfume pane's
// hide/show button. An empty supplier table leaves the perfumes query closed, so its grid and
// edits show nothing.
#include "app/TMainForm.h"

#include "app/PageStatements.h"
#include "app/ShortString.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/ui/TBitBtn.h"
#include "platform/ui/TColumn.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TImage.h"
#include "platform/ui/TTabbedNotebook.h"

namespace qel::app {

void TMainForm::LocateSupplierName()
{
    if (!SyncEnabled || !TableSupplierName->Active() || TableSupplierName->RecordCount() == 0) {
        return;
    }
    std::string text = EditSupplierName->Text().toStdString();
    // A text longer than the name field is cut to the field's capacity.
    const int capacity = TableSupplierName->FieldByName("Name")->Size();
    if (capacity > 0) {
        text = std::string(detail::firstCharacters(text, static_cast<std::size_t>(capacity)));
    }
    TableSupplierName->SetKey();
    TableSupplierName->SetKeyField("Name", text);
    TableSupplierName->GotoNearest();
}

void TMainForm::EditSupplierNameChange(QObject*)
{
    LocateSupplierName();
    // The seek raises no after-scroll event, so the perfumes are rebuilt here, every time.
    TableSupplierNameAfterScroll(TableSupplierName);
}

void TMainForm::TableSupplierNameAfterScroll(data::TDataSet*)
{
    qrySupLink->Close();
    qrySupLink->SQL().Clear();
    if (!TableSupplierName->Active() || TableSupplierName->RecordCount() == 0) {
        return;
    }
    const std::string statement = supplierPerfumesStatement(TableSupplierName->FieldByName("ID")->AsString());
    if (statement.empty()) {
        return;
    }
    qrySupLink->SQL().Add(statement);
    qrySupLink->Open();
    MaterialGrid2->Columns(0)->SetWidth(232);
    MaterialGrid2->Columns(1)->SetAlignment(Qt::AlignCenter);
    for (int i = 2; i <= 4; ++i) {
        MaterialGrid2->Columns(i)->SetWidth(0);
    }
}

void TMainForm::ToggleDetails()
{
    if (TabDetailsMaterial->Visible()) {
        TabDetailsMaterial->SetVisible(false);
        HideShowButton->SetCaption("Show details");
        HideShowButton->SetGlyph(ShowBmp->Picture());
    } else {
        TabDetailsMaterial->SetVisible(true);
        HideShowButton->SetCaption("Hide details");
        HideShowButton->SetGlyph(HideBmp->Picture());
    }
}

void TMainForm::HideShowButtonClick(QObject*)
{
    if (MainTabNotebook->PageIndex() == 0) {
        HideShowButton->SetEnabled(false);
        return;
    }
    HideShowButton->SetEnabled(true);
    ToggleDetails();
}

} // namespace qel::app
