// TMainMenu: the top items of a menu bar.
#include "platform/ui/TMainMenu.h"

#include "platform/ui/TMenuItem.h"

namespace qel::ui {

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

} // namespace qel::ui
