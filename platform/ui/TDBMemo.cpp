// TDBMemo: read-only multi-line view of a field.
#include "platform/ui/TDBMemo.h"

#include "platform/data/TDataSource.h"
#include "platform/ui/BuiltInControls.h"
#include "platform/ui/ControlRegistry.h"

namespace qel::ui {

namespace data = qel::data;

// The memo holds no text of its own: a change signalled by m_link runs refresh(), which pulls the
// field's text through displayText() and shows it.
TDBMemo::TDBMemo(QWidget* parent)
    : QPlainTextEdit(parent)
    , TControl(this)
{
    setReadOnly(true);
    SetScrollBars(TScrollStyle::ssNone);
    m_link.onChange = [this] { refresh(); };
}

void TDBMemo::SetScrollBars(TScrollStyle style)
{
    m_scrollBars = style;
    // ssBoth satisfies both tests, while ssVertical gives v true and h false, so the horizontal
    // bar is forced off.
    const bool v = style == TScrollStyle::ssVertical || style == TScrollStyle::ssBoth;
    const bool h = style == TScrollStyle::ssHorizontal || style == TScrollStyle::ssBoth;
    setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TDBMemo::SetWordWrap(bool on)
{
    setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

QString TDBMemo::displayText(const QString& value)
{
    QString text = value;
    // CR LF pairs must go first: "a\r\nb" becomes "a\nb", whereas replacing lone CRs first would
    // leave a blank line, "a\n\nb".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void TDBMemo::refresh()
{
    setReadOnly(!m_link.canEdit());
    const QString value = displayText(m_link.text());
    // setPlainText() resets the cursor and the scroll position, so equal text is left alone. The
    // test relies on displayText(): toPlainText() returns line feeds, and a value still holding CR
    // LF would never match.
    if (value != toPlainText()) {
        setPlainText(value);
    }
}

void registerTDBMemo(ControlRegistry& registry)
{
    registry.add<TDBMemo>("TDBMemo", [](const Placement& p) { return new TDBMemo(p.parentWidget); })
        .controlProperties()
        .reference<data::TDataSource>("DataSource", "TDataSource", &TDBMemo::SetDataSource)
        .name("DataField", &TDBMemo::SetDataField)
        .boolean("ReadOnly") // every data-aware control here is read-only
        .boolean("WordWrap", &TDBMemo::SetWordWrap)
        .choice<TScrollStyle>("ScrollBars", scrollStyleNames, &TDBMemo::SetScrollBars);
}

} // namespace qel::ui
