// TMenuItem: one item of a menu: a caption with its accelerator ('&'), an optional shortcut,
// enabled/visible/checked state, sub-items, and OnClick when the user chooses it (or presses
// its shortcut). The caption "-" makes a separator. Built on a QAction; an item with sub-items
// owns the QMenu that shows them.
// Usage: item->SetEnabled(false); item->OnClick = ...; item->Click();
#pragma once

#include "platform/ui/TNotifyEvent.h"

#include <QAction>
#include <QKeySequence>

#include <vector>

class QMenu;

namespace qel::ui {

class TMenuItem : public QAction
{
    Q_OBJECT
public:
    explicit TMenuItem(QObject* parent = nullptr);
    ~TMenuItem() override;

    std::string Name() const { return objectName().toStdString(); }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    QKeySequence ShortCut() const { return shortcut(); }
    void SetShortCut(const QKeySequence& key) { setShortcut(key); }
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool on) { setEnabled(on); }
    bool Visible() const { return isVisible(); }
    void SetVisible(bool on) { setVisible(on); }
    bool Checked() const { return isChecked(); }
    void SetChecked(bool on);

    void Add(TMenuItem* item);
    int Count() const { return static_cast<int>(m_items.size()); }
    TMenuItem* Items(int index) const;
    // The menu showing the sub-items (nullptr while there are none).
    QMenu* subMenu() const { return m_menu; }
    // Runs OnClick as a choice by the user would, exceptions included.
    void Click();

    TNotifyEvent OnClick;

private:
    QString m_caption;
    std::vector<TMenuItem*> m_items;
    QMenu* m_menu = nullptr;
};

} // namespace qel::ui
