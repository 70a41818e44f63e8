// TLogoDialog: the splash window shown while the program starts: the product picture and the
// product-name line in two framed panels, without border or title bar. It has no logic of its
// own: start-up shows it, paints it at once and hides it at the end.
// Usage: createWindow(LogoDialog); LogoDialog->Show(); LogoDialog->Update();
#pragma once

#include "platform/ui/TForm.h"

namespace qel::ui {
class TBevel;
class TImage;
class TLabel;
class TPanel;
} // namespace qel::ui

namespace qel::app {

class TLogoDialog : public ui::TForm
{
    Q_OBJECT
public:
    explicit TLogoDialog(QWidget* parent = nullptr);

    ui::TBevel* Bevel1 = nullptr;
    ui::TPanel* Panel2 = nullptr;
    ui::TImage* ProgramIcon = nullptr;
    ui::TPanel* Panel1 = nullptr;
    ui::TLabel* ProductName = nullptr;
};

extern TLogoDialog* LogoDialog;

} // namespace qel::app
