// ControlRegistry: the classes a window layout may name. Each class registers its kind once: the
// name layouts use, a factory, where it may stand and what it may hold, its properties (name,
// value type, setter) and its events. The layout loader walks a layout and looks every class,
// property and event up here; it knows no class of its own.
//
// A class registers itself in its own file, from a registration function that a list calls
// (the built-in list is registerBuiltInControls, platform/ui/BuiltInControls.h). A library of
// further classes keeps its own list and includes it before a layout that uses them is loaded:
//
//   void registerReportControls(qel::ui::ControlRegistry& registry)
//   {
//       registry.add<TQRLabel>("TQRLabel", [](const qel::ui::Placement& p) { return new TQRLabel(p.parentWidget); })
//           .controlProperties()
//           .text("Caption", &TQRLabel::SetCaption)
//           .choice("Alignment", {"taLeftJustify", "taCenter", "taRightJustify"}, &TQRLabel::SetAlignment);
//   }
//   qel::ui::ControlRegistry::instance().include(&registerReportControls); // once or many times
//
// Registration lists run on the GUI thread. Explicit lists, not self-registering static objects:
// a static library drops an object file nothing refers to, and its registration with it.
#pragma once

#include "platform/ui/LayoutError.h"
#include "platform/ui/TNotifyEvent.h"

#include <QColor>
#include <QFont>
#include <QJsonValue>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

class QObject;
class QWidget;

namespace qel::ui {

class TForm;

// What a property setter may ask of the loader while a layout loads.
class LayoutContext
{
public:
    // The form being loaded.
    virtual TForm& form() = 0;
    // Runs step once every component of the layout exists (references by name); at is the
    // "file: Component.Key" the step comes from, for the message of a fault it throws.
    virtual void defer(const std::string& at, std::function<void()> step) = 0;
    // Runs step once the component being loaded has made its children (its Components).
    virtual void afterChildren(std::function<void()> step) = 0;
    // The component called name; throws LayoutError ("at: no component named ...") when none.
    virtual QObject* lookup(const std::string& name, const std::string& at) const = 0;

    // The component called name as a T; throws LayoutError naming className when it is another.
    template <class T> T* lookupAs(const std::string& name, const char* className, const std::string& at) const
    {
        T* typed = dynamic_cast<T*>(lookup(name, at));
        if (!typed) {
            throw LayoutError(at + ": component '" + name + "' is not a " + className);
        }
        return typed;
    }
    // The visual control called name; throws LayoutError when it is none.
    QWidget* lookupControl(const std::string& name, const std::string& at) const;

protected:
    ~LayoutContext() = default;
};

// The type of a property's value in the layout file (forms/FORMAT.md, "Values").
enum class ValueType { Boolean, Integer, Text, Texts, Choice, Set, Colour, Font, Picture, Reference, Object };

// One property's value as its setter sees it, with readers that throw LayoutError naming
// the file, the component and the key.
class PropertyValue
{
public:
    PropertyValue(const QJsonValue& json, const std::string& at, LayoutContext& layout)
        : m_json(json)
        , m_at(at)
        , m_layout(layout)
    {
    }

    const QJsonValue& json() const { return m_json; }
    // "file: Component.Key".
    const std::string& at() const { return m_at; }
    LayoutContext& layout() const { return m_layout; }

