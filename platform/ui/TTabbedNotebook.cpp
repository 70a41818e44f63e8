// TTabbedNotebook: tabs over pages; the click event on user actions only.
#include "platform/ui/TTabbedNotebook.h"

#include "platform/ui/BuiltInControls.h"
#include "platform/ui/ControlRegistry.h"

#include "platform/ui/BevelPainter.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TTabPage.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QShortcutEvent>
#include <QTabBar>

namespace qel::ui {

namespace {

// Narrow tab padding, as the class library's notebook tabs have: a caption fits a tab of a
// fifth of a 340-pixel notebook.
class TabStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // Only the horizontal space around a tab's text is overridden; other metrics pass through
        // to the base style.
        if (metric == PM_TabBarTabHSpace) {
            return 8;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// Tabs of equal width: the notebook's width shared by TabsPerRow.
class EqualTabBar : public QTabBar
{
public:
    // perRow is a pointer and not a count, so that a later SetTabsPerRow shows in the next size
    // query.
    EqualTabBar(QWidget* parent, const int* perRow)
        : QTabBar(parent)
        , m_perRow(perRow)
    {
        auto* style = new TabStyle;
        // QWidget::setStyle does not take ownership, so making the bar the style's parent is what
        // gets the style deleted.
        style->setParent(this);
        setStyle(style);
        // Expanding tabs would stretch to fill the bar and undo the equal shares.
        setExpanding(false);
        setDrawBase(false);
        setUsesScrollButtons(false);
        setElideMode(Qt::ElideRight);
    }

protected:
    QSize tabSizeHint(int index) const override
    {
        QSize size = QTabBar::tabSizeHint(index);
        const int per = *m_perRow > 0 ? *m_perRow : 1;
        if (parentWidget()) {
            // A notebook 340 wide with 5 tabs per row gives 340 / 5 = 68 pixels a tab. The
            // division rounds down, and 20 is the floor: 100 wide with 10 per row gives 20, not
            // 10.
            size.setWidth(std::max(20, parentWidget()->width() / per));
        }
        // The tabs are 25 - 2 = 23 high and so end where paintEvent starts the bevel.
        size.setHeight(TTabbedNotebook::tabRowHeight - 2);
        return size;
    }
    // With the minimum equal to the hint, the bar does not squeeze tabs that do not fit.
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

private:
    const int* m_perRow;
};

} // namespace

// m_tabs is declared before m_tabsPerRow and so is initialised first; only the address may be used
// at that point, and the bar's constructor just stores it.
TTabbedNotebook::TTabbedNotebook(QWidget* parent)
    : QWidget(parent)
    , TControl(this)
    , AlignContainer(this)
    , m_tabs(new EqualTabBar(this, &m_tabsPerRow))
{
    // StrongFocus takes the focus on a click as well as on the Tab key; the proxy below passes
    // focus given to the notebook on to the bar, where the arrow keys work.
    m_tabs->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_tabs);
    m_tabs->installEventFilter(this);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { showPage(index); });
}

TTabPage* TTabbedNotebook::AddPage(const QString& caption)
{
    auto* page = new TTabPage(this);
    page->SetCaption(caption);
    adoptPage(page);
    return page;
}

void TTabbedNotebook::adoptPage(TTabPage* page)
{
    page->setParent(this);
    m_pages.push_back(page);
    const int index = PageCount() - 1;
    // The first tab added becomes current and would emit currentChanged; with the signal blocked,
    // the page's visibility is set by hand below.
    const QSignalBlocker block(m_tabs);
    m_tabs->addTab(page->Caption());
    connect(page, &TTabPage::captionChanged, this, [this, page] {
        for (int i = 0; i < PageCount(); ++i) {
            if (m_pages[i] == page) {
                m_tabs->setTabText(i, page->Caption());
            }
        }
    });
    // The first page has index 0, equal to the current tab, and shows; a second page has index 1
    // against 0 and stays hidden.
    page->setVisible(index == m_tabs->currentIndex());
    if (m_shown < 0) {
        m_shown = m_tabs->currentIndex();
    }
    layoutPages();
}

TTabPage* TTabbedNotebook::Page(int index) const
{
    return index >= 0 && index < PageCount() ? m_pages[index] : nullptr;
}

QStringList TTabbedNotebook::Pages() const
{
    QStringList list;
    for (TTabPage* page : m_pages) {
        list << page->Caption();
    }
    return list;
}

int TTabbedNotebook::PageIndex() const
{
    return m_tabs->currentIndex();
}

void TTabbedNotebook::SetPageIndex(int index)
{
    if (index < 0 || index >= PageCount() || index == PageIndex()) {
        return;
    }
    m_tabs->setCurrentIndex(index); // shows the page through currentChanged; no click event
}

void TTabbedNotebook::SetTabsPerRow(int count)
{
    // A count of 0 becomes 1 and 500 becomes 100.
    m_tabsPerRow = qBound(1, count, 100);
    layoutPages();
}

