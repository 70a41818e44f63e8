// TDBEdit: read-only view of a field.
#include "platform/ui/TDBEdit.h"

#include <QFocusEvent>

namespace qel::ui {

TDBEdit::TDBEdit(QWidget* parent)
    : QLineEdit(parent)
    , TControl(this)
{
    setReadOnly(true);
    m_link.onChange = [this] { refresh(); };
}

void TDBEdit::refresh()
{
    setReadOnly(!m_link.canEdit());
    const QString value = m_link.text();
    if (value != text()) {
        setText(value);
        setCursorPosition(0);
    }
}

void TDBEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (!m_autoSelect) {
        deselect();
    }
}

} // namespace qel::ui
