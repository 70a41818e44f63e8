// TTabbedNotebook: a row of tabs above one visible page at a time, chosen by PageIndex.
// OnClick runs when the user works the notebook: a left click on its tab strip (also on the
// tab already showing), a change of page with the arrow keys while it has the focus, or a
// tab's accelerator (Alt+letter); the page has changed before the event runs. SetPageIndex
// from code raises no event and does nothing when that page already shows.
// Tabs are equally wide: the notebook's width over TabsPerRow.
// Usage: nb->AddPage("&Perfumes"); nb->SetPageIndex(0); nb->OnClick = ...;
#pragma once

#include "platform/ui/AlignContainer.h"
#include "platform/ui/TControl.h"
#include "platform/ui/TNotifyEvent.h"

#include <QWidget>

#include <vector>

class QTabBar;

namespace qel::ui {

class TTabPage;

class TTabbedNotebook : public QWidget, public TControl, public AlignContainer
{
    Q_OBJECT
public:
    // The layout role of the components a notebook holds (its pages).
    static constexpr const char* pageRole = "page";

    explicit TTabbedNotebook(QWidget* parent = nullptr);

    // Adds a page at the end; the notebook owns it.
    TTabPage* AddPage(const QString& caption);
    // Takes a page built elsewhere (the layout loader) as the last page.
    void adoptPage(TTabPage* page);
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    TTabPage* Page(int index) const;
    QStringList Pages() const;
    int PageIndex() const;
    void SetPageIndex(int index);
    int TabsPerRow() const { return m_tabsPerRow; }
    void SetTabsPerRow(int count);
    void SetTabFont(const QFont& font);
    QTabBar* tabBar() const { return m_tabs; }
    // The page area inside the notebook (pages fill it).
    QRect pageArea() const;
    QRect alignArea() const override { return pageArea(); }
    void realign() override { layoutPages(); }

    // Insets of the page area: left, right and bottom edges, and the tab row at the top.
    static constexpr int edge = 4;
    static constexpr int tabRowHeight = 25;

    TNotifyEvent OnClick;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutPages();
    void showPage(int index);
    void userWorked(bool fire);

    QTabBar* m_tabs;
    std::vector<TTabPage*> m_pages;
    int m_tabsPerRow = 3;
    int m_shown = -1;
};

} // namespace qel::ui
