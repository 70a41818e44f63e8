// BuiltInControls: the registration list of the form layer's own layout classes. Each class's
// registration function lives in that class's source file; registerBuiltInControls calls them
// all and ControlRegistry::instance() includes it. A new built-in class adds its function here
// and one call in BuiltInControls.cpp.
#pragma once

namespace qel::ui {

class ControlRegistry;

void registerBuiltInControls(ControlRegistry& registry);

void registerTPanel(ControlRegistry& registry);
void registerTGroupBox(ControlRegistry& registry);
void registerTLabel(ControlRegistry& registry);
void registerTEdit(ControlRegistry& registry);
void registerTMemo(ControlRegistry& registry);
void registerTBitBtn(ControlRegistry& registry); // TBitBtn and TButton
void registerTBevel(ControlRegistry& registry);
void registerTImage(ControlRegistry& registry);
void registerTTabbedNotebook(ControlRegistry& registry);
void registerTTabPage(ControlRegistry& registry);
void registerTMainMenu(ControlRegistry& registry);
void registerTMenuItem(ControlRegistry& registry);
void registerTDBEdit(ControlRegistry& registry);
void registerTDBMemo(ControlRegistry& registry);
void registerTDBGrid(ControlRegistry& registry);
void registerTPrintDialog(ControlRegistry& registry);
// The data layer's components (TDatabase, TTable, TQuery, TDataSource), in DataComponents.cpp.
void registerDataComponents(ControlRegistry& registry);

} // namespace qel::ui
