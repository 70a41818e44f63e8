// TSearchWindow: the dialog's handlers: the caret on show, the three closing buttons and Clear.
#include "app/search/TSearchWindow.h"

#include "platform/ui/TBitBtn.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TModalResult.h"
#include "platform/ui/TPanel.h"

namespace qel::app {

// Asks the user for search texts and reports which kind of search to run. Execute blocks in
// ShowModal until a closing button goes through choose, or the dialog is closed another way, and
// then returns Choice. The texts live only in the edits, so Criteria can be read after the dialog
// has closed.
TSearchWindow* SearchWindow = nullptr;

TSearchWindow::TSearchWindow(QWidget* parent)
    : TForm(parent)
{
    setFormClassName("TSearchWindow");
    handlers<TSearchWindow>({ { "FormShow", &TSearchWindow::FormShow },
                              { "SearchButtonClick", &TSearchWindow::SearchButtonClick },
                              { "SearchAllButtonClick", &TSearchWindow::SearchAllButtonClick },
                              { "ClearButtonClick", &TSearchWindow::ClearButtonClick },
                              { "CloseButtonClick", &TSearchWindow::CloseButtonClick } });
    load(":/forms/SearchWindow.json");
    // The members start as null, and FormShow, Criteria and ClearButtonClick use the edits without
    // a check, so the binding has to be done before any of them runs.
    bind(Panel1, "Panel1");
    bind(lblPerfume, "lblPerfume");
    bind(txtPerfume, "txtPerfume");
    bind(Label1, "Label1");
    bind(txtType, "txtType");
    bind(Label2, "Label2");
    bind(txtOdour, "txtOdour");
    bind(Label3, "Label3");
    bind(txtComposition, "txtComposition");
    bind(Panel2, "Panel2");
    bind(SearchButton, "SearchButton");
    bind(SearchAllButton, "SearchAllButton");
    bind(ClearButton, "ClearButton");
    bind(Panel3, "Panel3");
    bind(CloseButton, "CloseButton");
    created();
}

std::int32_t TSearchWindow::Execute()
{
    // Closing without a button does not go through choose. Without this reset, Esc after an
    // earlier "Select all" would return 2 again.
    Choice = 0;
    ShowModal();
    return Choice;
}

SearchCriteria TSearchWindow::Criteria() const
{
    // The values fill SearchCriteria by position. All four are strings, so a changed order here or
    // in the struct would still compile and search the wrong columns.
    return { txtPerfume->Text().toStdString(),
             txtType->Text().toStdString(),
             txtOdour->Text().toStdString(),
             txtComposition->Text().toStdString() };
}

void TSearchWindow::FormShow(QObject*)
{
    // The caret goes to the first edit holding any text (blanks count), else to the name.
    for (ui::TEdit* edit : { txtPerfume, txtType, txtOdour, txtComposition }) {
        if (!edit->Text().isEmpty()) {
            edit->SetFocus();
            return;
        }
    }
    txtPerfume->SetFocus();
}

void TSearchWindow::choose(std::int32_t choice, int modalResult)
{
    // Choice is stored before the modal result is set, so it is in place when ShowModal returns to
    // Execute.
    Choice = choice;
    SetModalResult(modalResult);
}

void TSearchWindow::SearchButtonClick(QObject*)
{
    choose(1, ui::mrOk);
}

void TSearchWindow::SearchAllButtonClick(QObject*)
{
    // Both searches close with mrOk; only Choice tells them apart.
    choose(2, ui::mrOk);
}

void TSearchWindow::CloseButtonClick(QObject*)
{
    choose(0, ui::mrCancel);
}

// Leaves Choice and the modal result alone, so the dialog stays open for new texts. The caret goes
// to the type, whereas FormShow puts it in the name when all edits are empty.
void TSearchWindow::ClearButtonClick(QObject*)
{
    txtPerfume->SetText(QString());
    txtType->SetText(QString());
    txtOdour->SetText(QString());
    txtComposition->SetText(QString());
    txtType->SetFocus();
}

} // namespace qel::app
