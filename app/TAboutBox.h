// TAboutBox: the about box of the Help menu: the splash's picture and product-name line and an
// OK button that closes it. Created once at start-up; shown modally each time, unchanged.
// Usage: AboutBox->ShowModal();
#pragma once

#include "platform/ui/TForm.h"

namespace qel::ui {
class TBitBtn;
class TImage;
class TLabel;
class TPanel;
} // namespace qel::ui

namespace qel::app {

class TAboutBox : public ui::TForm
{
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    ui::TPanel* Panel2 = nullptr;
    ui::TImage* ProgramIcon = nullptr;
    ui::TPanel* Panel1 = nullptr;
    ui::TLabel* ProductName = nullptr;
    ui::TBitBtn* OKButton = nullptr;

    void FormShow(QObject* Sender);
};

extern TAboutBox* AboutBox;

} // namespace qel::app
