// TForm: a top-level window built from a JSON layout (forms/FORMAT.md).
// A form class derives from TForm, registers its handlers by name, loads its layout, binds its
// components to typed members and then lets OnCreate run:
//
//   class TMainForm : public qel::ui::TForm {
//   public:
//       explicit TMainForm(QWidget* parent = nullptr);
//       qel::ui::TBitBtn* FirstButton = nullptr;
//       qel::data::TQuery* qrySelect = nullptr;
//       void FormCreate(QObject* Sender);
//       void FirstButtonClick(QObject* Sender);
//       void qrySelectAfterScroll(qel::data::TDataSet* DataSet);
//   };
//
//   TMainForm::TMainForm(QWidget* parent) : TForm(parent)
//   {
//       handlers<TMainForm>({{"FormCreate", &TMainForm::FormCreate},
//                            {"FirstButtonClick", &TMainForm::FirstButtonClick},
//                            {"qrySelectAfterScroll", &TMainForm::qrySelectAfterScroll}});
//       load(":/forms/MainForm.json");   // throws LayoutError: unknown class, key, reference, handler
//       bind(FirstButton, "FirstButton"); // throws LayoutError: missing component or wrong class
//       bind(qrySelect, "qrySelect");
//       created();                        // runs OnCreate
//   }
//
// Sizes follow the outer-size model: Width/Height are the client size plus the non-client
// extents of the layout (outer minus client at design), whatever the window manager draws.
// Events raised by user actions run inside TApplication's guard: an exception shows the error
// box and the program goes on. Handlers called from code (a dataset move made by a handler, a
// SetText) let exceptions reach the caller.
#pragma once

#include "platform/ui/LayoutError.h"
#include "platform/ui/TMainMenu.h"
#include "platform/ui/TModalResult.h"
#include "platform/ui/TNotifyEvent.h"
#include "platform/ui/TTextEvent.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QEventLoop;
class QMenuBar;

namespace qel::data {
class TDataSet;
}

namespace qel::ui {

class TMainMenu;

enum class TBorderStyle { bsNone, bsSingle, bsDialog, bsSizeable };
enum class TPosition { poDesigned, poScreenCenter };
enum class TFormStyle { fsNormal, fsStayOnTop };

class TForm : public QWidget
{
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    // Outer geometry (frame, title bar and menu bar included), in screen pixels.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    void SetBounds(int left, int top, int width, int height);
    // Client area (below the menu bar).
    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientWidth(int width);
    void SetClientHeight(int height);
    // Width - ClientWidth and Height - ClientHeight, fixed by the layout.
    int FrameWidth() const { return m_frameWidth; }
    int FrameHeight() const { return m_frameHeight; }

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    TPosition Position() const { return m_position; }
    TFormStyle FormStyle() const { return m_formStyle; }
    bool HasSystemMenu() const { return m_systemMenu; }
    TMainMenu* Menu() const { return m_menu; }

    // Shows without waiting; a poScreenCenter form is centred on its first show.
    void Show();
    void Hide();
    bool Visible() const { return isVisible(); }
    // Shows modally and waits until ModalResult is set (a button with a ModalResult, Close()
    // or the window's close box, which gives mrCancel). Returns the modal result.
    int ShowModal();
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int result);
    void Close();
    // Paints the window at once, also before the event loop runs: a window just shown waits
    // (at most PaintWaitMs) until the window system has exposed it and it has had its first
    // paint, so that it is on the screen, painted, when the caller goes on.
    void Update();
    static constexpr int PaintWaitMs = 3000;
    // How many paints the window and its client area have had since it was last shown.
    int paintCount() const;
    // The control that gets the focus each time the form is shown (nullptr: the first in the
    // tab order).
    QWidget* ActiveControl() const { return m_activeControl; }
    void SetActiveControl(QWidget* control) { m_activeControl = control; }
    // Smallest outer size the user can drag the window to.
    void SetMinTrackSize(int width, int height);

    // The widget that holds the form's controls (the client area).
    QWidget* clientArea() const { return m_client; }
    // A component by name (controls, menu items, datasets, data sources); nullptr when none.
    QObject* findComponent(const std::string& name) const;
    // The path the layout was loaded from.
    const QString& layoutPath() const { return m_layoutPath; }

    // The component called name as a T; throws LayoutError when it is missing or of another class.
    template <class T> T* component(const std::string& name) const
    {
        QObject* object = findComponent(name);
        if (!object) {
            throw LayoutError(m_layoutPath.toStdString() + ": component '" + name + "' is missing");
        }
        T* typed = dynamic_cast<T*>(object);
        if (!typed) {
            throw LayoutError(m_layoutPath.toStdString() + ": component '" + name + "' is a " + componentClass(object)
                              + ", not the class the form expects");
        }
        return typed;
    }
    // The handler name an event of a component was bound to by the layout ("" when none);
    // the form's own events are found under the form's name.
    std::string boundHandlerName(const std::string& component, const std::string& event) const;
    // Loads a layout accepting every handler name, bound to nothing: for tests of layouts
    // without their form class. The form's Class key is not checked.
    void loadUnbound(const QString& layoutPath);

