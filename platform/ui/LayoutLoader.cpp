// LayoutLoader: JSON layout -> form, components, references, events and tab order.
#include "platform/ui/LayoutLoader.h"

#include "platform/ui/AlignContainer.h"
#include "platform/ui/AlignLayout.h"
#include "platform/ui/LayoutError.h"
#include "platform/ui/LayoutValues.h"
#include "platform/ui/TControl.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TMainMenu.h"
#include "platform/ui/TTabPage.h"
#include "platform/ui/TTabbedNotebook.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTabBar>

#include <algorithm>
#include <map>

namespace qel::ui {

namespace {

constexpr qint64 maxLayoutBytes = 4 * 1024 * 1024;
// Bounds the mutual recursion of createChildren and create, so that a deeply nested file ends in a
// LayoutError and not in a stack overflow.
constexpr int maxDepth = 64;
// Bounds beyond any screen are faults of the file (and would ask for huge paint buffers).
constexpr int maxPixels = 10000;

// The caller picks the lower bound: 0 for sizes, -maxPixels for positions. A Left of -10000
// passes, a Width of -1 throws.
int pixels(const QJsonValue& value, const std::string& where, int lowest)
{
    const int n = LayoutValues::integer(value, where);
    if (n < lowest || n > maxPixels) {
        throw LayoutError(where + ": " + std::to_string(n) + " pixels is out of range (" + std::to_string(lowest)
                          + " to " + std::to_string(maxPixels) + ")");
    }
    return n;
}

std::string utf8(const QString& s)
{
    return s.toStdString();
}

// The form itself, as the container of the layout's top-level components.
const ControlKind& formKind()
{
    // Holding only the ordinary role makes createChildren refuse pages and menu items directly on
    // the form.
    static const ControlKind kind = [] {
        ControlKind k;
        k.name = "form";
        k.holds = { ControlKind::ordinary };
        return k;
    }();
    return kind;
}

// readForm, create and createChildren read these keys themselves; the property loops skip them, or
// they would be reported as unknown.
bool isStructureKey(const std::string& key)
{
    return key == "Class" || key == "Name" || key == "Components";
}

} // namespace

// What one component hands to the steps that fill it and, as the parent, to the creation of its
// children. It owns none of the objects it points to.
struct LayoutLoader::Item
{
    // Used in error messages; an unnamed component has its class name here.
    std::string name;
    std::string cls;
    const ControlKind* kind;
    QObject* object;
    QWidget* widget; // nullptr for non-visual components
};

// Nothing is read before load(). An empty expectedClass turns off the check of the form's class.
LayoutLoader::LayoutLoader(TForm& form, QString path, std::string expectedClass)
    : m_form(form)
    , m_path(std::move(path))
    , m_expectedClass(std::move(expectedClass))
{
}

// Builds the position that error messages begin with, such as "main.json: Grid1.Width"; with an
// empty key the part from the dot on is left out.
std::string LayoutLoader::where(const std::string& component, const std::string& key) const
{
    std::string at = utf8(m_path) + ": " + component;
    if (!key.empty()) {
        at += "." + key;
    }
    return at;
}

void LayoutLoader::fail(const std::string& component, const std::string& key, const std::string& what) const
{
    throw LayoutError(where(component, key) + ": " + what);
}

void LayoutLoader::load()
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw LayoutError(utf8(m_path) + ": cannot read the layout file: " + utf8(file.errorString()));
    }
    // Checked before reading, so that an oversized file is not pulled into memory. A file of
    // exactly the limit still passes.
    if (file.size() > maxLayoutBytes) {
        throw LayoutError(utf8(m_path) + ": layout file too large");
    }
    const QByteArray bytes = file.read(maxLayoutBytes + 1);
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        throw LayoutError(utf8(m_path) + ": not valid JSON at offset " + std::to_string(error.offset) + ": "
                          + utf8(error.errorString()));
    }
    if (!doc.isObject()) {
        throw LayoutError(utf8(m_path) + ": the layout must be one JSON object");
    }
    readForm(doc.object());
}

