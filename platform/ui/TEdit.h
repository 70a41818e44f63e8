// TEdit: a one-line edit. OnChange runs when the text really changes, whether the user typed,
// deleted or pasted, or the program called SetText; setting the text it already holds runs
// nothing. A change from SetText runs the handler directly (its exception reaches the caller);
// a change by the user runs it under the application's guard.
// Usage: edit->OnChange = ...; edit->SetText("");
#pragma once

#include "platform/ui/TControl.h"
#include "platform/ui/TNotifyEvent.h"

#include <QLineEdit>

#include <exception>

namespace qel::ui {

class TEdit : public QLineEdit, public TControl
{
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);

    QString Text() const { return text(); }
    void SetText(const QString& text);
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int length);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool on) { setReadOnly(on); }
    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool on) { m_autoSelect = on; }
    // Puts the caret in the edit.
    void SetFocus();

    TNotifyEvent OnChange;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void textWasChanged(const QString& text);

    QString m_lastText;
    bool m_fromCode = false;
    std::exception_ptr m_pending;
    bool m_autoSelect = true;
    int m_maxLength = 0;
};

} // namespace qel::ui
