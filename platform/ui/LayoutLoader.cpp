// LayoutLoader: JSON layout -> form, components, references, events and tab order.
#include "platform/ui/LayoutLoader.h"

#include "platform/data/TDataSource.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/ui/AlignContainer.h"
#include "platform/ui/AlignLayout.h"
#include "platform/ui/LayoutError.h"
#include "platform/ui/LayoutValues.h"
#include "platform/ui/TBevel.h"
#include "platform/ui/TBitBtn.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TDBMemo.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TGroupBox.h"
#include "platform/ui/TImage.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TMainMenu.h"
#include "platform/ui/TMemo.h"
#include "platform/ui/TMenuItem.h"
#include "platform/ui/TModalResult.h"
#include "platform/ui/TPanel.h"
#include "platform/ui/TPrintDialog.h"
#include "platform/ui/TTabPage.h"
#include "platform/ui/TTabbedNotebook.h"

#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTabBar>

#include <algorithm>
#include <map>

namespace qel::ui {

namespace data = qel::data;

namespace {

constexpr qint64 maxLayoutBytes = 4 * 1024 * 1024;
constexpr int maxDepth = 64;
// Bounds beyond any screen are faults of the file (and would ask for huge paint buffers).
constexpr int maxPixels = 10000;

int pixels(const QJsonValue& value, const std::string& where, int lowest)
{
    const int n = LayoutValues::integer(value, where);
    if (n < lowest || n > maxPixels) {
        throw LayoutError(where + ": " + std::to_string(n) + " pixels is out of range (" + std::to_string(lowest)
                          + " to " + std::to_string(maxPixels) + ")");
    }
    return n;
}

enum class Kind { Visual, Container, Page, Menu, MenuItem, NonVisual };

struct ClassInfo
{
    const char* name;
    Kind kind;
};

const ClassInfo classes[] = {
    { "TPanel", Kind::Container },       { "TGroupBox", Kind::Container },   { "TLabel", Kind::Visual },
    { "TEdit", Kind::Visual },           { "TMemo", Kind::Visual },          { "TBitBtn", Kind::Visual },
    { "TButton", Kind::Visual },         { "TBevel", Kind::Visual },         { "TImage", Kind::Visual },
    { "TTabbedNotebook", Kind::Visual }, { "TTabPage", Kind::Page },         { "TMainMenu", Kind::Menu },
    { "TMenuItem", Kind::MenuItem },     { "TDBEdit", Kind::Visual },        { "TDBMemo", Kind::Visual },
    { "TDBGrid", Kind::Visual },         { "TDatabase", Kind::NonVisual },   { "TTable", Kind::NonVisual },
    { "TQuery", Kind::NonVisual },       { "TDataSource", Kind::NonVisual }, { "TPrintDialog", Kind::NonVisual },
};

const ClassInfo* classInfo(const std::string& name)
{
    for (const ClassInfo& c : classes) {
        if (name == c.name) {
            return &c;
        }
    }
    return nullptr;
}

Qt::Alignment alignmentOf(int choice)
{
    switch (choice) {
    case 1:
        return Qt::AlignHCenter;
    case 2:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

const std::initializer_list<const char*> alignmentNames = { "taLeftJustify", "taCenter", "taRightJustify" };
const std::initializer_list<const char*> bevelNames = { "bvNone", "bvLowered", "bvRaised" };
const std::initializer_list<const char*> scrollNames = { "ssNone", "ssHorizontal", "ssVertical", "ssBoth" };
const std::initializer_list<const char*> modalNames
    = { "mrNone", "mrOk", "mrCancel", "mrAbort", "mrRetry", "mrIgnore", "mrYes", "mrNo", "mrAll" };
const std::initializer_list<const char*> filterOptionNames = { "foCaseInsensitive", "foNoPartialCompare" };
const std::initializer_list<const char*> gridOptionNames
    = { "dgEditing", "dgTitles",    "dgIndicator",           "dgColumnResize",  "dgColLines",     "dgRowLines",
        "dgTabs",    "dgRowSelect", "dgAlwaysShowSelection", "dgConfirmDelete", "dgCancelOnExit", "dgMultiSelect" };

std::string utf8(const QString& s)
{
    return s.toStdString();
}

} // namespace

struct LayoutLoader::Item
{
    std::string name;
    std::string cls;
    Kind kind;
    QObject* object;
    QWidget* widget; // nullptr for non-visual components
    int depth;
};

LayoutLoader::LayoutLoader(TForm& form, QString path, std::string expectedClass)
    : m_form(form)
    , m_path(std::move(path))
    , m_expectedClass(std::move(expectedClass))
{
}

std::vector<std::string> LayoutLoader::classNames()
{
    std::vector<std::string> names;
    for (const ClassInfo& c : classes) {
        names.emplace_back(c.name);
    }
    return names;
}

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

QObject* LayoutLoader::lookup(const std::string& name, const std::string& at) const
{
    QObject* object = m_form.findComponent(name);
    if (!object) {
        throw LayoutError(at + ": no component named '" + name + "'");
    }
    return object;
}

template <class T>
T* LayoutLoader::lookupAs(const std::string& name, const char* className, const std::string& at) const
{
    T* typed = dynamic_cast<T*>(lookup(name, at));
    if (!typed) {
        throw LayoutError(at + ": component '" + name + "' is not a " + className);
    }
    return typed;
}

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
    m_names.insert(formName);
    m_form.registerComponent(formName, &m_form);

    int width = -1;
    int height = -1;
    int clientWidth = -1;
    int clientHeight = -1;
    int left = 0;
    int top = 0;
    bool hasMenu = false;
    TBorderStyle border = TBorderStyle::bsSizeable;
    const Item item { formName, formClass, Kind::Container, &m_form, m_form.clientArea(), 0 };

    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string key = utf8(it.key());
        const QJsonValue v = it.value();
        const std::string at = where(self, key);
        if (key == "Class" || key == "Name" || key == "Components") {
            continue;
        } else if (key == "Caption") {
            m_form.SetCaption(LayoutValues::string(v, at));
        } else if (key == "BorderStyle") {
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
            QColor color;
            m_form.setFont(LayoutValues::font(v, m_form.font(), &color, at));
            if (color.isValid()) {
                QPalette p = m_form.palette();
                p.setColor(QPalette::WindowText, color);
                p.setColor(QPalette::Text, color);
                p.setColor(QPalette::ButtonText, color);
                m_form.setPalette(p);
            }
        } else if (key == "Icon") {
            m_form.setWindowIcon(QIcon(LayoutValues::picture(v, at)));
        } else if (key == "Menu") {
            const std::string menu = utf8(LayoutValues::string(v, at));
            hasMenu = !menu.empty();
            if (hasMenu) {
                defer(at, [this, menu, at] { m_form.setMenu(lookupAs<TMainMenu>(menu, "TMainMenu", at)); });
            }
        } else if (key == "ActiveControl") {
            const std::string target = utf8(LayoutValues::string(v, at));
            defer(at, [this, target, at] {
                auto* widget = qobject_cast<QWidget*>(lookup(target, at));
                if (!widget || !dynamic_cast<TControl*>(widget)) {
                    throw LayoutError(at + ": component '" + target + "' is not a control");
                }
                m_form.SetActiveControl(widget);
            });
        } else if (key == "FormStyle") {
            m_form.setFormStyle(static_cast<TFormStyle>(LayoutValues::choice(v, { "fsNormal", "fsStayOnTop" }, at)));
        } else if (key == "Scaled" || key == "AutoScroll" || key == "KeyPreview" || key == "Visible") {
            LayoutValues::boolean(v, at);
        } else if (!setEvent(item, key, v)) {
            fail(self, key, "unknown property of a form");
        }
    }
    m_form.setBorderStyle(border);