// Finds only components registered so far. References may point to components further on in the
// file, so they are looked up in deferred steps, once all exist.
QObject* LayoutLoader::lookup(const std::string& name, const std::string& at) const
{
    QObject* object = m_form.findComponent(name);
    if (!object) {
        throw LayoutError(at + ": no component named '" + name + "'");
    }
    return object;
}

// The step joins the list of the component whose properties are being set, and create() runs it
// when that component's own children exist. Deferred steps wait longer, for the whole form.
void LayoutLoader::afterChildren(std::function<void()> step)
{
    if (!m_afterChildren) {
        throw std::logic_error("a step after the children is asked for outside a component's properties");
    }
    m_afterChildren->push_back(std::move(step));
}

// Works in a fixed order: class and name, the form's properties, border and client size,
// components, deferred references, final alignment, tab order. Later stages rely on earlier ones,
// since references need every component and the tab order needs every widget. A failure throws
// midway and leaves the form partly filled.
void LayoutLoader::readForm(const QJsonObject& root)
{
    const std::string formName = root.contains("Name") ? utf8(root.value("Name").toString()) : std::string();
    const std::string self = formName.empty() ? std::string("form") : formName;
    if (!root.value("Class").isString()) {
        fail(self, "Class", "the form's class is missing");
    }
    const std::string formClass = utf8(root.value("Class").toString());
    if (!m_expectedClass.empty() && formClass != m_expectedClass) {
        fail(self, "Class", "the layout is of class " + formClass + ", the form class is " + m_expectedClass);
    }
    if (formName.empty()) {
        fail(self, "Name", "the form's name is missing");
    }
    m_form.setObjectName(QString::fromStdString(formName));
    m_form.setProperty("qelClass", QString::fromStdString(formClass));
    // The form's name counts as taken, so a component of the same name is refused as a duplicate.
    m_names.insert(formName);
    m_form.registerComponent(formName, &m_form);

    // -1 means the key was absent. It cannot clash with a stored size, because pixels() is called
    // with 0 as the lowest value for these four.
    int width = -1;
    int height = -1;
    int clientWidth = -1;
    int clientHeight = -1;
    int left = 0;
    int top = 0;
    bool hasMenu = false;
    TBorderStyle border = TBorderStyle::bsSizeable;
    const Item item { formName, formClass, &formKind(), &m_form, m_form.clientArea() };

    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string key = utf8(it.key());
        const QJsonValue v = it.value();
        const std::string at = where(self, key);
        if (isStructureKey(key)) {
            continue;
        } else if (key == "Caption") {
            m_form.SetCaption(LayoutValues::string(v, at));
        } else if (key == "BorderStyle") {
            // The position in this list is cast to the enum, so its order has to match the
            // enumerators. The same holds for Position and FormStyle below.
            const int c = LayoutValues::choice(v, { "bsNone", "bsSingle", "bsDialog", "bsSizeable" }, at);
            border = static_cast<TBorderStyle>(c);
        } else if (key == "BorderIcons") {
            const QStringList icons
                = LayoutValues::set(v, { "biSystemMenu", "biMinimize", "biMaximize", "biHelp" }, at);
            m_form.setBorderIcons(
                icons.contains("biSystemMenu"), icons.contains("biMinimize"), icons.contains("biMaximize"));
        } else if (key == "Width") {
            width = pixels(v, at, 0);
        } else if (key == "Height") {
            height = pixels(v, at, 0);
        } else if (key == "ClientWidth") {
            clientWidth = pixels(v, at, 0);
        } else if (key == "ClientHeight") {
            clientHeight = pixels(v, at, 0);
        } else if (key == "Left") {
            left = pixels(v, at, -maxPixels);
        } else if (key == "Top") {
            top = pixels(v, at, -maxPixels);
        } else if (key == "Position") {
            m_form.setPosition(static_cast<TPosition>(LayoutValues::choice(v, { "poDesigned", "poScreenCenter" }, at)));
        } else if (key == "Color") {
            QPalette p = m_form.palette();
            p.setColor(QPalette::Window, LayoutValues::color(v, at));
            m_form.setPalette(p);
            m_form.setAutoFillBackground(true);
        } else if (key == "Font") {
            LayoutValues::applyFont(m_form, v, at);
        } else if (key == "Icon") {
            m_form.setWindowIcon(QIcon(LayoutValues::picture(v, at)));
        } else if (key == "Menu") {
            const std::string menu = utf8(LayoutValues::string(v, at));
            hasMenu = !menu.empty();
            if (hasMenu) {
                // The menu is itself a component and does not exist yet while the form's keys are
                // read, so the lookup waits. ActiveControl waits for the same reason.
                defer(at, [this, menu, at] { m_form.setMenu(lookupAs<TMainMenu>(menu, "TMainMenu", at)); });
            }
        } else if (key == "ActiveControl") {
            const std::string target = utf8(LayoutValues::string(v, at));
            defer(at, [this, target, at] { m_form.SetActiveControl(lookupControl(target, at)); });
        } else if (key == "FormStyle") {
            m_form.setFormStyle(static_cast<TFormStyle>(LayoutValues::choice(v, { "fsNormal", "fsStayOnTop" }, at)));
        } else if (key == "Scaled" || key == "AutoScroll" || key == "KeyPreview" || key == "Visible") {
            // The value is only checked for its type; nothing on the form is set from it.
            LayoutValues::boolean(v, at);
        } else if (!setFormEvent(key, v)) {
            fail(self, key, "unknown property of a form");
        }
    }
    // Applied after the loop, as are the sizes, so that the result does not depend on the order of
    // the keys.
    m_form.setBorderStyle(border);

    // Non-client extents: from the stored pair where both sizes are given, else the defaults.
    const int defaultDx = border == TBorderStyle::bsNone ? 0 : 8;
    // A default applies when one of the pair is absent. With a border, a menu and only Height 300
    // stored, dy is 27 + 19 = 46 and the client height becomes 254; without a menu it is 273.
    const int defaultDy = border == TBorderStyle::bsNone ? 0 : 27 + (hasMenu ? 19 : 0);
    const int dx = (width >= 0 && clientWidth >= 0) ? width - clientWidth : defaultDx;
    const int dy = (height >= 0 && clientHeight >= 0) ? height - clientHeight : defaultDy;
    // A stored Width of 300 with a ClientWidth of 320 would give a frame of -20.
    if (dx < 0 || dy < 0) {
        fail(self, "Width", "the outer size is smaller than the client size");
    }
    m_form.setFrameExtents(dx, dy);
    // A stored client size wins; the outer size serves only when it is absent, and a fixed default
    // when both are.
    if (clientWidth < 0) {
        clientWidth = width >= 0 ? width - dx : 320;
    }
    if (clientHeight < 0) {
        clientHeight = height >= 0 ? height - dy : 240;
    }
    // The client size first, so that controls aligned to it are laid out while they are made.
    m_form.SetClientWidth(clientWidth);
    m_form.SetClientHeight(clientHeight);

    // Alignment waits until every control has its stored bounds: aligned controls are then
    // placed in the order of their stored positions, as the designer saw them.
    m_form.setProperty(AlignLayout::loadingProperty, true);
    if (root.contains("Components")) {
        createChildren(root.value("Components"), item);
    }
    // Each step carries the position of its property, so that an exception of another type can
    // still be turned into a LayoutError that names the place. A LayoutError already has its
    // position and passes unchanged.
    for (auto& [at, step] : m_deferred) {
        try {
            step();
        } catch (const LayoutError&) {
            throw;
        } catch (const std::exception& e) {
            // A reference the component itself refuses (a table made its own master).
            throw LayoutError(at + ": " + e.what());
        }
    }
    m_deferred.clear();
    // Has to be cleared before the realign calls below, which are to place the controls for good.
    m_form.setProperty(AlignLayout::loadingProperty, false);
    // Set again because the steps since the first call, attaching the menu among them, may have
    // changed the client area.
    m_form.SetClientWidth(clientWidth);
    m_form.SetClientHeight(clientHeight);
    // create() records a widget before it makes the widget's children, so outer containers are
    // aligned before the inner ones, whose size may depend on them.
    for (QWidget* w : m_created) {
        if (auto* container = dynamic_cast<AlignContainer*>(w)) {
            container->realign();
        }
    }
    m_form.move(left, top);
    setTabOrder();
}

