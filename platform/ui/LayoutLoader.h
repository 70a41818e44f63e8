// LayoutLoader: builds a form from its JSON layout (forms/FORMAT.md): the form's own
// properties, its component tree (visual controls under their parents, non-visual components
// owned by the form), references by name resolved once everything exists, events bound to the
// form's handlers, and the tab order. Classes, their properties and events are looked up in
// the ControlRegistry. Every fault throws LayoutError naming the file and the offending
// component and key.
// Usage: LayoutLoader(form, ":/forms/MainForm.json", "TMainForm").load();
#pragma once

#include "platform/ui/ControlRegistry.h"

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

class LayoutLoader final : private LayoutContext
{
public:
    LayoutLoader(TForm& form, QString path, std::string expectedClass);
    void load();

private:
    struct Item; // one component being built

    void readForm(const QJsonObject& root);
    QObject* create(const ControlKind& kind, const QJsonObject& json, const Item& parent);
    void createChildren(const QJsonValue& list, const Item& parent);
    void setProperties(const Item& item, const QJsonObject& json);
    bool setFormEvent(const std::string& key, const QJsonValue& value);
    void bindEvent(const std::string& component,
                   const std::string& event,
                   const QJsonValue& value,
                   const std::function<void(TNotifyEvent)>& assign);

    // LayoutContext
    TForm& form() override { return m_form; }
    void defer(const std::string& at, std::function<void()> step) override
    {
        m_deferred.emplace_back(at, std::move(step));
    }
    void afterChildren(std::function<void()> step) override;
    QObject* lookup(const std::string& name, const std::string& where) const override;
    void setTabOrder();
    std::string where(const std::string& component, const std::string& key) const;
    [[noreturn]] void fail(const std::string& component, const std::string& key, const std::string& what) const;

    TForm& m_form;
    QString m_path;
    std::string m_expectedClass;
    std::vector<std::pair<std::string, std::function<void()>>> m_deferred;
    std::set<std::string> m_names;
    std::vector<QWidget*> m_created; // visual controls in creation order
    std::vector<std::function<void()>>* m_afterChildren = nullptr; // of the component being set
    int m_depth = 0;
};

} // namespace qel::ui
