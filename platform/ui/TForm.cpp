// TForm: top-level window with the outer-size model, modal showing and the handler registry.
#include "platform/ui/TForm.h"

#include "platform/data/TDataSet.h"
#include "platform/ui/AlignContainer.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TBitBtn.h"
#include "platform/ui/TMainMenu.h"
#include "platform/ui/TMenuItem.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>

namespace qel::ui {

namespace {

// The client area: holds the form's controls and aligns them.
class ClientArea : public QWidget, public AlignContainer
{
public:
    explicit ClientArea(QWidget* parent)
        : QWidget(parent)
        , AlignContainer(this)
    {
        setObjectName(QStringLiteral("qelClientArea"));
    }
    QRect alignArea() const override { return rect(); }

    // Counted apart from the form's own paints; TForm::paintCount() adds the two, and showEvent()
    // sets both back to zero.
    int paints = 0;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        realign();
    }
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        QWidget::paintEvent(event);
    }
};

} // namespace

// m_client is created here as a ClientArea and is not replaced, which the static_casts further
// down rely on. The form outlives its closing, so it can be shown again and its modal result read.
TForm::TForm(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_client(new ClientArea(this))
{
    setAttribute(Qt::WA_DeleteOnClose, false);
}

TForm::~TForm() = default;

// --- geometry ---

int TForm::Left() const
{
    return x();
}

int TForm::Top() const
{
    return y();
}

int TForm::Width() const
{
    // Worked out from the client size and the stored extents, not from the frame on the screen.
    // With the default extents of 8 and 27, a 400 by 300 client gives a Width() of 408 and a
    // Height() of 327.
    return ClientWidth() + m_frameWidth;
}

int TForm::Height() const
{
    return ClientHeight() + m_frameHeight;
}

int TForm::ClientWidth() const
{
    return m_client->width();
}

int TForm::ClientHeight() const
{
    return m_client->height();
}

void TForm::SetLeft(int left)
{
    move(left, y());
}

void TForm::SetTop(int top)
{
    move(x(), top);
}

void TForm::SetWidth(int width)
{
    SetClientWidth(width - m_frameWidth);
}

void TForm::SetHeight(int height)
{
    SetClientHeight(height - m_frameHeight);
}

void TForm::SetBounds(int left, int top, int width, int height)
{
    // The position is Qt's, but the two sizes are outer sizes, from which SetWidth() and
    // SetHeight() take the frame extents.
    move(left, top);
    SetWidth(width);
    SetHeight(height);
}

void TForm::SetClientWidth(int width)
{
    const int menu = menuHeight();
    applySize(std::max(0, width), ClientHeight(), menu);
}

void TForm::SetClientHeight(int height)
{
    const int menu = menuHeight();
    applySize(ClientWidth(), std::max(0, height), menu);
}

void TForm::applySize(int clientWidth, int clientHeight, int menuHeight)
{
    // Qt's size for the window covers the menu bar and the client area: a 300 pixel client under a
    // 22 pixel bar needs a height of 322.
    const QSize size(clientWidth, clientHeight + menuHeight);
    const bool fixed = m_borderStyle == TBorderStyle::bsSingle || m_borderStyle == TBorderStyle::bsDialog;
    if (fixed) {
        setFixedSize(size);
    } else {
        // The user may not drag below the minimum tracking size, but the program may.
        setMinimumSize(0, 0);
        // Qt holds resize() to the minimum size, so the old minimum is cleared first and
        // applyMinTrack() sets it again for the new size.
        resize(size);
        applyMinTrack();
    }
    // Called directly because Qt holds back the resize event of a hidden widget until it is shown,
    // and ClientWidth() and ClientHeight() must be right before then.
    layoutClient();
}

void TForm::applyMinTrack()
{
    // A fixed size is an equal minimum and maximum; setting a smaller minimum here would let the
    // user shrink the window.
    if (m_borderStyle == TBorderStyle::bsSingle || m_borderStyle == TBorderStyle::bsDialog) {
        return;
    }
    const int menu = menuHeight();
    // Turns the outer minimum into Qt's terms. An outer 408 by 327 with extents 8 and 27 and a 22
    // pixel menu bar gives w = 400 and h = 322; a minimum of 0 or less means no limit.
    const int w = m_minTrackWidth > 0 ? std::max(0, m_minTrackWidth - m_frameWidth) : 0;
    const int h = m_minTrackHeight > 0 ? std::max(0, m_minTrackHeight - m_frameHeight) + menu : 0;
    // The limit is capped at the current size, because a larger minimum would make Qt grow a
    // window the program made small. With w = 400 and a window 250 wide, Qt gets 250 while
    // m_pendingMinimum keeps 400.
    setMinimumSize(std::min(w, width()), std::min(h, height()));
    m_pendingMinimum = QSize(w, h);
}

void TForm::SetMinTrackSize(int width, int height)
{
    m_minTrackWidth = width;
    m_minTrackHeight = height;
    applyMinTrack();
}

QSize TForm::minTrackClientSize() const
{
    return m_pendingMinimum;
}

int TForm::menuHeight() const
{
    return m_menuBar ? m_menuBar->sizeHint().height() : 0;
}

void TForm::layoutClient()
{
    const int menu = menuHeight();
    if (m_menuBar) {
        m_menuBar->setGeometry(0, 0, width(), menu);
    }
    m_client->setGeometry(0, menu, width(), std::max(0, height() - menu));
    // An unchanged geometry sends the client area no resize event, so the controls are aligned
    // explicitly.
    static_cast<ClientArea*>(m_client)->realign();
}

void TForm::setFrameExtents(int width, int height)
{
    // Stores the extents without resizing anything. SetWidth() and SetHeight() subtract the values
    // held when they are called, so the extents must be set before them.
    m_frameWidth = width;
    m_frameHeight = height;
}

void TForm::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void TForm::setBorderStyle(TBorderStyle style)
{
    m_borderStyle = style;
    applyWindowFlags();
}

void TForm::setBorderIcons(bool systemMenu, bool minimize, bool maximize)
{
    m_systemMenu = systemMenu;
    m_minimize = minimize;
    m_maximize = maximize;
    applyWindowFlags();
}

void TForm::setFormStyle(TFormStyle style)
{
    m_formStyle = style;
    applyWindowFlags();
}

void TForm::applyWindowFlags()
{
    Qt::WindowFlags flags = m_borderStyle == TBorderStyle::bsDialog ? Qt::Dialog : Qt::Window;
    if (m_borderStyle == TBorderStyle::bsNone) {
        flags |= Qt::FramelessWindowHint;
    } else {
        // CustomizeWindowHint switches off Qt's default title bar hints, so the buttons depend on
        // the flags added below. Without the system menu no button is requested, and a maximise
        // button also needs bsSizeable.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (m_systemMenu) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            const bool sizeable = m_borderStyle == TBorderStyle::bsSizeable;
            if (m_minimize && m_borderStyle != TBorderStyle::bsDialog) {
                flags |= Qt::WindowMinimizeButtonHint;
            }
            if (m_maximize && sizeable) {
                flags |= Qt::WindowMaximizeButtonHint;
            }
        }
    }
    if (m_formStyle == TFormStyle::fsStayOnTop) {
        flags |= Qt::WindowStaysOnTopHint;
    }
    // setWindowFlags() hides a visible window, so its state is noted first and the window is shown
    // again afterwards.
    const bool shown = isVisible();
    setWindowFlags(flags);
    if (shown) {
        show();
    }
}

