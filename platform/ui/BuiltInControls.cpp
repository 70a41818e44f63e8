// BuiltInControls: the registration list of the form layer's layout classes.
#include "platform/ui/BuiltInControls.h"

namespace qel::ui {

// Passes the registry to each built-in registration function in turn. Run it through
// ControlRegistry::include, which skips a list that has already run; addKind throws when a class
// name is registered a second time.
void registerBuiltInControls(ControlRegistry& registry)
{
    registerTPanel(registry);
    registerTGroupBox(registry);
    registerTLabel(registry);
    registerTEdit(registry);
    registerTMemo(registry);
    registerTBitBtn(registry);
    registerTBevel(registry);
    registerTImage(registry);
    registerTTabbedNotebook(registry);
    registerTTabPage(registry);
    registerTMainMenu(registry);
    registerTMenuItem(registry);
    registerTDBEdit(registry);
    registerTDBMemo(registry);
    registerTDBGrid(registry);
    registerTPrintDialog(registry);
    registerDataComponents(registry);
}

} // namespace qel::ui