    QString text() const;
    // A text as UTF-8: names of components, fields, tables, databases.
    std::string name() const;
    int integer() const;
    bool boolean() const;
    QStringList texts() const;
    // The index of the value among names.
    int choice(const std::vector<const char*>& names) const;
    QStringList set(const std::vector<const char*>& names) const;
    QColor colour() const;
    // A font object applied onto base; its colour, when given, goes to *colour.
    QFont font(const QFont& base, QColor* colour = nullptr) const;
    QPixmap picture() const;
    // taLeftJustify, taCenter, taRightJustify.
    Qt::Alignment alignment() const;
    [[noreturn]] void fail(const std::string& what) const;

private:
    const QJsonValue& m_json;
    const std::string& m_at;
    LayoutContext& m_layout;
};

// Where a new component goes: its parent widget (nullptr inside a non-visual parent), its
// parent component (the container object, e.g. the notebook or the menu item) and the form
// that owns every component.
struct Placement
{
    QWidget* parentWidget;
    QObject* parent;
    TForm& form;
};

struct Property
{
    ValueType type;
    std::function<void(QObject&, const PropertyValue&)> set;
    // Applied before the component's other properties (a button's Kind before its caption).
    bool first = false;
};

using EventSetter = std::function<void(QObject&, TNotifyEvent)>;

// One class a layout may name.
struct ControlKind
{
    // The role of an ordinary component: any container holds it.
    static constexpr const char* ordinary = "";

    std::string name;
    std::function<QObject*(const Placement&)> create;
    // Where it may stand: a container must hold this role.
    std::string role = ordinary;
    // Message when it stands in a container that holds no such role.
    std::string misplaced;
    // The roles its Components may have; empty: it holds no components.
    std::vector<std::string> holds;
    // Message when a component of another role stands in it.
    std::string holdsOnly;
    bool nameRequired = true;
    std::map<std::string, Property, std::less<>> properties;
    std::map<std::string, EventSetter, std::less<>> events;

