// TMemo: multi-line edit.
#include "platform/ui/TMemo.h"

#include "platform/ui/BuiltInControls.h"
#include "platform/ui/ControlRegistry.h"

#include "platform/ui/TApplication.h"

namespace qel::ui {

// Reports text changes to OnChange along two paths, both starting at Qt's textChanged signal. A
// user's edit runs the handler inside the signal, under the guard. A change made by SetText(),
// which SetLines() also uses, is only noted there, and the handler runs after setPlainText() has
// returned.
TMemo::TMemo(QWidget* parent)
    : QPlainTextEdit(parent)
    , TControl(this)
{
    SetScrollBars(TScrollStyle::ssNone);
    SetWordWrap(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_fromCode) {
            m_changedByCode = true; // reported by SetText, outside Qt's signal
        } else {
            TApplication::guard(OnChange, this);
        }
    });
}

void TMemo::SetText(const QString& text)
{
    // setPlainText() would reset the cursor and the undo history even for equal text.
    if (text == toPlainText()) {
        return;
    }
    m_fromCode = true;
    m_changedByCode = false;
    setPlainText(text);
    // Cleared before OnChange runs, so a handler may call SetText() itself and user edits take the
    // guarded path again.
    m_fromCode = false;
    if (m_changedByCode && OnChange) {
        OnChange(this);
    }
}

QStringList TMemo::Lines() const
{
    // Empty text gives one empty line, not an empty list, and "a\n" gives two lines, "a" and "".
    return toPlainText().split('\n');
}

void TMemo::SetLines(const QStringList& lines)
{
    SetText(lines.join('\n'));
}

void TMemo::SetScrollBars(TScrollStyle style)
{
    m_scrollBars = style;
    const bool v = style == TScrollStyle::ssVertical || style == TScrollStyle::ssBoth;
    const bool h = style == TScrollStyle::ssHorizontal || style == TScrollStyle::ssBoth;
    setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetWordWrap(bool on)
{
    m_wordWrap = on;
    setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void registerTMemo(ControlRegistry& registry)
{
    registry.add<TMemo>("TMemo", [](const Placement& p) { return new TMemo(p.parentWidget); })
        .controlProperties()
        .texts("Lines", &TMemo::SetLines)
        .boolean("ReadOnly", &TMemo::SetReadOnly)
        .boolean("WordWrap", &TMemo::SetWordWrap)
        .choice<TScrollStyle>("ScrollBars", scrollStyleNames, &TMemo::SetScrollBars)
        .event("OnChange", &TMemo::OnChange);
}

} // namespace qel::ui
