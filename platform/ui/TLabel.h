// TLabel: a text label. An '&' in the caption marks the accelerator: Alt+letter puts the focus
// into FocusControl. AutoSize on makes the label as large as its text; off keeps its bounds.
// A label with its own Color paints its background (Transparent off).
// Usage: label->SetCaption("S&earch name:"); label->SetFocusControl(edit);
#pragma once

#include "platform/ui/TControl.h"
#include "platform/ui/TNotifyEvent.h"

#include <QColor>
#include <QLabel>
#include <QPointer>

namespace qel::ui {

class TLabel : public QLabel, public TControl
{
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    QWidget* FocusControl() const { return m_focusControl; }
    void SetFocusControl(QWidget* control);
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);
    QColor Color() const;
    void SetColor(const QColor& color);
    void SetWordWrap(bool on);
    void SetLayout(Qt::Alignment vertical);

    TNotifyEvent OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void fitText();

    QString m_caption;
    QPointer<QWidget> m_focusControl;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    Qt::Alignment m_layout = Qt::AlignTop;
    bool m_autoSize = true;
    bool m_transparent = true;
};

} // namespace qel::ui
