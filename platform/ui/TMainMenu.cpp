// TMainMenu: the top items of a menu bar.
#include "platform/ui/TMainMenu.h"

#include "platform/ui/BuiltInControls.h"
#include "platform/ui/ControlRegistry.h"
#include "platform/ui/TForm.h"

#include "platform/ui/TMenuItem.h"

namespace qel::ui {

// Keeps a menu's top items in the order they were added. Add() makes the menu the item's QObject
// parent, which ties their lifetimes, and emits itemAdded once the item is in the list; an index
// out of range yields null.
TMainMenu::TMainMenu(QObject* parent)
    : QObject(parent)
{
}

void TMainMenu::Add(TMenuItem* item)
{
    item->setParent(this);
    m_items.push_back(item);
    emit itemAdded(item);
}

TMenuItem* TMainMenu::Items(int index) const
{
    return index >= 0 && index < Count() ? m_items[index] : nullptr;
}

void registerTMainMenu(ControlRegistry& registry)
{
    registry.add<TMainMenu>("TMainMenu", [](const Placement& p) { return new TMainMenu(&p.form); })
        .holdsOnly(TMainMenu::itemRole, "a menu holds only TMenuItem components");
}

} // namespace qel::ui