    // Form events, bound by the layout.
    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnResize;
    TNotifyEvent OnClose;
    TNotifyEvent OnActivate;

    // --- used by the layout loader ---
    void registerComponent(const std::string& name, QObject* component);
    // The handler registered under name; throws LayoutError when none.
    TNotifyEvent handler(const std::string& name) const;
    bool hasHandler(const std::string& name) const;
    void setBorderStyle(TBorderStyle style);
    void setBorderIcons(bool systemMenu, bool minimize, bool maximize);
    void setPosition(TPosition position) { m_position = position; }
    void setFormStyle(TFormStyle style);
    void setFrameExtents(int width, int height);
    void setMenu(TMainMenu* menu);
    QMenuBar* menuBar() const;
    // The smallest client size (menu bar included) the user may drag the window to.
    QSize minTrackClientSize() const;
    void recordBinding(const std::string& component, const std::string& event, const std::string& handler);
    // The window's tab stops in their designed order (the order TabOrder values give, page by
    // page of each notebook); Tab and Shift+Tab go round them, skipping stops that are hidden,
    // on a page not showing, or disabled.
    void setTabChain(std::vector<QPointer<QWidget>> chain) { m_tabChain = std::move(chain); }
    bool acceptsAnyHandler() const { return m_unbound; }

protected:
    // One entry of a handler table: a name and a member function of the form class F taking
    // the sender (QObject*) or the dataset (TDataSet*).
    template <class F> struct Handler
    {
        Handler(const char* n, void (F::*m)(QObject*))
            : name(n)
            , notify(m)
        {
        }
        Handler(const char* n, void (F::*m)(qel::data::TDataSet*))
            : name(n)
            , dataSet(m)
        {
        }
        // A handler handed a text by reference (TTextEvent.h).
        Handler(const char* n, void (F::*m)(QObject*, QString&))
            : name(n)
            , text(m)
        {
        }
        const char* name;
        void (F::*notify)(QObject*) = nullptr;
        void (F::*dataSet)(qel::data::TDataSet*) = nullptr;
        void (F::*text)(QObject*, QString&) = nullptr;
    };

    template <class F> void handlers(std::initializer_list<Handler<F>> list)
    {
        F* self = static_cast<F*>(this);
        for (const Handler<F>& h : list) {
            if (h.notify) {
                auto m = h.notify;
                addHandler(h.name, [self, m](QObject* sender) { (self->*m)(sender); });
            } else if (h.text) {
                auto m = h.text;
                addHandler(h.name, [self, m](QObject* sender) {
                    if (auto* event = qobject_cast<TTextEvent*>(sender)) {
                        (self->*m)(event->Sender(), event->Value());
                    }
                });
            } else {
                auto m = h.dataSet;
                addHandler(h.name, [self, m](QObject* sender) { (self->*m)(asDataSet(sender)); });
            }
        }
    }
    void addHandler(const std::string& name, TNotifyEvent handler);

    // Loads the layout: creates the components, sets properties, resolves references, binds
    // events. Throws LayoutError naming the file and the offending item.
    void load(const QString& layoutPath);
    // The form class name the layout's Class key must carry ("" = not checked); set by
    // the form class before load(), e.g. setFormClassName("TMainForm").
    void setFormClassName(const std::string& name) { m_formClass = name; }

    template <class T> void bind(T*& member, const std::string& name) { member = component<T>(name); }

    // Runs OnCreate; call once after binding.
    void created();

    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static qel::data::TDataSet* asDataSet(QObject* sender);
    static std::string componentClass(QObject* object);
    void applySize(int clientWidth, int clientHeight, int menuHeight);
    void applyMinTrack();
    void applyWindowFlags();
    void layoutClient();
    int menuHeight() const;

    QWidget* m_client = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QPointer<TMainMenu> m_menu;
    QPointer<QWidget> m_activeControl;
    std::map<std::string, QPointer<QObject>> m_components;
    std::map<std::string, TNotifyEvent> m_handlers;
    QString m_layoutPath;
    TBorderStyle m_borderStyle = TBorderStyle::bsSizeable;
    TPosition m_position = TPosition::poDesigned;
    TFormStyle m_formStyle = TFormStyle::fsNormal;
    bool m_systemMenu = true;
    bool m_minimize = true;
    bool m_maximize = true;
    int m_frameWidth = 8;
    int m_frameHeight = 27;
    int m_minTrackWidth = 0;
    int m_minTrackHeight = 0;
    bool m_placed = false;
    bool m_created = false;
    int m_modalResult = 0;
    int m_paintCount = 0;
    QEventLoop* m_loop = nullptr;
    QSize m_pendingMinimum;
    bool m_unbound = false;
    std::string m_formClass;
    std::map<std::string, std::string> m_bindings; // "component.event" -> handler name
    std::vector<QPointer<QWidget>> m_tabChain;
};

} // namespace qel::ui
