// ControlRegistry: the kinds of layout classes, their lookup and the typed value readers.
#include "platform/ui/ControlRegistry.h"

#include "platform/ui/BuiltInControls.h"
#include "platform/ui/LayoutValues.h"
#include "platform/ui/TControl.h"

#include <QWidget>

#include <algorithm>
#include <stdexcept>

namespace qel::ui {

// Keeps the map from class names to kinds, and the lookups and value readers used while a layout
// loads. Kinds enter through registration lists that include() runs, each list once per registry.
// Lookups of kinds, properties and events return pointers into the maps, or nullptr for an unknown
// name, so the caller decides whether that is an error. The readers of PropertyValue pass their
// position text on to LayoutValues, while a component that is not both a QWidget and a TControl is
// refused here with a LayoutError.
QWidget* LayoutContext::lookupControl(const std::string& name, const std::string& at) const
{
    QObject* object = lookup(name, at);
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !dynamic_cast<TControl*>(object)) {
        throw LayoutError(at + ": component '" + name + "' is not a control");
    }
    return widget;
}

QString PropertyValue::text() const
{
    return LayoutValues::string(m_json, m_at);
}

std::string PropertyValue::name() const
{
    return text().toStdString();
}

int PropertyValue::integer() const
{
    return LayoutValues::integer(m_json, m_at);
}

bool PropertyValue::boolean() const
{
    return LayoutValues::boolean(m_json, m_at);
}

QStringList PropertyValue::texts() const
{
    return LayoutValues::strings(m_json, m_at);
}

int PropertyValue::choice(const std::vector<const char*>& names) const
{
    return LayoutValues::choice(m_json, names, m_at);
}

QStringList PropertyValue::set(const std::vector<const char*>& names) const
{
    return LayoutValues::set(m_json, names, m_at);
}

QColor PropertyValue::colour() const
{
    return LayoutValues::color(m_json, m_at);
}

QFont PropertyValue::font(const QFont& base, QColor* colour) const
{
    return LayoutValues::font(m_json, base, colour, m_at);
}

QPixmap PropertyValue::picture() const
{
    return LayoutValues::picture(m_json, m_at);
}

Qt::Alignment PropertyValue::alignment() const
{
    return LayoutValues::alignment(m_json, m_at);
}

void PropertyValue::fail(const std::string& what) const
{
    throw LayoutError(m_at + ": " + what);
}

const Property* ControlKind::property(std::string_view key) const
{
    // The maps compare with std::less<>, so a string_view can be looked up without building a
    // std::string.
    const auto it = properties.find(key);
    return it == properties.end() ? nullptr : &it->second;
}

const EventSetter* ControlKind::event(std::string_view key) const
{
    const auto it = events.find(key);
    return it == events.end() ? nullptr : &it->second;
}

bool ControlKind::takes(std::string_view childRole) const
{
    // A kind with an empty holds list takes no child of any role.
    return std::find(holds.begin(), holds.end(), childRole) != holds.end();
}

ControlRegistry& ControlRegistry::instance()
{
    static ControlRegistry registry;
    // Runs on each call, but include() does the work only the first time. The registry is already
    // constructed here, so a list may itself call instance().
    registry.include(&registerBuiltInControls);
    return registry;
}

void ControlRegistry::include(RegisterFunction registerKinds)
{
    // The list is recorded before it runs, so a nested include of the same list returns at once
    // instead of registering its classes twice.
    if (m_included.insert(registerKinds).second) {
        registerKinds(*this);
    }
}

ControlKind& ControlRegistry::addKind(const std::string& name)
{
    // try_emplace leaves an existing kind untouched, so a duplicate name cannot overwrite the
    // first registration before the throw.
    const auto [it, added] = m_kinds.try_emplace(name);
    if (!added) {
        throw std::logic_error("layout class " + name + " is registered twice");
    }
    it->second.name = name;
    // The reference stays valid while more kinds are added, because std::map does not move its
    // elements. KindBuilder relies on this, as it holds the reference through its chain of calls.
    return it->second;
}

const ControlKind* ControlRegistry::find(std::string_view name) const
{
    const auto it = m_kinds.find(name);
    return it == m_kinds.end() ? nullptr : &it->second;
}

std::vector<std::string> ControlRegistry::names() const
{
    std::vector<std::string> list;
    // The map is ordered, so the names come out sorted and not in order of registration.
    for (const auto& [name, kind] : m_kinds) {
        list.push_back(name);
    }
    return list;
}

} // namespace qel::ui
