// ProbeForm: a form class for tests: loads a layout, binds a few handlers by name and records
// every event it receives as "Handler:Sender".
// Usage: ProbeForm form(path); form.events == QStringList{"ButtonClick:OkButton"};
#pragma once

#include "platform/data/TDataSet.h"
#include "platform/ui/TForm.h"

#include <QStringList>

#include <stdexcept>

namespace qel::ui::uitest {

// Registers its handlers, loads a layout and finishes creation, all within the constructor, so a
// test gets a ready form. The handlers pass through record(), which appends to the public events
// list that a test compares. One handler also throws after recording, and the scroll handler can
// run a callback the test supplies.
class ProbeForm : public TForm
{
public:
    explicit ProbeForm(const QString& layoutPath, const std::string& expectedMember = std::string())
    {
        setFormClassName("TProbeForm");
        // The handlers are registered before load(), so that their names are known when the layout
        // is read.
        handlers<ProbeForm>({ { "FormCreate", &ProbeForm::FormCreate },
                              { "FormResize", &ProbeForm::FormResize },
                              { "ButtonClick", &ProbeForm::ButtonClick },
                              { "PagesClick", &ProbeForm::PagesClick },
                              { "EditChange", &ProbeForm::EditChange },
                              { "ItemClick", &ProbeForm::ItemClick },
                              { "FailingClick", &ProbeForm::FailingClick },
                              { "ListAfterScroll", &ProbeForm::ListAfterScroll } });
        load(layoutPath);
        // The bound pointer is a local that is dropped at once; what counts is how bind() responds
        // to the given name.
        if (!expectedMember.empty()) {
            QObject* member = nullptr;
            bind(member, expectedMember);
        }
        created();
    }

    void FormCreate(QObject* sender) { record("FormCreate", sender); }
    void FormResize(QObject* sender) { record("FormResize", sender); }
    void ButtonClick(QObject* sender) { record("ButtonClick", sender); }
    void PagesClick(QObject* sender) { record("PagesClick", sender); }
    void EditChange(QObject* sender) { record("EditChange", sender); }
    void ItemClick(QObject* sender) { record("ItemClick", sender); }
    void FailingClick(QObject* sender)
    {
        record("FailingClick", sender);
        throw std::runtime_error("Key violation in " + sender->objectName().toStdString());
    }
    void ListAfterScroll(qel::data::TDataSet* dataSet)
    {
        record("ListAfterScroll", dataSet);
        // Calling an empty std::function throws, so the callback is optional. The event is already
        // recorded, so events the callback causes come after it in the list.
        if (onScroll) {
            onScroll(dataSet);
        }
    }

    QStringList events;
    std::function<void(qel::data::TDataSet*)> onScroll;

private:
    void record(const char* handler, QObject* sender)
    {
        // A null sender is written as "ButtonClick:null".
        events << QString("%1:%2").arg(handler, sender ? sender->objectName() : QString("null"));
    }
};

} // namespace qel::ui::uitest
