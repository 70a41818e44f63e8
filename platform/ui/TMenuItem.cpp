// TMenuItem: menu item over QAction.
#include "platform/ui/TMenuItem.h"

#include "platform/ui/BuiltInControls.h"
#include "platform/ui/ControlRegistry.h"
#include "platform/ui/TMainMenu.h"

#include "platform/ui/TApplication.h"

#include <QMenu>

namespace qel::ui {

// Turns a QAction into a menu entry that can hold further entries. The first sub-item creates a
// QMenu, and each added item becomes both an action in that menu and a QObject child of its
// holder. A user's choice arrives through the triggered signal and runs OnClick under the guard,
// while Click() calls the handler directly. When a layout is loaded, the factory attaches each new
// item to the menu or item around it.
TMenuItem::TMenuItem(QObject* parent)
    : QAction(parent)
{
    connect(this, &QAction::triggered, this, [this] { TApplication::guard(OnClick, this); });
}

TMenuItem::~TMenuItem()
{
    // The QMenu is made without a parent, so this item must delete it. The sub-items are not the
    // menu's children; QObject's destructor deletes them afterwards.
    delete m_menu;
}

void TMenuItem::SetCaption(const QString& caption)
{
    m_caption = caption;
    // "-" makes the item a separator: a line, no text (a menu draws a separator's text as a
    // section heading).
    const bool separator = caption == QLatin1String("-");
    setSeparator(separator);
    setText(separator ? QString() : caption);
}

void TMenuItem::SetChecked(bool on)
{
    // QAction ignores setChecked() on an action that is not checkable, so this has to come first.
    setCheckable(true);
    setChecked(on);
}

void TMenuItem::Add(TMenuItem* item)
{
    item->setParent(this);
    m_items.push_back(item);
    // Created only when needed, because an action with a menu opens that menu instead of acting as
    // a plain choice.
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

void registerTMenuItem(ControlRegistry& registry)
{
    registry
        .add<TMenuItem>("TMenuItem",
                        [](const Placement& p) {
                            auto* item = new TMenuItem(p.parent);
                            // Attaching the item here keeps the list in creation order. The type
                            // of the parent decides which Add() takes it.
                            if (auto* menu = dynamic_cast<TMainMenu*>(p.parent)) {
                                menu->Add(item);
                            } else if (auto* parentItem = dynamic_cast<TMenuItem*>(p.parent)) {
                                parentItem->Add(item);
                            } else {
                                // The item is in no list yet, so it is deleted before the throw
                                // rather than left behind.
                                delete item;
                                throw std::logic_error("a TMenuItem is made only inside a TMainMenu or TMenuItem");
                            }
                            return item;
                        })
        .standsOnlyIn(TMainMenu::itemRole, "a TMenuItem belongs inside a TMainMenu or TMenuItem")
        .holdsOnly(TMainMenu::itemRole, "a menu holds only TMenuItem components")
        .text("Caption", &TMenuItem::SetCaption)
        .property("ShortCut",
                  ValueType::Text,
                  [](TMenuItem& item, const PropertyValue& v) {
                      const QString text = v.text();
                      const QKeySequence seq = QKeySequence::fromString(text, QKeySequence::PortableText);
                      // Unknown names parse to something else or to nothing: the text must come back.
                      const auto normal = [](QString t) { return t.remove(' ').toLower(); };
                      // Spaces and case are ignored, so "ctrl+s" passes although it comes back as
                      // "Ctrl+S". Empty text skips the check and clears the shortcut.
                      if (!text.isEmpty() && normal(seq.toString(QKeySequence::PortableText)) != normal(text)) {
                          v.fail("unknown shortcut '" + text.toStdString() + "'");
                      }
                      item.SetShortCut(seq);
                  })
        .boolean("Enabled", &TMenuItem::SetEnabled)
        .boolean("Visible", &TMenuItem::SetVisible)
        .boolean("Checked", &TMenuItem::SetChecked)
        .event("OnClick", &TMenuItem::OnClick);
}

} // namespace qel::ui
