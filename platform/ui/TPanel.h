// TPanel: a container with an optional caption and two bevels (outer and inner), each lowered,
// raised or none. Aligned children share the area inside the border and the bevels.
// Usage: panel->SetCaption(""); panel->SetBevelOuter(TBevelCut::bvLowered);
#pragma once

#include "platform/ui/AlignContainer.h"
#include "platform/ui/TControl.h"
#include "platform/ui/TNotifyEvent.h"

#include <QColor>
#include <QWidget>

namespace qel::ui {

enum class TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public QWidget, public TControl, public AlignContainer
{
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    TBevelCut BevelInner() const { return m_inner; }
    TBevelCut BevelOuter() const { return m_outer; }
    void SetBevelInner(TBevelCut cut);
    void SetBevelOuter(TBevelCut cut);
    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int width);
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int width);
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);
    QColor Color() const;
    void SetColor(const QColor& color);

    QRect alignArea() const override;

    TNotifyEvent OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_caption;
    TBevelCut m_inner = TBevelCut::bvNone;
    TBevelCut m_outer = TBevelCut::bvRaised;
    int m_bevelWidth = 1;
    int m_borderWidth = 0;
    Qt::Alignment m_alignment = Qt::AlignCenter;
};

} // namespace qel::ui
