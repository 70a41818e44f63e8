// TMainMenu: a form's menu bar: a list of top items, each a TMenuItem with sub-items. The form
// that names it as its Menu shows it as its menu bar.
// Usage: menu->Items(0)->Items(0)->Caption() == "E&xit"
#pragma once

#include <QObject>

#include <string>
#include <vector>

namespace qel::ui {

class TMenuItem;

class TMainMenu : public QObject
{
    Q_OBJECT
public:
    // The layout role of the components a menu and its items hold (menu items).
    static constexpr const char* itemRole = "menu item";

    explicit TMainMenu(QObject* parent = nullptr);

    std::string Name() const { return objectName().toStdString(); }
    void Add(TMenuItem* item);
    int Count() const { return static_cast<int>(m_items.size()); }
    TMenuItem* Items(int index) const;

signals:
    void itemAdded(TMenuItem* item);

private:
    std::vector<TMenuItem*> m_items;
};

} // namespace qel::ui