    const Property* property(std::string_view key) const;
    const EventSetter* event(std::string_view key) const;
    bool takes(std::string_view role) const;
};

// The properties every visual control has (Align, Visible, Enabled, TabOrder, TabStop, Color,
// Font, Hint and the accepted ones); bounds are read by the loader itself.
void addControlProperties(ControlKind& kind);

// Fills one kind with typed setters. A setter is anything std::invoke can call with the
// component (T&) and the value read: a member function pointer or a lambda. A reader without
// a setter checks the value and ignores it (a key accepted for compatibility). A key given
// again replaces the earlier one (a class's own Color over the controls' common one).
template <class T> class KindBuilder
{
public:
    explicit KindBuilder(ControlKind& kind)
        : m_kind(kind)
    {
    }

    ControlKind& kind() const { return m_kind; }

    KindBuilder& controlProperties()
    {
        addControlProperties(m_kind);
        return *this;
    }
    // A container of ordinary components.
    KindBuilder& holdsComponents()
    {
        m_kind.holds = { ControlKind::ordinary };
        return *this;
    }
    KindBuilder& holdsOnly(std::string role, std::string message)
    {
        m_kind.holds = { std::move(role) };
        m_kind.holdsOnly = std::move(message);
        return *this;
    }
    KindBuilder& standsOnlyIn(std::string role, std::string message)
    {
        m_kind.role = std::move(role);
        m_kind.misplaced = std::move(message);
        return *this;
    }
    KindBuilder& nameOptional()
    {
        m_kind.nameRequired = false;
        return *this;
    }

    template <class F> KindBuilder& property(const char* key, ValueType type, F set)
    {
        m_kind.properties[key] = Property { type, [set](QObject& object, const PropertyValue& value) {
                                               std::invoke(set, static_cast<T&>(object), value);
                                           } };
        return *this;
    }
    // Marks key to be applied before the other properties.
    KindBuilder& first(const char* key)
    {
        m_kind.properties.at(key).first = true;
        return *this;
    }

    template <class F = std::nullptr_t> KindBuilder& boolean(const char* key, F set = nullptr)
    {
        return typed(key, ValueType::Boolean, set, [](const PropertyValue& v) { return v.boolean(); });
    }
    template <class F = std::nullptr_t> KindBuilder& integer(const char* key, F set = nullptr)
    {
        return typed(key, ValueType::Integer, set, [](const PropertyValue& v) { return v.integer(); });
    }
    template <class F = std::nullptr_t> KindBuilder& text(const char* key, F set = nullptr)
    {
        return typed(key, ValueType::Text, set, [](const PropertyValue& v) { return v.text(); });
    }
    // A name (of a field, table, database), as UTF-8.
    template <class F = std::nullptr_t> KindBuilder& name(const char* key, F set = nullptr)
    {
        return typed(key, ValueType::Text, set, [](const PropertyValue& v) { return v.name(); });
    }
    template <class F = std::nullptr_t> KindBuilder& texts(const char* key, F set = nullptr)
    {
        return typed(key, ValueType::Texts, set, [](const PropertyValue& v) { return v.texts(); });
    }
    template <class F = std::nullptr_t> KindBuilder& picture(const char* key, F set = nullptr)
    {
        return typed(key, ValueType::Picture, set, [](const PropertyValue& v) { return v.picture(); });
    }
    template <class F = std::nullptr_t> KindBuilder& alignment(const char* key, F set = nullptr)
    {
        return typed(key, ValueType::Choice, set, [](const PropertyValue& v) { return v.alignment(); });
    }
    // One of names, given to the setter as the enumeration E of the same order.
    template <class E, class F = std::nullptr_t>
    KindBuilder& choice(const char* key, std::vector<const char*> names, F set = nullptr)
    {
        return typed(
            key, ValueType::Choice, set, [names](const PropertyValue& v) { return static_cast<E>(v.choice(names)); });
    }
    // A set of names, given to the setter as the names chosen.
    template <class F = std::nullptr_t>
    KindBuilder& set(const char* key, std::vector<const char*> names, F setter = nullptr)
    {
        return typed(key, ValueType::Set, setter, [names](const PropertyValue& v) { return v.set(names); });
    }
    // The name of another component of class R, resolved once every component exists.
    template <class R, class F> KindBuilder& reference(const char* key, const char* className, F set)
    {
        return property(key, ValueType::Reference, [set, className](T& object, const PropertyValue& v) {
            const std::string target = v.name();
            const std::string at = v.at();
            LayoutContext& layout = v.layout();
            layout.defer(at, [&object, &layout, set, className, target, at] {
                std::invoke(set, object, layout.lookupAs<R>(target, className, at));
            });
        });
    }

    // An event the layout binds to a handler of the form.
    KindBuilder& event(const char* key, TNotifyEvent T::*member)
    {
        m_kind.events[key]
            = [member](QObject& object, TNotifyEvent handler) { static_cast<T&>(object).*member = std::move(handler); };
        return *this;
    }
    template <class F> KindBuilder& event(const char* key, F assign)
    {
        m_kind.events[key] = [assign](QObject& object, TNotifyEvent handler) {
            std::invoke(assign, static_cast<T&>(object), std::move(handler));
        };
        return *this;
    }

private:
    template <class F, class Read> KindBuilder& typed(const char* key, ValueType type, F set, Read read)
    {
        return property(key, type, [set, read](T& object, const PropertyValue& v) {
            auto value = read(v);
            if constexpr (std::is_null_pointer_v<F>) {
                (void)object;
                (void)value;
            } else {
                std::invoke(set, object, std::move(value));
            }
        });
    }

    ControlKind& m_kind;
};

class ControlRegistry
{
public:
    using RegisterFunction = void (*)(ControlRegistry&);

    // The program's registry, the built-in classes registered.
    static ControlRegistry& instance();

    // Runs a registration list unless it has run on this registry before.
    void include(RegisterFunction registerKinds);

    // Registers the class a layout names name, made by create (a T with its parent set and,
    // for a page or menu item, attached to the container). Throws std::logic_error when the
    // name is registered already.
    template <class T, class Create> KindBuilder<T> add(const std::string& name, Create create)
    {
        ControlKind& kind = addKind(name);
        kind.create = [create](const Placement& place) -> QObject* { return std::invoke(create, place); };
        return KindBuilder<T>(kind);
    }

    // The kind of a class name; nullptr when no class of that name is registered.
    const ControlKind* find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    ControlKind& addKind(const std::string& name);

    std::map<std::string, ControlKind, std::less<>> m_kinds;
    std::set<RegisterFunction> m_included;
};

} // namespace qel::ui