// Checks each child's form, class and place before create() makes it. create() calls back here for
// nested components, so the tree is built depth first in the file's order.
void LayoutLoader::createChildren(const QJsonValue& list, const Item& parent)
{
    if (!list.isArray()) {
        fail(parent.name, "Components", "expected an array of components");
    }
    const ControlRegistry& registry = ControlRegistry::instance();
    for (const QJsonValue& child : list.toArray()) {
        if (!child.isObject()) {
            fail(parent.name, "Components", "every component must be a JSON object");
        }
        const QJsonObject object = child.toObject();
        const std::string cls = utf8(object.value("Class").toString());
        const std::string childName = utf8(object.value("Name").toString());
        // Worked out before the first check so that every message can name a place. An unnamed
        // child of Panel1 is reported as "Panel1.Components".
        const std::string label = childName.empty() ? parent.name + ".Components" : childName;
        if (!object.value("Class").isString()) {
            fail(label, "Class", "the component's class is missing");
        }
        const ControlKind* kind = registry.find(cls);
        if (!kind) {
            fail(label, "Class", "unknown class '" + cls + "'");
        }
        // Which classes may sit where: an ordinary component in a container of ordinary
        // components, a page in a notebook, a menu item in a menu.
        if (!parent.kind->takes(kind->role)) {
            // Picks the side whose message helps more. An ordinary button in a notebook gets the
            // notebook's text on what it holds; a menu item on the form gets its own text, because
            // the form does take ordinary components.
            const bool containerSays
                = kind->role == ControlKind::ordinary || !parent.kind->takes(ControlKind::ordinary);
            std::string message = containerSays ? parent.kind->holdsOnly : kind->misplaced;
            if (message.empty()) {
                message = "a " + cls + " cannot stand in a " + parent.cls;
            }
            fail(label, "Class", message);
        }
        if (m_depth >= maxDepth) {
            fail(label, "Components", "components nested too deeply");
        }
        ++m_depth;
        create(*kind, object, parent);
        --m_depth;
    }
}

