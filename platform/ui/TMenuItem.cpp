// TMenuItem: menu item over QAction.
#include "platform/ui/TMenuItem.h"

#include "platform/ui/TApplication.h"

#include <QMenu>

namespace qel::ui {

TMenuItem::TMenuItem(QObject* parent)
    : QAction(parent)
{
    connect(this, &QAction::triggered, this, [this] { TApplication::guard(OnClick, this); });
}

TMenuItem::~TMenuItem()
{
    delete m_menu;
}

void TMenuItem::SetCaption(const QString& caption)
{
    m_caption = caption;
    setSeparator(caption == QLatin1String("-"));
    setText(caption);
}

void TMenuItem::SetChecked(bool on)
{
    setCheckable(true);
    setChecked(on);
}

void TMenuItem::Add(TMenuItem* item)
{
    item->setParent(this);
    m_items.push_back(item);
    if (!m_menu) {
        m_menu = new QMenu();
        m_menu->setTitle(m_caption);
        setMenu(m_menu);
    }
    m_menu->addAction(item);
}

TMenuItem* TMenuItem::Items(int index) const
{
    return index >= 0 && index < Count() ? m_items[index] : nullptr;
}

void TMenuItem::Click()
{
    if (OnClick) {
        OnClick(this);
    }
}

} // namespace qel::ui
