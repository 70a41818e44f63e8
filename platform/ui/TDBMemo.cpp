// TDBMemo: read-only multi-line view of a field.
#include "platform/ui/TDBMemo.h"

namespace qel::ui {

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
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void TDBMemo::refresh()
{
    setReadOnly(!m_link.canEdit());
    const QString value = displayText(m_link.text());
    if (value != toPlainText()) {
        setPlainText(value);
    }
}

} // namespace qel::ui