// Makes one component and everything below it. The object is registered under its name first, then
// gets bounds, properties and events, then its children, and last the steps that needed those
// children.
QObject* LayoutLoader::create(const ControlKind& kind, const QJsonObject& json, const Item& parent)
{
    const std::string& cls = kind.name;
    std::string name = utf8(json.value("Name").toString());
    if (name.empty() && kind.nameRequired) {
        fail(cls, "Name", "the component's name is missing");
    }
    // insert() reports false when the name is already there. Unnamed components skip the check, so
    // any number of them may exist where the class allows it.
    if (!name.empty() && !m_names.insert(name).second) {
        fail(name, "Name", "a second component of that name");
    }

    QObject* object = kind.create(Placement { parent.widget, parent.object, m_form });
    auto* widget = qobject_cast<QWidget*>(object);
    // Non-visual components give nullptr here and stay out of m_created, and so out of alignment
    // and tab order.
    if (widget) {
        m_created.push_back(widget);
    }
    object->setObjectName(QString::fromStdString(name));
    object->setProperty("qelClass", QString::fromStdString(cls));
    if (!name.empty()) {
        m_form.registerComponent(name, object);
    }

    const std::string label = name.empty() ? cls : name;
    const Item item { label, cls, &kind, object, widget };
    // Bounds first, in a fixed order, whatever order the file has.
    if (auto* control = dynamic_cast<TControl*>(object)) {
        // Starting from the control's present bounds lets a missing key keep its default. With
        // none of the four keys, SetBounds is not called.
        int l = control->Left();
        int t = control->Top();
        int w = control->Width();
        int h = control->Height();
        bool sized = false;
        auto readBound = [&](const char* key, int& target) {
            if (json.contains(QLatin1String(key))) {
                // The first letter tells Width and Height, which must not be negative, from Left
                // and Top, which may be.
                const bool size = key[0] == 'W' || key[0] == 'H';
                target = pixels(json.value(QLatin1String(key)), where(label, key), size ? 0 : -maxPixels);
                sized = true;
            }
        };
        readBound("Left", l);
        readBound("Top", t);
        readBound("Width", w);
        readBound("Height", h);
        if (sized) {
            control->SetBounds(l, t, w, h);
        }
    }
    std::vector<std::function<void()>> afterChildren;
    // The pointer is valid only while setProperties runs. It is cleared before the children are
    // created, because each child sets it to a list of its own.
    m_afterChildren = &afterChildren;
    setProperties(item, json);
    m_afterChildren = nullptr;
    if (json.contains("Components")) {
        if (kind.holds.empty()) {
            fail(label, "Components", cls + " holds no components");
        }
        createChildren(json.value("Components"), item);
    }
    // Children have finished their own steps by now, so inner components complete before outer
    // ones.
    for (const auto& step : afterChildren) {
        step();
    }
    return object;
}