void TForm::setMenu(TMainMenu* menu)
{
    m_menu = menu;
    delete m_menuBar;
    m_menuBar = nullptr;
    if (menu) {
        m_menuBar = new QMenuBar(this);
        // Keeps the bar inside the window on platforms with a global menu bar; menuHeight() and
        // layoutClient() count on it taking up room there.
        m_menuBar->setNativeMenuBar(false);
        auto addTop = [this](TMenuItem* item) {
            if (item->subMenu()) {
                m_menuBar->addMenu(item->subMenu());
                item->subMenu()->setTitle(item->Caption());
            } else {
                m_menuBar->addAction(item);
            }
        };
        for (int i = 0; i < menu->Count(); ++i) {
            addTop(menu->Items(i));
        }
        // The bar is the connection's context, so deleting it in a later setMenu() also ends the
        // connection. addTop captures just the form and is copied, so it may outlive this call.
        connect(menu, &TMainMenu::itemAdded, m_menuBar, addTop);
        // Shortcuts of items work while any widget of the form has the focus.
        std::function<void(TMenuItem*)> addShortcuts = [&](TMenuItem* item) {
            addAction(item);
            for (int i = 0; i < item->Count(); ++i) {
                addShortcuts(item->Items(i));
            }
        };
        for (int i = 0; i < menu->Count(); ++i) {
            addShortcuts(menu->Items(i));
        }
        m_menuBar->show();
    }
    // The client area still has its size from before the menu changed. Passing that size on makes
    // the window grow or shrink by the bar's height and leaves the client area as it was.
    const int clientW = ClientWidth();
    const int clientH = ClientHeight();
    applySize(clientW, clientH, menuHeight());
}

QMenuBar* TForm::menuBar() const
{
    return m_menuBar;
}

// --- showing ---

