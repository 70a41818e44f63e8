// TTextEvent: what an event that hands its handler a text by reference carries through the
// form's handler table: the object that raised it and the text, which the handler may change.
// A form registers such a handler as void F::handler(QObject* Sender, QString& Value).
// Usage: TTextEvent event(sender, value); handler(&event);
#pragma once

#include <QObject>
#include <QString>

namespace qel::ui {

class TTextEvent : public QObject
{
    Q_OBJECT
public:
    TTextEvent(QObject* sender, QString& value)
        : m_sender(sender)
        , m_value(value)
    {
    }
    QObject* Sender() const { return m_sender; }
    QString& Value() const { return m_value; }

private:
    QObject* m_sender;
    QString& m_value;
};

} // namespace qel::ui
