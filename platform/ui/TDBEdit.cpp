// TDBEdit: read-only view of a field.
#include "platform/ui/TDBEdit.h"

#include "platform/data/TDataSource.h"
#include "platform/ui/BuiltInControls.h"
#include "platform/ui/ControlRegistry.h"

#include <QFocusEvent>

namespace qel::ui {

namespace data = qel::data;

// Shows a field's text in a line edit. The link calls refresh() through onChange, and refresh()
// copies the link's text into the widget; registerTDBEdit() ties the layout's property names to
// the setters.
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
    // Setting an equal text again would lose the user's cursor position and selection.
    if (value != text()) {
        setText(value);
        // setText() leaves the cursor at the end; this shows the start of a long value.
        setCursorPosition(0);
    }
}

void TDBEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Qt selects the whole text when focus comes by Tab, so this must follow the base handler.
    if (!m_autoSelect) {
        deselect();
    }
}

void registerTDBEdit(ControlRegistry& registry)
{
    registry.add<TDBEdit>("TDBEdit", [](const Placement& p) { return new TDBEdit(p.parentWidget); })
        .controlProperties()
        .reference<data::TDataSource>("DataSource", "TDataSource", &TDBEdit::SetDataSource)
        .name("DataField", &TDBEdit::SetDataField)
        .boolean("ReadOnly") // every data-aware control here is read-only
        .boolean("AutoSelect", &TDBEdit::SetAutoSelect)
        .integer("MaxLength");
}

} // namespace qel::ui