void TForm::Show()
{
    // Centring happens once, so a form that was moved and hidden comes back where it was. On a
    // 1920 pixel wide area starting at 0, a Width() of 408 gives a left edge of 756.
    if (!m_placed) {
        m_placed = true;
        if (m_position == TPosition::poScreenCenter) {
            const QScreen* screen = QGuiApplication::primaryScreen();
            if (screen) {
                const QRect area = screen->availableGeometry();
                move(area.left() + (area.width() - Width()) / 2, area.top() + (area.height() - Height()) / 2);
            }
        }
    }
    show();
    raise();
    activateWindow();
    if (m_activeControl && m_activeControl->isVisibleTo(this) && m_activeControl->isEnabled()) {
        m_activeControl->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void TForm::Hide()
{
    hide();
}

int TForm::ShowModal()
{
    m_modalResult = mrNone;
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // Set before Show(), so that a close during showing already counts as modal in closeEvent().
    m_loop = &loop;
    Show();
    // A handler run by Show() may already have set the result. Its quit() has no effect on a loop
    // that is not yet running, so exec() would then wait for a second result.
    if (m_modalResult == mrNone) {
        loop.exec(QEventLoop::DialogExec);
    }
    // loop is a local variable, so the pointer is cleared before hide() runs OnHide, which might
    // call SetModalResult().
    m_loop = nullptr;
    hide();
    setWindowModality(Qt::NonModal);
    return m_modalResult;
}

void TForm::SetModalResult(int result)
{
    m_modalResult = result;
    // Setting mrNone clears the result but does not end the modal wait.
    if (m_loop && result != mrNone) {
        m_loop->quit();
    }
}

void TForm::Close()
{
    close();
}

void TForm::Update()
{
    // The window system maps and exposes a window some time after it is shown; painting before
    // that reaches no screen. Window-system events are let in until it is exposed and painted.
    QDeadlineTimer deadline(PaintWaitMs);
    // User input is left in the queue, so no click or key is handled in the middle of the caller's
    // work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The wait ends when the form is hidden, when it is both exposed and painted, or when the
    // deadline passes, so a window that never gets exposed cannot block the caller for good.
    while (isVisible() && !(windowHandle() && windowHandle()->isExposed() && paintCount() > 0)
           && !deadline.hasExpired()) {
        QThread::msleep(2);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    repaint();
    // Hands what was painted to the window system now.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int TForm::paintCount() const
{
    return m_paintCount + static_cast<const ClientArea*>(m_client)->paints;
}

void TForm::paintEvent(QPaintEvent* event)
{
    ++m_paintCount;
    QWidget::paintEvent(event);
}

// --- components and handlers ---

void TForm::registerComponent(const std::string& name, QObject* component)
{
    // The map holds a QPointer, so findComponent() gives nullptr once the component is destroyed.
    // Registering a name again replaces the earlier entry.
    m_components[name] = component;
}

QObject* TForm::findComponent(const std::string& name) const
{
    auto it = m_components.find(name);
    return it == m_components.end() ? nullptr : it->second.data();
}

void TForm::addHandler(const std::string& name, TNotifyEvent handler)
{
    m_handlers[name] = std::move(handler);
}

bool TForm::hasHandler(const std::string& name) const
{
    return m_handlers.count(name) != 0;
}

TNotifyEvent TForm::handler(const std::string& name) const
{
    auto it = m_handlers.find(name);
    if (it == m_handlers.end()) {
        // In unbound mode an unknown name yields an empty event, so loading goes on; otherwise a
        // misspelt name in the layout stops the load.
        if (m_unbound) {
            return {};
        }
        throw LayoutError(m_layoutPath.toStdString() + ": no handler '" + name + "' in the form class");
    }
    return it->second;
}

void TForm::recordBinding(const std::string& component, const std::string& event, const std::string& handler)
{
    // The key joins both names with a dot, so "Edit1" and "OnChange" are stored under
    // "Edit1.OnChange"; binding the same event again overwrites the name.
    m_bindings[component + "." + event] = handler;
}

std::string TForm::boundHandlerName(const std::string& component, const std::string& event) const
{
    auto it = m_bindings.find(component + "." + event);
    return it == m_bindings.end() ? std::string() : it->second;
}

void TForm::load(const QString& layoutPath)
{
    // Stored before loading because handler() and component() put the path in their error
    // messages.
    m_layoutPath = layoutPath;
    LayoutLoader(*this, layoutPath, m_formClass).load();
}

void TForm::loadUnbound(const QString& layoutPath)
{
    m_unbound = true;
    m_layoutPath = layoutPath;
    LayoutLoader(*this, layoutPath, std::string()).load();
}

void TForm::created()
{
    // Set before OnCreate runs, so resizing done there can raise OnResize, while resize events
    // during loading do not. OnCreate is called without the guard, so its exception reaches the
    // caller.
    m_created = true;
    if (OnCreate) {
        OnCreate(this);
    }
}

qel::data::TDataSet* TForm::asDataSet(QObject* sender)
{
    return qobject_cast<qel::data::TDataSet*>(sender);
}

std::string TForm::componentClass(QObject* object)
{
    // A "qelClass" property takes precedence over Qt's class name.
    const QVariant v = object->property("qelClass");
    return v.isValid() ? v.toString().toStdString() : std::string(object->metaObject()->className());
}

// --- events ---

void TForm::closeEvent(QCloseEvent* event)
{
    // OnClose runs first and may set a modal result itself; mrCancel is filled in below just when
    // the result is still mrNone. The event is accepted afterwards, so the handler cannot keep the
    // form open.
    TApplication::guard(OnClose, this);
    event->accept();
    if (m_loop && m_modalResult == mrNone) {
        SetModalResult(mrCancel);
    }
    // Closing the main form ends the application, unless the form is being shown modally, when
    // closing ends its own loop instead.
    if (Application.MainForm() == this && !m_loop) {
        Application.Terminate();
    }
}

void TForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutClient();
    if (m_created) {
        TApplication::guard(OnResize, this);
    }
}

void TForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as a restore from the minimised state.
    // They neither run OnShow nor reset the counts that Update() waits on.
    if (!event->spontaneous()) {
        m_paintCount = 0;
        static_cast<ClientArea*>(m_client)->paints = 0;
        TApplication::guard(OnShow, this);
    }
}

void TForm::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        TApplication::guard(OnHide, this);
    }
}

void TForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Qt sends ActivationChange on losing activation as well, so the form's present state decides.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        TApplication::guard(OnActivate, this);
    }
    if (event->type() == QEvent::WindowStateChange) {
        // A form without a minimise or maximise box is never minimised or maximised, though
        // a window manager may offer the command anyway (some put those buttons on every
        // title bar): a minimised modal box would leave its owner waiting on nothing visible.
        Qt::WindowStates refused;
        if (!windowFlags().testFlag(Qt::WindowMinimizeButtonHint)) {
            refused |= Qt::WindowMinimized;
        }
        if (!windowFlags().testFlag(Qt::WindowMaximizeButtonHint)) {
            refused |= Qt::WindowMaximized | Qt::WindowFullScreen;
        }
        if (windowState() & refused) {
            // Put off until control is back in the event loop, so the state is not changed while
            // this change is still being handled. Just the refused bits are cleared, and the timer
            // is dropped if the form is destroyed first.
            QTimer::singleShot(0, this, [this, refused] { setWindowState(windowState() & ~refused); });
        }
    }
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        // Enter presses the focused button, or else the form's default button.
        if (auto* focused = qobject_cast<TBitBtn*>(focusWidget()); focused && focused->isEnabled()) {
            focused->click();
            return;
        }
        // Hidden and disabled buttons are passed over, and the first match in findChildren() order
        // is pressed. With no match the key goes on to the base class.
        for (TBitBtn* button : m_client->findChildren<TBitBtn*>()) {
            if (button->Default() && button->isVisible() && button->isEnabled()) {
                button->click();
                return;
            }
        }
    } else if (key == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        for (TBitBtn* button : m_client->findChildren<TBitBtn*>()) {
            if (button->Cancel() && button->isVisible() && button->isEnabled()) {
                button->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

bool TForm::focusNextPrevChild(bool next)
{
    if (m_tabChain.empty()) {
        return QWidget::focusNextPrevChild(next);
    }
    // Where the focus is: the stop that is the focus widget or holds it.
    const int count = static_cast<int>(m_tabChain.size());
    int at = -1;
    // The focus may be on an inner widget of a composite stop, so the search climbs through the
    // parents until one is in the chain; at stays -1 when none is.
    for (const QWidget* w = QApplication::focusWidget(); w && at < 0; w = w->parentWidget()) {
        for (int i = 0; i < count; ++i) {
            if (m_tabChain[i] == w) {
                at = i;
                break;
            }
        }
    }
    for (int step = 1; step <= count; ++step) {
        // Without a current stop, Tab starts at the first entry and Shift+Tab at the last.
        // Otherwise the index wraps: with count 5 and at 0, one step back gives -1 % 5 = -1, then
        // (-1 + 5) % 5 = 4. The last step comes back to the current stop.
        const int i
            = at < 0 ? (next ? step - 1 : count - step) : ((at + (next ? step : -step)) % count + count) % count;
        QWidget* candidate = m_tabChain[i];
        // A stop whose widget was destroyed reads as null here and is skipped.
        if (candidate && candidate->isVisibleTo(this) && candidate->isEnabled()
            && (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

} // namespace qel::ui