    // Non-client extents: from the stored pair where both sizes are given, else the defaults.
    const int defaultDx = border == TBorderStyle::bsNone ? 0 : 8;
    const int defaultDy = border == TBorderStyle::bsNone ? 0 : 27 + (hasMenu ? 19 : 0);
    const int dx = (width >= 0 && clientWidth >= 0) ? width - clientWidth : defaultDx;
    const int dy = (height >= 0 && clientHeight >= 0) ? height - clientHeight : defaultDy;
    if (dx < 0 || dy < 0) {
        fail(self, "Width", "the outer size is smaller than the client size");
    }
    m_form.setFrameExtents(dx, dy);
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
    m_form.setProperty(AlignLayout::loadingProperty, false);
    m_form.SetClientWidth(clientWidth);
    m_form.SetClientHeight(clientHeight);
    for (QWidget* w : m_created) {
        if (auto* container = dynamic_cast<AlignContainer*>(w)) {
            container->realign();
        }
    }
    m_form.move(left, top);
    setTabOrder();
}

void LayoutLoader::createChildren(const QJsonValue& list, const Item& parent)
{
    if (!list.isArray()) {
        fail(parent.name, "Components", "expected an array of components");
    }
    for (const QJsonValue& child : list.toArray()) {
        if (!child.isObject()) {
            fail(parent.name, "Components", "every component must be a JSON object");
        }
        const QJsonObject object = child.toObject();
        const std::string cls = utf8(object.value("Class").toString());
        const ClassInfo* info = classInfo(cls);
        const std::string childName = utf8(object.value("Name").toString());
        const std::string label = childName.empty() ? parent.name + ".Components" : childName;
        if (!object.value("Class").isString()) {
            fail(label, "Class", "the component's class is missing");
        }
        if (!info) {
            fail(label, "Class", "unknown class '" + cls + "'");
        }
        // Which classes may sit where.
        const bool inNotebook = parent.cls == "TTabbedNotebook";
        const bool inMenu = parent.kind == Kind::Menu || parent.kind == Kind::MenuItem;
        if (inNotebook != (info->kind == Kind::Page)) {
            fail(label,
                 "Class",
                 inNotebook ? "a notebook holds only TTabPage components"
                            : "a TTabPage belongs inside a TTabbedNotebook");
        }
        if (inMenu != (info->kind == Kind::MenuItem)) {
            fail(label,
                 "Class",
                 inMenu ? "a menu holds only TMenuItem components"
                        : "a TMenuItem belongs inside a TMainMenu or TMenuItem");
        }
        if (m_depth >= maxDepth) {
            fail(label, "Components", "components nested too deeply");
        }
        ++m_depth;
        create(child, parent.widget, parent.object);
        --m_depth;
    }
}

QObject* LayoutLoader::create(const QJsonValue& value, QWidget* parentWidget, QObject* container)
{
    const QJsonObject json = value.toObject();
    const std::string cls = utf8(json.value("Class").toString());
    const ClassInfo* info = classInfo(cls);
    std::string name = utf8(json.value("Name").toString());
    if (name.empty() && info->kind != Kind::Page) {
        fail(cls, "Name", "the component's name is missing");
    }
    if (!name.empty() && !m_names.insert(name).second) {
        fail(name, "Name", "a second component of that name");
    }

    QObject* object = nullptr;
    QWidget* widget = nullptr;
    if (cls == "TPanel") {
        widget = new TPanel(parentWidget);
    } else if (cls == "TGroupBox") {
        widget = new TGroupBox(parentWidget);
    } else if (cls == "TLabel") {
        widget = new TLabel(parentWidget);
    } else if (cls == "TEdit") {
        widget = new TEdit(parentWidget);
    } else if (cls == "TMemo") {
        widget = new TMemo(parentWidget);
    } else if (cls == "TBitBtn" || cls == "TButton") {
        widget = new TBitBtn(parentWidget);
    } else if (cls == "TBevel") {
        widget = new TBevel(parentWidget);
    } else if (cls == "TImage") {
        widget = new TImage(parentWidget);
    } else if (cls == "TTabbedNotebook") {
        widget = new TTabbedNotebook(parentWidget);
    } else if (cls == "TTabPage") {
        auto* notebook = static_cast<TTabbedNotebook*>(container);
        auto* page = new TTabPage(notebook);
        notebook->adoptPage(page);
        widget = page;
    } else if (cls == "TDBEdit") {
        widget = new TDBEdit(parentWidget);
    } else if (cls == "TDBMemo") {
        widget = new TDBMemo(parentWidget);
    } else if (cls == "TDBGrid") {
        widget = new TDBGrid(parentWidget);
    } else if (cls == "TMainMenu") {
        object = new TMainMenu(&m_form);
    } else if (cls == "TMenuItem") {
        auto* item = new TMenuItem(container);
        if (auto* menu = dynamic_cast<TMainMenu*>(container)) {
            menu->Add(item);
        } else {
            static_cast<TMenuItem*>(container)->Add(item);
        }
        object = item;
    } else if (cls == "TDatabase") {
        object = new data::TDatabase(&m_form);
    } else if (cls == "TTable") {
        object = new data::TTable(&m_form);
    } else if (cls == "TQuery") {
        object = new data::TQuery(&m_form);
    } else if (cls == "TDataSource") {
        object = new data::TDataSource(&m_form);
    } else if (cls == "TPrintDialog") {
        object = new TPrintDialog(&m_form);
    }
    if (widget) {
        object = widget;
        m_created.push_back(widget);
    }
    object->setObjectName(QString::fromStdString(name));
    object->setProperty("qelClass", QString::fromStdString(cls));
    if (!name.empty()) {
        m_form.registerComponent(name, object);
    }

    const std::string label = name.empty() ? cls : name;
    const Item item { label, cls, info->kind, object, widget, m_depth };
    // Bounds and alignment first, in a fixed order, whatever order the file has.
    if (auto* control = dynamic_cast<TControl*>(object)) {
        int l = control->Left();
        int t = control->Top();
        int w = control->Width();
        int h = control->Height();
        bool sized = false;
        auto readBound = [&](const char* key, int& target) {
            if (json.contains(QLatin1String(key))) {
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
    // Properties first, events after them, so that loading raises no handler of the form.
    std::vector<std::string> rest;
    // Keys that decide how others apply come first: a label's AutoSize before its caption, a
    // button's Kind before the caption or result the layout gives it.
    QStringList keys = json.keys();
    for (const char* first : { "Kind", "AutoSize" }) {
        if (keys.removeOne(QLatin1String(first))) {
            keys.prepend(QLatin1String(first));
        }
    }
    for (const QString& jsonKey : keys) {
        const QJsonValue value = json.value(jsonKey);
        const std::string key = utf8(jsonKey);
        if (key == "Class" || key == "Name" || key == "Components") {
            continue;
        }
        const bool control = dynamic_cast<TControl*>(object) != nullptr;
        if (control && (key == "Left" || key == "Top" || key == "Width" || key == "Height")) {
            continue;
        }
        bool known = false;
        try {
            known = (control && setCommon(item, key, value)) || setOwn(item, key, value);
        } catch (const LayoutError&) {
            throw;
        } catch (const std::exception& e) {
            // A value the component itself refuses (a malformed filter, a table linked to itself).
            fail(label, key, e.what());
        }
        if (known) {
            continue;
        }
        rest.push_back(key);
    }
    for (const std::string& key : rest) {
        if (!setEvent(item, key, json.value(QString::fromStdString(key)))) {
            fail(label, key, "unknown property of " + cls);
        }
    }
    if (json.contains("Components")) {
        const bool holds = info->kind == Kind::Container || info->kind == Kind::Page || info->kind == Kind::Menu
            || info->kind == Kind::MenuItem || cls == "TTabbedNotebook";
        if (!holds) {
            fail(label, "Components", cls + " holds no components");
        }
        createChildren(json.value("Components"), item);
        if (cls == "TTabbedNotebook") {
            auto* nb = static_cast<TTabbedNotebook*>(widget);
            // The stored page may name a page made after it was read.
            if (json.contains("PageIndex")) {
                const int index = LayoutValues::integer(json.value("PageIndex"), where(label, "PageIndex"));
                if (index < 0 || index >= nb->PageCount()) {
                    fail(label, "PageIndex", "no page " + std::to_string(index));
                }
                nb->SetPageIndex(index);
            }
        }
    }
    return object;
}

bool LayoutLoader::setCommon(const Item& item, const std::string& key, const QJsonValue& v)
{
    QWidget* w = item.widget;
    auto* control = dynamic_cast<TControl*>(item.object);
    const std::string at = where(item.name, key);
    if (key == "Align") {
        control->SetAlign(static_cast<TAlign>(
            LayoutValues::choice(v, { "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient" }, at)));
    } else if (key == "Visible") {
        control->SetVisible(LayoutValues::boolean(v, at));
    } else if (key == "Enabled") {
        control->SetEnabled(LayoutValues::boolean(v, at));
    } else if (key == "TabOrder") {
        control->SetTabOrder(LayoutValues::integer(v, at));
    } else if (key == "TabStop") {
        w->setProperty("qelTabStop", LayoutValues::boolean(v, at));
    } else if (key == "Color") {
        const QColor color = LayoutValues::color(v, at);
        if (auto* panel = dynamic_cast<TPanel*>(w)) {
            panel->SetColor(color);
        } else if (auto* label = dynamic_cast<TLabel*>(w)) {
            label->SetColor(color);
        } else {
            QPalette p = w->palette();
            p.setColor(QPalette::Base, color);
            p.setColor(QPalette::Window, color);
            w->setPalette(p);
            w->setAutoFillBackground(true);
        }
    } else if (key == "Font") {
        QColor color;
        w->setFont(LayoutValues::font(v, w->font(), &color, at));
        if (color.isValid()) {
            QPalette p = w->palette();
            p.setColor(QPalette::WindowText, color);
            p.setColor(QPalette::Text, color);
            p.setColor(QPalette::ButtonText, color);
            w->setPalette(p);
        }
    } else if (key == "Hint") {
        w->setToolTip(LayoutValues::string(v, at));
    } else if (key == "ParentColor" || key == "ParentFont" || key == "ShowHint" || key == "Ctl3D"
               || key == "ParentCtl3D" || key == "ParentShowHint") {
        LayoutValues::boolean(v, at);
    } else {
        return false;
    }
    return true;
}

bool LayoutLoader::setOwn(const Item& item, const std::string& key, const QJsonValue& v)
{
    const std::string at = where(item.name, key);
    const std::string& cls = item.cls;
    QObject* o = item.object;
    auto str = [&] { return LayoutValues::string(v, at); };
    auto num = [&] { return LayoutValues::integer(v, at); };
    auto flag = [&] { return LayoutValues::boolean(v, at); };
    auto name = [&] { return utf8(LayoutValues::string(v, at)); };

    if (cls == "TPanel") {
        auto* p = static_cast<TPanel*>(o);
        if (key == "Caption") {
            p->SetCaption(str());
        } else if (key == "BevelInner") {
            p->SetBevelInner(static_cast<TBevelCut>(LayoutValues::choice(v, bevelNames, at)));
        } else if (key == "BevelOuter") {
            p->SetBevelOuter(static_cast<TBevelCut>(LayoutValues::choice(v, bevelNames, at)));
        } else if (key == "BevelWidth") {
            p->SetBevelWidth(num());
        } else if (key == "BorderWidth") {
            p->SetBorderWidth(num());
        } else if (key == "Alignment") {
            p->SetAlignment(alignmentOf(LayoutValues::choice(v, alignmentNames, at)));
        } else {
            return false;
        }
    } else if (cls == "TGroupBox") {
        if (key != "Caption") {
            return false;
        }
        static_cast<TGroupBox*>(o)->SetCaption(str());
    } else if (cls == "TLabel") {
        auto* l = static_cast<TLabel*>(o);
        if (key == "Caption") {
            l->SetCaption(str());
        } else if (key == "FocusControl") {
            const std::string target = name();
            defer(at, [this, l, target, at] {
                QObject* object = lookup(target, at);
                auto* widget = qobject_cast<QWidget*>(object);
                if (!widget || !dynamic_cast<TControl*>(object)) {
                    throw LayoutError(at + ": component '" + target + "' is not a control");
                }
                l->SetFocusControl(widget);
            });
        } else if (key == "Alignment") {
            l->SetAlignment(alignmentOf(LayoutValues::choice(v, alignmentNames, at)));
        } else if (key == "AutoSize") {
            l->SetAutoSize(flag());
        } else if (key == "Transparent") {
            l->SetTransparent(flag());
        } else if (key == "WordWrap") {
            l->SetWordWrap(flag());
        } else if (key == "Layout") {
            const int c = LayoutValues::choice(v, { "tlTop", "tlCenter", "tlBottom" }, at);
            l->SetLayout(c == 0 ? Qt::AlignTop : c == 1 ? Qt::AlignVCenter : Qt::AlignBottom);
        } else {
            return false;
        }
    } else if (cls == "TEdit") {
        auto* e = static_cast<TEdit*>(o);
        if (key == "Text") {
            e->SetText(str());
        } else if (key == "MaxLength") {
            e->SetMaxLength(num());
        } else if (key == "ReadOnly") {
            e->SetReadOnly(flag());
        } else if (key == "AutoSelect") {
            e->SetAutoSelect(flag());
        } else {
            return false;
        }
    } else if (cls == "TMemo") {
        auto* m = static_cast<TMemo*>(o);
        if (key == "Lines") {
            m->SetLines(LayoutValues::strings(v, at));
        } else if (key == "ReadOnly") {
            m->SetReadOnly(flag());
        } else if (key == "WordWrap") {
            m->SetWordWrap(flag());
        } else if (key == "ScrollBars") {
            m->SetScrollBars(static_cast<TScrollStyle>(LayoutValues::choice(v, scrollNames, at)));
        } else {
            return false;
        }
    } else if (cls == "TBitBtn" || cls == "TButton") {
        auto* b = static_cast<TBitBtn*>(o);
        const bool bit = cls == "TBitBtn";
        if (key == "Caption") {
            b->SetCaption(str());
        } else if (key == "Default") {
            b->SetDefault(flag());
        } else if (key == "Cancel") {
            b->SetCancel(flag());
        } else if (key == "ModalResult") {
            b->SetModalResult(LayoutValues::choice(v, modalNames, at));
        } else if (bit && key == "Glyph") {
            b->SetGlyph(LayoutValues::picture(v, at));
        } else if (bit && key == "NumGlyphs") {
            const int n = num();
            if (n < 1 || n > 4) {
                fail(item.name, key, "NumGlyphs must be 1 to 4");
            }
            b->SetNumGlyphs(n);
        } else if (bit && key == "Kind") {
            // The kind's own caption and result apply unless the layout sets them as well
            // (Kind is applied first).
            const auto kind
                = static_cast<TBitBtnKind>(LayoutValues::choice(v, { "bkCustom", "bkOK", "bkCancel", "bkClose" }, at));
            b->SetKind(kind);
        } else if (bit && (key == "Layout")) {
            const int c = LayoutValues::choice(v, { "blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom" }, at);
            b->setLayoutDirection(c == 1 ? Qt::RightToLeft : Qt::LeftToRight);
        } else if (bit && (key == "Spacing" || key == "Margin")) {
            num();
        } else {
            return false;
        }
    } else if (cls == "TBevel") {
        auto* b = static_cast<TBevel*>(o);
        if (key == "Shape") {
            b->SetShape(static_cast<TBevelShape>(LayoutValues::choice(
                v, { "bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer" }, at)));
        } else if (key == "Style") {
            b->SetStyle(static_cast<TBevelStyle>(LayoutValues::choice(v, { "bsLowered", "bsRaised" }, at)));
        } else {
            return false;
        }
    } else if (cls == "TImage") {
        auto* i = static_cast<TImage*>(o);
        if (key == "Picture") {
            i->SetPicture(LayoutValues::picture(v, at));
        } else if (key == "AutoSize") {
            i->SetAutoSize(flag());
        } else if (key == "Stretch") {
            i->SetStretch(flag());
        } else if (key == "Center") {
            i->SetCenter(flag());
        } else if (key == "Transparent") {
            flag();
        } else {
            return false;
        }
    } else if (cls == "TTabbedNotebook") {
        auto* n = static_cast<TTabbedNotebook*>(o);
        if (key == "PageIndex") {
            num(); // applied once the pages exist
        } else if (key == "TabsPerRow") {
            n->SetTabsPerRow(num());
        } else if (key == "TabFont") {
            n->SetTabFont(LayoutValues::font(v, n->tabBar()->font(), nullptr, at));
        } else {
            return false;
        }
    } else if (cls == "TTabPage") {
        if (key != "Caption") {
            return false;
        }
        static_cast<TTabPage*>(o)->SetCaption(str());
    } else if (cls == "TMainMenu") {
        return false;
    } else if (cls == "TMenuItem") {
        auto* m = static_cast<TMenuItem*>(o);
        if (key == "Caption") {
            m->SetCaption(str());
        } else if (key == "ShortCut") {
            const QString text = str();
            const QKeySequence seq = QKeySequence::fromString(text, QKeySequence::PortableText);
            // Unknown names parse to something else or to nothing: the text must come back.
            const auto normal = [](QString t) { return t.remove(' ').toLower(); };
            if (!text.isEmpty() && normal(seq.toString(QKeySequence::PortableText)) != normal(text)) {
                fail(item.name, key, "unknown shortcut '" + utf8(text) + "'");
            }
            m->SetShortCut(seq);
        } else if (key == "Enabled") {
            m->SetEnabled(flag());
        } else if (key == "Visible") {
            m->SetVisible(flag());
        } else if (key == "Checked") {
            m->SetChecked(flag());
        } else {
            return false;
        }
    } else if (cls == "TDBEdit" || cls == "TDBMemo" || cls == "TDBGrid") {
        if (key == "DataSource") {
            const std::string target = name();
            defer(at, [this, o, target, at] {
                auto* source = lookupAs<data::TDataSource>(target, "TDataSource", at);
                if (auto* e = dynamic_cast<TDBEdit*>(o)) {
                    e->SetDataSource(source);
                } else if (auto* m = dynamic_cast<TDBMemo*>(o)) {
                    m->SetDataSource(source);
                } else {
                    static_cast<TDBGrid*>(o)->SetDataSource(source);
                }
            });
        } else if (key == "DataField" && cls != "TDBGrid") {
            if (auto* e = dynamic_cast<TDBEdit*>(o)) {
                e->SetDataField(name());
            } else {
                static_cast<TDBMemo*>(o)->SetDataField(name());
            }
        } else if (key == "ReadOnly") {
            flag(); // every data-aware control here is read-only
        } else if (key == "AutoSelect" && cls == "TDBEdit") {
            static_cast<TDBEdit*>(o)->SetAutoSelect(flag());
        } else if (key == "MaxLength" && cls == "TDBEdit") {
            num();
        } else if (key == "WordWrap" && cls == "TDBMemo") {
            static_cast<TDBMemo*>(o)->SetWordWrap(flag());
        } else if (key == "ScrollBars" && cls == "TDBMemo") {
            static_cast<TDBMemo*>(o)->SetScrollBars(
                static_cast<TScrollStyle>(LayoutValues::choice(v, scrollNames, at)));
        } else if (key == "Options" && cls == "TDBGrid") {
            const QStringList options = LayoutValues::set(v, gridOptionNames, at);
            TGridOptions bits = 0;
            int i = 0;
            for (const char* n : gridOptionNames) {
                if (options.contains(QLatin1String(n))) {
                    bits |= 1u << i;
                }
                ++i;
            }
            static_cast<TDBGrid*>(o)->SetOptions(bits);
        } else if (key == "TitleFont" && cls == "TDBGrid") {
            auto* g = static_cast<TDBGrid*>(o);
            g->horizontalHeader()->setFont(LayoutValues::font(v, g->font(), nullptr, at));
        } else if (key == "Columns" && cls == "TDBGrid") {
            auto* g = static_cast<TDBGrid*>(o);
            if (!v.isArray()) {
                fail(item.name, key, "expected an array of columns");
            }
            std::vector<std::string> fields;
            std::vector<QString> titles;
            struct Look
            {
                int width = -1;
                int alignment = -1;
                int visible = -1;
            };
            std::vector<Look> looks;
            for (const QJsonValue& c : v.toArray()) {
                const std::string cat = at + "[" + std::to_string(fields.size()) + "]";
                if (!c.isObject()) {
                    throw LayoutError(cat + ": expected a column object");
                }
                const QJsonObject column = c.toObject();
                Look look;
                QString title;
                std::string field;
                for (auto ci = column.begin(); ci != column.end(); ++ci) {
                    const std::string ck = utf8(ci.key());
                    const std::string cw = cat + "." + ck;
                    if (ck == "FieldName") {
                        field = utf8(LayoutValues::string(ci.value(), cw));
                    } else if (ck == "Title") {
                        title = LayoutValues::string(ci.value(), cw);
                    } else if (ck == "Width") {
                        look.width = LayoutValues::integer(ci.value(), cw);
                    } else if (ck == "Alignment") {
                        look.alignment = LayoutValues::choice(ci.value(), alignmentNames, cw);
                    } else if (ck == "Visible") {
                        look.visible = LayoutValues::boolean(ci.value(), cw) ? 1 : 0;
                    } else {
                        throw LayoutError(cw + ": unknown property of a grid column");
                    }
                }
                if (field.empty()) {
                    throw LayoutError(cat + ".FieldName: a column names no field");
                }
                fields.push_back(field);
                titles.push_back(title);
                looks.push_back(look);
            }
            g->SetDesignColumns(fields, titles);
            for (size_t i = 0; i < looks.size(); ++i) {
                TColumn* column = g->Columns(static_cast<int>(i));
                column->SetTitle(titles[i]);
                if (looks[i].width >= 0) {
                    column->SetWidth(looks[i].width);
                }
                if (looks[i].alignment >= 0) {
                    column->SetAlignment(alignmentOf(looks[i].alignment));
                }
                if (looks[i].visible >= 0) {
                    column->SetVisible(looks[i].visible == 1);
                }
            }
        } else {
            return false;
        }
    } else if (cls == "TDatabase") {
        auto* d = static_cast<data::TDatabase*>(o);
        if (key == "DatabaseName") {
            d->SetDatabaseName(name());
        } else if (key == "DriverName") {
            d->SetDriverName(name());
        } else if (key == "SessionName") {
            d->SetSessionName(name());
        } else if (key == "Params") {
            d->Params().clear();
            for (const QString& line : LayoutValues::strings(v, at)) {
                d->Params().push_back(utf8(line));
            }
        } else if (key == "LoginPrompt" || key == "KeepConnection") {
            flag();
        } else {
            return false;
        }
    } else if (cls == "TTable" || cls == "TQuery") {
        auto* ds = static_cast<data::TDataSet*>(o);
        auto* t = dynamic_cast<data::TTable*>(o);
        auto* q = dynamic_cast<data::TQuery*>(o);
        if (key == "DatabaseName") {
            t ? t->SetDatabaseName(name()) : q->SetDatabaseName(name());
        } else if (key == "Filtered") {
            ds->SetFiltered(flag());
        } else if (key == "Filter") {
            ds->SetFilter(name());
        } else if (key == "FilterOptions") {
            std::vector<data::TFilterOption> options;
            for (const QString& option : LayoutValues::set(v, filterOptionNames, at)) {
                options.push_back(option == "foCaseInsensitive" ? data::TFilterOption::foCaseInsensitive
                                                                : data::TFilterOption::foNoPartialCompare);
            }
            ds->SetFilterOptions(options);
        } else if (t && key == "TableName") {
            t->SetTableName(name());
        } else if (t && key == "TableType") {
            LayoutValues::choice(v, { "ttDefault", "ttParadox" }, at);
        } else if (t && key == "IndexName") {
            t->SetIndexName(name());
        } else if (t && key == "IndexFieldNames") {
            t->SetIndexFieldNames(name());
        } else if (t && key == "MasterFields") {
            t->SetMasterFields(name());
        } else if (t && key == "MasterSource") {
            const std::string target = name();
            defer(at, [this, t, target, at] {
                t->SetMasterSource(lookupAs<data::TDataSource>(target, "TDataSource", at));
            });
        } else if (t && key == "ReadOnly") {
            t->SetReadOnly(flag());
        } else if (t && key == "Exclusive") {
            t->SetExclusive(flag());
        } else if (q && key == "SQL") {
            q->SQL().Clear();
            for (const QString& line : LayoutValues::strings(v, at)) {
                q->SQL().Add(utf8(line));
            }
        } else if (q && key == "RequestLive") {
            flag(); // results are never live here
        } else {
            return false;
        }
    } else if (cls == "TDataSource") {
        auto* s = static_cast<data::TDataSource*>(o);
        if (key == "DataSet") {
            const std::string target = name();
            defer(at,
                  [this, s, target, at] { s->SetDataSet(lookupAs<data::TDataSet>(target, "TTable or TQuery", at)); });
        } else if (key == "AutoEdit") {
            s->SetAutoEdit(flag());
        } else if (key == "Enabled") {
            flag();
        } else {
            return false;
        }
    } else if (cls == "TPrintDialog") {
        auto* p = static_cast<TPrintDialog*>(o);
        if (key == "Copies") {
            p->SetCopies(num());
        } else if (key == "Collate") {
            p->SetCollate(flag());
        } else if (key == "PrintRange") {
            LayoutValues::choice(v, { "prAllPages", "prSelection", "prPageNums" }, at);
        } else if (key == "Options") {
            LayoutValues::strings(v, at);
        } else {
            return false;
        }
    } else {
        return false;
    }
    return true;
}

void LayoutLoader::bindEvent(const Item& item,
                             const std::string& event,
                             const QJsonValue& value,
                             const std::function<void(const std::function<void(QObject*)>&)>& assign)
{
    const std::string at = where(item.name, event);
    const std::string handler = utf8(LayoutValues::string(value, at));
    if (handler.empty()) {
        return;
    }
    if (!m_form.acceptsAnyHandler() && !m_form.hasHandler(handler)) {
        throw LayoutError(at + ": no handler '" + handler + "' in the form class");
    }
    m_form.recordBinding(item.name, event, handler);
    if (m_form.hasHandler(handler)) {
        assign(m_form.handler(handler));
    }
}

bool LayoutLoader::setEvent(const Item& item, const std::string& key, const QJsonValue& v)
{
    QObject* o = item.object;
    const std::string& cls = item.cls;
    if (o == &m_form) {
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
        bindEvent(item, key, v, [target](const TNotifyEvent& h) { *target = h; });
        return true;
    }
    TNotifyEvent* target = nullptr;
    if (key == "OnClick") {
        if (auto* b = dynamic_cast<TBitBtn*>(o)) {
            target = &b->OnClick;
        } else if (auto* n = dynamic_cast<TTabbedNotebook*>(o)) {
            target = &n->OnClick;
        } else if (auto* m = dynamic_cast<TMenuItem*>(o)) {
            target = &m->OnClick;
        } else if (auto* p = dynamic_cast<TPanel*>(o)) {
            target = &p->OnClick;
        } else if (auto* l = dynamic_cast<TLabel*>(o)) {
            target = &l->OnClick;
        } else if (auto* i = dynamic_cast<TImage*>(o)) {
            target = &i->OnClick;
        }
    } else if (key == "OnChange") {
        if (auto* e = dynamic_cast<TEdit*>(o)) {
            target = &e->OnChange;
        } else if (auto* m = dynamic_cast<TMemo*>(o)) {
            target = &m->OnChange;
        }
    } else if (key == "OnEnter" || key == "OnExit") {
        if (auto* e = dynamic_cast<TEdit*>(o)) {
            target = key == "OnEnter" ? &e->OnEnter : &e->OnExit;
        }
    } else if (key == "AfterScroll" && (cls == "TTable" || cls == "TQuery")) {
        auto* ds = static_cast<data::TDataSet*>(o);
        bindEvent(item, key, v, [ds](const TNotifyEvent& h) { ds->AfterScroll = [h](data::TDataSet* d) { h(d); }; });
        return true;
    }
    if (!target) {
        return false;
    }
    bindEvent(item, key, v, [target](const TNotifyEvent& h) { *target = h; });
    return true;
}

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
            if (auto* nb = dynamic_cast<TTabbedNotebook*>(w)) {
                chain.push_back(nb->tabBar());
                for (int i = 0; i < nb->PageCount(); ++i) {
                    walk(nb->Page(i));
                }
                continue;
            }
            if (w->focusPolicy() & Qt::TabFocus) {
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
    for (size_t i = 1; i < chain.size(); ++i) {
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    }
    m_form.setTabChain(std::vector<QPointer<QWidget>>(chain.begin(), chain.end()));
}

} // namespace qel::ui
