// TEdit: one-line edit with a change event on real changes only.
#include "platform/ui/TEdit.h"

#include "platform/ui/BuiltInControls.h"
#include "platform/ui/ControlRegistry.h"

#include "platform/ui/TApplication.h"

#include <QFocusEvent>

#include <utility>

namespace qel::ui {

// textChanged fires for typing and for setText() alike, so both kinds of change meet in
// textWasChanged(), where m_fromCode tells them apart.
TEdit::TEdit(QWidget* parent)
    : QLineEdit(parent)
    , TControl(this)
{
    setFrame(true);
    connect(this, &QLineEdit::textChanged, this, &TEdit::textWasChanged);
}

void TEdit::SetText(const QString& text)
{
    if (text == this->text()) {
        return;
    }
    // The handler runs inside Qt's signal emission; its exception is carried out and
    // rethrown here, so it never unwinds through Qt.
    m_fromCode = true;
    m_pending = nullptr;
    setText(text);
    m_fromCode = false;
    // Set when OnChange threw during setText(). The exchange empties m_pending before the throw,
    // so the exception is delivered once.
    if (m_pending) {
        std::rethrow_exception(std::exchange(m_pending, nullptr));
    }
}

void TEdit::SetMaxLength(int length)
{
    // 0 means no limit of the program's own: -5 is stored as 0 and Qt gets 32767, its default,
    // while 40 is stored and passed on as 40.
    m_maxLength = length < 0 ? 0 : length;
    setMaxLength(m_maxLength == 0 ? 32767 : m_maxLength);
}

void TEdit::SetFocus()
{
    setFocus(Qt::OtherFocusReason);
}

void TEdit::textWasChanged(const QString& text)
{
    if (text == m_lastText) {
        return;
    }
    // Recorded before OnChange runs and also when no handler is set, so a handler assigned later
    // is not told of earlier text.
    m_lastText = text;
    if (!OnChange) {
        return;
    }
    if (m_fromCode) {
        try {
            OnChange(this);
        } catch (...) {
            m_pending = std::current_exception();
        }
    } else {
        TApplication::guard(OnChange, this);
    }
}

void TEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Qt may select the whole text when focus arrives, for example by Tab, so the selection is
    // undone after the base class has run.
    if (!m_autoSelect) {
        deselect();
    }
    TApplication::guard(OnEnter, this);
}

void TEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    TApplication::guard(OnExit, this);
}

void registerTEdit(ControlRegistry& registry)
{
    registry.add<TEdit>("TEdit", [](const Placement& p) { return new TEdit(p.parentWidget); })
        .controlProperties()
        .text("Text", &TEdit::SetText)
        .integer("MaxLength", &TEdit::SetMaxLength)
        .boolean("ReadOnly", &TEdit::SetReadOnly)
        .boolean("AutoSelect", &TEdit::SetAutoSelect)
        .event("OnChange", &TEdit::OnChange)
        .event("OnEnter", &TEdit::OnEnter)
        .event("OnExit", &TEdit::OnExit);
}

} // namespace qel::ui