// Sorts the keys into properties and events, then applies the two groups one after the other. Any
// key that is no property counts as an event at first, so a misspelled property is reported only
// in the second loop.
void LayoutLoader::setProperties(const Item& item, const QJsonObject& json)
{
    const ControlKind& kind = *item.kind;
    // Bounds keys are skipped only for a TControl, where create() has already used them. For other
    // components they must be known properties, or they fail as unknown.
    const bool control = dynamic_cast<TControl*>(item.object) != nullptr;
    // Keys that decide how others apply come first (a label's AutoSize before its caption, a
    // button's Kind before the caption or result the layout gives it); then the rest in the
    // file's key order.
    std::vector<std::pair<std::string, const Property*>> properties;
    std::vector<std::string> events;
    for (const QString& jsonKey : json.keys()) {
        const std::string key = utf8(jsonKey);
        if (isStructureKey(key) || (control && (key == "Left" || key == "Top" || key == "Width" || key == "Height"))) {
            continue;
        }
        if (const Property* property = kind.property(key)) {
            properties.emplace_back(key, property);
        } else {
            events.push_back(key);
        }
    }
    // The stable form keeps the order within both groups: Caption, Color, AutoSize with only
    // AutoSize marked first becomes AutoSize, Caption, Color.
    std::stable_partition(properties.begin(), properties.end(), [](const auto& entry) { return entry.second->first; });
    // Properties first, events after them, so that loading raises no handler of the form.
    for (const auto& [key, property] : properties) {
        const std::string at = where(item.name, key);
        try {
            // The value gets its position for error messages and the loader itself, through which
            // a property can ask for later steps.
            property->set(*item.object, PropertyValue(json.value(QString::fromStdString(key)), at, *this));
        } catch (const LayoutError&) {
            throw;
        } catch (const std::exception& e) {
            // A value the component itself refuses (a malformed filter, a table linked to itself).
            fail(item.name, key, e.what());
        }
    }
    for (const std::string& key : events) {
        const EventSetter* event = kind.event(key);
        if (!event) {
            fail(item.name, key, "unknown property of " + item.cls);
        }
        QObject* object = item.object;
        bindEvent(item.name, key, json.value(QString::fromStdString(key)), [event, object](TNotifyEvent handler) {
            (*event)(*object, std::move(handler));
        });
    }
}

