// TMemo: a multi-line edit with optional scroll bars and word wrap. OnChange runs on every real
// change of the text; from SetText directly (its exception reaches the caller), from the user
// under the application's guard.
// Usage: memo->SetLines({"first", "second"}); memo->SetScrollBars(TScrollStyle::ssVertical);
#pragma once

#include "platform/ui/TControl.h"
#include "platform/ui/TNotifyEvent.h"

#include <QPlainTextEdit>
#include <QStringList>

#include <vector>

namespace qel::ui {

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
// The layout names of TScrollStyle, in its order.
inline const std::vector<const char*> scrollStyleNames = { "ssNone", "ssHorizontal", "ssVertical", "ssBoth" };

class TMemo : public QPlainTextEdit, public TControl
{
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);

    QString Text() const { return toPlainText(); }
    void SetText(const QString& text);
    QStringList Lines() const;
    void SetLines(const QStringList& lines);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool on) { setReadOnly(on); }
    TScrollStyle ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(TScrollStyle style);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool on);

    TNotifyEvent OnChange;

private:
    TScrollStyle m_scrollBars = TScrollStyle::ssNone;
    bool m_wordWrap = true;
    bool m_fromCode = false;
    bool m_changedByCode = false;
};

} // namespace qel::ui
