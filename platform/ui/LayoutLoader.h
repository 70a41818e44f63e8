// LayoutLoader: builds a form from its JSON layout (forms/FORMAT.md): the form's own
// properties, its component tree (visual controls under their parents, non-visual components
// owned by the form), references by name resolved once everything exists, events bound to the
// form's handlers, and the tab order. Every fault throws LayoutError naming the file and the
// offending component and key.
// Usage: LayoutLoader(form, ":/forms/MainForm.json", "TMainForm").load();
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QObject;
class QWidget;

namespace qel::ui {

class TForm;

class LayoutLoader
{
public:
    LayoutLoader(TForm& form, QString path, std::string expectedClass);
    void load();

    // The class names a layout may use.
    static std::vector<std::string> classNames();

private:
    struct Item; // one component being built

    void readForm(const QJsonObject& root);
    QObject* create(const QJsonValue& value, QWidget* parentWidget, QObject* container);
    void createChildren(const QJsonValue& list, const Item& parent);
    bool setCommon(const Item& item, const std::string& key, const QJsonValue& value);
    bool setOwn(const Item& item, const std::string& key, const QJsonValue& value);
    bool setEvent(const Item& item, const std::string& key, const QJsonValue& value);
    void bindEvent(const Item& item,
                   const std::string& event,
                   const QJsonValue& value,
                   const std::function<void(const std::function<void(QObject*)>&)>& assign);
    // A step run once every component exists; at names the key it comes from.
    void defer(const std::string& at, std::function<void()> step) { m_deferred.emplace_back(at, std::move(step)); }
    QObject* lookup(const std::string& name, const std::string& where) const;
    template <class T> T* lookupAs(const std::string& name, const char* className, const std::string& where) const;
    void setTabOrder();
    std::string where(const std::string& component, const std::string& key) const;
    [[noreturn]] void fail(const std::string& component, const std::string& key, const std::string& what) const;

    TForm& m_form;
    QString m_path;
    std::string m_expectedClass;
    std::vector<std::pair<std::string, std::function<void()>>> m_deferred;
    std::set<std::string> m_names;
    std::vector<QWidget*> m_created; // visual controls in creation order
    int m_depth = 0;
};

} // namespace qel::ui