// Checks and records a handler name, then passes the form's handler to assign, which knows where
// it belongs. An empty name means no handler and is no error.
void LayoutLoader::bindEvent(const std::string& component,
                             const std::string& event,
                             const QJsonValue& value,
                             const std::function<void(TNotifyEvent)>& assign)
{
    const std::string at = where(component, event);
    const std::string handler = utf8(LayoutValues::string(value, at));
    if (handler.empty()) {
        return;
    }
    // A form that accepts any handler lets an unknown name through: the binding is recorded, but
    // nothing is assigned.
    if (!m_form.acceptsAnyHandler() && !m_form.hasHandler(handler)) {
        throw LayoutError(at + ": no handler '" + handler + "' in the form class");
    }
    m_form.recordBinding(component, event, handler);
    if (m_form.hasHandler(handler)) {
        assign(m_form.handler(handler));
    }
}

// Picks the form's event member by key and binds to it. The form's object name must already be
// set, since it labels the binding.
bool LayoutLoader::setFormEvent(const std::string& key, const QJsonValue& v)
{
    TNotifyEvent* target = key == "OnCreate" ? &m_form.OnCreate
        : key == "OnShow"                    ? &m_form.OnShow
        : key == "OnHide"                    ? &m_form.OnHide
        : key == "OnResize"                  ? &m_form.OnResize
        : key == "OnClose"                   ? &m_form.OnClose
        : key == "OnActivate"                ? &m_form.OnActivate
                                             : nullptr;
    if (!target) {
        return false;
    }
    bindEvent(utf8(m_form.objectName()), key, v, [target](TNotifyEvent h) { *target = std::move(h); });
    return true;
}

// Runs after all properties are set, since it reads the tab order, tab stop and focus policy from
// the finished widgets.
void LayoutLoader::setTabOrder()
{
    // Siblings by TabOrder (controls without one keep their place in the file), then a
    // depth-first walk gives the form's focus chain.
    std::map<QWidget*, std::vector<QWidget*>> children;
    for (QWidget* w : m_created) {
        children[w->parentWidget()].push_back(w);
    }
    for (auto& [parent, list] : children) {
        std::vector<std::pair<int, QWidget*>> keyed;
        for (size_t i = 0; i < list.size(); ++i) {
            // The file position stands in for a missing TabOrder and competes with the stored
            // numbers. For A and B without one and C with 0, the keys are 0, 1, 0, and the stable
            // sort gives A, C, B.
            const QVariant order = list[i]->property("qelTabOrder");
            keyed.emplace_back(order.isValid() ? order.toInt() : static_cast<int>(i), list[i]);
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < list.size(); ++i) {
            list[i] = keyed[i].second;
        }
    }
    std::vector<QWidget*> chain;
    std::function<void(QWidget*)> walk = [&](QWidget* parent) {
        auto it = children.find(parent);
        if (it == children.end()) {
            return;
        }
        for (QWidget* w : it->second) {
            const QVariant stop = w->property("qelTabStop");
            // The tab bar takes the focus in place of the notebook and comes before the pages'
            // controls. Pages follow their page order, not TabOrder, and continue avoids walking
            // them twice.
            if (auto* nb = dynamic_cast<TTabbedNotebook*>(w)) {
                chain.push_back(nb->tabBar());
                for (int i = 0; i < nb->PageCount(); ++i) {
                    walk(nb->Page(i));
                }
                continue;
            }
            if (w->focusPolicy() & Qt::TabFocus) {
                // A control with its tab stop off can still be focused with the mouse. Its
                // children are walked all the same, and an unset property counts as a stop.
                if (stop.isValid() && !stop.toBool()) {
                    w->setFocusPolicy(Qt::ClickFocus);
                } else {
                    chain.push_back(w);
                }
            }
            walk(w);
        }
    };
    walk(m_form.clientArea());
    // Links neighbours pair by pair: A, B, C gives A to B, then B to C. The order matters, as each
    // call builds on the one before.
    for (size_t i = 1; i < chain.size(); ++i) {
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    }
    // Kept as QPointers, so a widget destroyed later leaves a null entry and no dangling pointer.
    m_form.setTabChain(std::vector<QPointer<QWidget>>(chain.begin(), chain.end()));
}

} // namespace qel::ui
