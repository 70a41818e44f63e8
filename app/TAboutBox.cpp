// TAboutBox: loading the about box layout; the OK button has the focus when it opens.
#include "app/TAboutBox.h"

#include "platform/ui/TBitBtn.h"
#include "platform/ui/TImage.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TPanel.h"

namespace qel::app {

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(QWidget* parent)
    : TForm(parent)
{
    setFormClassName("TAboutBox");
    handlers<TAboutBox>({ { "FormShow", &TAboutBox::FormShow } });
    load(":/forms/AboutBox.json");
    bind(Panel2, "Panel2");
    bind(ProgramIcon, "ProgramIcon");
    bind(Panel1, "Panel1");
    bind(ProductName, "ProductName");
    bind(OKButton, "OKButton");
    // Shown each time with the focus on OK, whatever the layout binds to OnShow.
    if (!OnShow) {
        OnShow = [this](QObject* sender) { FormShow(sender); };
    }
    created();
}

void TAboutBox::FormShow(QObject*)
{
    OKButton->setFocus();
}

} // namespace qel::app
