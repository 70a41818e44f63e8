// TSearchWindow: the criteria dialog of the perfume list: four edits (perfume name, type,
// odour, composition) and the buttons "&Select", "Select &all", "C&lear" and "&Close".
// Execute shows it modally and returns which button closed it: 1 select by the criteria,
// 2 select all, 0 nothing (also after the close box or Esc). The texts stay between uses.
// Usage: switch (SearchWindow->Execute()) { case 1: SelectByCriteria(); break; ... }
#pragma once

#include "app/search/CriteriaStatement.h"
#include "platform/ui/TForm.h"

#include <cstdint>

namespace qel::ui {
class TBitBtn;
class TEdit;
class TLabel;
class TPanel;
} // namespace qel::ui

namespace qel::app {

class TSearchWindow : public ui::TForm
{
    Q_OBJECT
public:
    explicit TSearchWindow(QWidget* parent = nullptr);

    ui::TPanel* Panel1 = nullptr;
    ui::TLabel* lblPerfume = nullptr;
    ui::TEdit* txtPerfume = nullptr;
    ui::TLabel* Label1 = nullptr;
    ui::TEdit* txtType = nullptr;
    ui::TLabel* Label2 = nullptr;
    ui::TEdit* txtOdour = nullptr;
    ui::TLabel* Label3 = nullptr;
    ui::TEdit* txtComposition = nullptr;
    ui::TPanel* Panel2 = nullptr;
    ui::TBitBtn* SearchButton = nullptr;
    ui::TBitBtn* SearchAllButton = nullptr;
    ui::TBitBtn* ClearButton = nullptr;
    ui::TPanel* Panel3 = nullptr;
    ui::TBitBtn* CloseButton = nullptr;

    // Sets Choice to 0, shows the dialog modally and returns Choice once it has closed.
    std::int32_t Execute();
    // The four texts as typed.
    SearchCriteria Criteria() const;

    void FormShow(QObject* Sender);
    void SearchButtonClick(QObject* Sender);
    void SearchAllButtonClick(QObject* Sender);
    void ClearButtonClick(QObject* Sender);
    void CloseButtonClick(QObject* Sender);

private:
    void choose(std::int32_t choice, int modalResult);

    std::int32_t Choice = 0;
};

extern TSearchWindow* SearchWindow;

} // namespace qel::app
