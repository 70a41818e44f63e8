// TLogoDialog: loading the splash layout.
#include "app/TLogoDialog.h"

#include "platform/ui/TBevel.h"
#include "platform/ui/TImage.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TPanel.h"

namespace qel::app {

// Builds the splash from its stored layout: the constructor loads the form, ties the five
// component fields to it by name and then calls created(), registering no handlers.
TLogoDialog* LogoDialog = nullptr;

TLogoDialog::TLogoDialog(QWidget* parent)
    : TForm(parent)
{
    setFormClassName("TLogoDialog");
    load(":/forms/LogoDialog.json");
    bind(Bevel1, "Bevel1");
    bind(Panel2, "Panel2");
    bind(ProgramIcon, "ProgramIcon");
    bind(Panel1, "Panel1");
    bind(ProductName, "ProductName");
    created();
}

} // namespace qel::app