void TTabbedNotebook::SetTabFont(const QFont& font)
{
    m_tabs->setFont(font);
    layoutPages();
}

QRect TTabbedNotebook::pageArea() const
{
    // A notebook of 340 by 200 gives x 4, y 25, width 332 and height 171. The lower bound of 0
    // keeps the size from going negative when the notebook is smaller than its insets.
    return QRect(edge, tabRowHeight, std::max(0, width() - 2 * edge), std::max(0, height() - tabRowHeight - edge));
}

void TTabbedNotebook::showPage(int index)
{
    // An index of -1, which the tab bar reports when it has no current tab, hides all pages.
    for (int i = 0; i < PageCount(); ++i) {
        m_pages[i]->setVisible(i == index);
    }
    m_shown = index;
}

void TTabbedNotebook::layoutPages()
{
    m_tabs->setGeometry(0, 0, width(), tabRowHeight);
    // Re-ask the tab widths after a change of size or of tabs per row.
    if (m_tabs->count() > 0) {
        m_tabs->setTabText(0, m_tabs->tabText(0));
    }
    const QRect area = pageArea();
    for (TTabPage* page : m_pages) {
        page->setGeometry(area);
        page->realign();
    }
}

void TTabbedNotebook::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPages();
}

void TTabbedNotebook::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The frame starts at row 23, and its two one-pixel bevels take rows 23 and 24, so the page
    // area begins right below them at row 25.
    QRect frame(0, tabRowHeight - 2, width(), height() - tabRowHeight + 2);
    const QRect inner = BevelPainter::frame(painter, frame, true, 1, palette());
    BevelPainter::frame(painter, inner, true, 1, palette());
}

void TTabbedNotebook::userWorked(bool fire)
{
    if (fire) {
        TApplication::guard(OnClick, this);
    }
}

bool TTabbedNotebook::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_tabs) {
        return QWidget::eventFilter(watched, event);
    }
    // QTabBar declares event() protected while QObject has it public, hence the base pointer.
    // Calling it directly also bypasses event filters, so this filter is not entered again for the
    // same event.
    QObject* bar = m_tabs;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) {
            return false;
        }
        // Let the tab bar change the page first, then report the click.
        bar->event(event);
        userWorked(true);
        // The bar has already handled the event, so returning true stops Qt from delivering it a
        // second time.
        return true;
    }
    case QEvent::KeyPress: {
        // The index is compared around the key press, so a key that leaves the page as it was,
        // such as Left on the first tab, raises no click.
        const int before = PageIndex();
        bar->event(event);
        userWorked(PageIndex() != before);
        return true;
    }
    case QEvent::Shortcut: {
        auto* shortcut = static_cast<QShortcutEvent*>(event);
        bar->event(event);
        bool ours = false;
        for (int i = 0; i < m_tabs->count(); ++i) {
            // A caption of "&Perfumes" yields Alt+P, while one without an ampersand yields an
            // empty sequence and is skipped. A match counts as a click even if its tab was already
            // current.
            const QKeySequence mnemonic = QKeySequence::mnemonic(m_tabs->tabText(i));
            if (!mnemonic.isEmpty() && mnemonic == shortcut->key()) {
                m_tabs->setCurrentIndex(i);
                ours = true;
            }
        }
        userWorked(ours);
        return true;
    }
    default:
        return false;
    }
}

void registerTTabbedNotebook(ControlRegistry& registry)
{
    registry
        .add<TTabbedNotebook>("TTabbedNotebook", [](const Placement& p) { return new TTabbedNotebook(p.parentWidget); })
        .controlProperties()
        .holdsOnly(TTabbedNotebook::pageRole, "a notebook holds only TTabPage components")
        .property("PageIndex",
                  ValueType::Integer,
                  [](TTabbedNotebook& notebook, const PropertyValue& v) {
                      // The stored page may name a page made after the key was read.
                      const int index = v.integer();
                      // The index and the position text are copied out because the callback runs
                      // later, when v may be gone; the notebook itself is held by reference and
                      // must still exist then.
                      const std::string at = v.at();
                      v.layout().afterChildren([&notebook, index, at] {
                          // SetPageIndex silently ignores an index out of range, so a bad stored
                          // value is turned into an error here: with three pages, 0 to 2 pass and
                          // 3 throws.
                          if (index < 0 || index >= notebook.PageCount()) {
                              throw LayoutError(at + ": no page " + std::to_string(index));
                          }
                          notebook.SetPageIndex(index);
                      });
                  })
        .integer("TabsPerRow", &TTabbedNotebook::SetTabsPerRow)
        .property("TabFont",
                  ValueType::Font,
                  [](TTabbedNotebook& notebook, const PropertyValue& v) {
                      notebook.SetTabFont(v.font(notebook.tabBar()->font()));
                  })
        .event("OnClick", &TTabbedNotebook::OnClick);
}

} // namespace qel::ui
