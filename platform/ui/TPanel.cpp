// TPanel: container with caption and bevels.
#include "platform/ui/TPanel.h"

#include "platform/ui/BuiltInControls.h"
#include "platform/ui/ControlRegistry.h"

#include "platform/ui/BevelPainter.h"
#include "platform/ui/TApplication.h"

#include <QMouseEvent>
#include <QPainter>

namespace qel::ui {

// Paints a container with a caption and up to two bevels, and gives its aligned children the space
// inside them. alignArea() and paintEvent() compute the inset separately from the same fields and
// must agree, or children would cover the frame. Setters that change the inset therefore call
// realign() as well as update(), while caption and text alignment need only a repaint. A resize
// realigns too.
TPanel::TPanel(QWidget* parent)
    : QWidget(parent)
    , TControl(this)
    , AlignContainer(this)
{
}

void TPanel::SetCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void TPanel::SetBevelInner(TBevelCut cut)
{
    m_inner = cut;
    realign();
    update();
}

void TPanel::SetBevelOuter(TBevelCut cut)
{
    m_outer = cut;
    realign();
    update();
}

void TPanel::SetBevelWidth(int width)
{
    // Kept within 1 to 50, so 0 becomes 1; a bevel is switched off with bvNone, not by its width.
    m_bevelWidth = qBound(1, width, 50);
    realign();
    update();
}

void TPanel::SetBorderWidth(int width)
{
    // Zero is allowed here, since the border has no other way to be switched off.
    m_borderWidth = qBound(0, width, 50);
    realign();
    update();
}

void TPanel::SetAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QColor TPanel::Color() const
{
    return palette().color(QPalette::Window);
}

void TPanel::SetColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    // Without this, Qt would not fill a child widget with its Window colour and the new colour
    // would stay unseen.
    setAutoFillBackground(true);
}

QRect TPanel::alignArea() const
{
    int inset = m_borderWidth;
    // Only a bevel that is drawn takes up space. Border 4 and bevel width 2 with both bevels give
    // 4 + 2 + 2 = 8, so a 100 by 50 panel leaves 84 by 34.
    inset += m_outer != TBevelCut::bvNone ? m_bevelWidth : 0;
    inset += m_inner != TBevelCut::bvNone ? m_bevelWidth : 0;
    return rect().adjusted(inset, inset, -inset, -inset);
}

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect r = rect();
    if (m_outer != TBevelCut::bvNone) {
        // The returned rectangle feeds the next step, so the order runs from outside to inside:
        // outer bevel, border, inner bevel, caption.
        r = BevelPainter::frame(painter, r, m_outer == TBevelCut::bvRaised, m_bevelWidth, palette());
    }
    r.adjust(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
    if (m_inner != TBevelCut::bvNone) {
        r = BevelPainter::frame(painter, r, m_inner == TBevelCut::bvRaised, m_bevelWidth, palette());
    }
    if (!m_caption.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        // The alignment supplies the horizontal part and the vertical centre is added here. The
        // mnemonic flag only underlines the letter after '&'; no shortcut is registered.
        painter.drawText(r, static_cast<int>(m_alignment | Qt::AlignVCenter) | Qt::TextShowMnemonic, m_caption);
    }
}

void TPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    realign();
}

void TPanel::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        TApplication::guard(OnClick, this);
    }
}

namespace {

// Listed in the order of TBevelCut, so "bvLowered" at position 1 matches the enum value 1. Keep
// the two in step.
const std::vector<const char*> bevelCutNames = { "bvNone", "bvLowered", "bvRaised" };

} // namespace

void registerTPanel(ControlRegistry& registry)
{
    registry.add<TPanel>("TPanel", [](const Placement& p) { return new TPanel(p.parentWidget); })
        .controlProperties()
        .holdsComponents()
        .property("Color", ValueType::Colour, [](TPanel& panel, const PropertyValue& v) { panel.SetColor(v.colour()); })
        .text("Caption", &TPanel::SetCaption)
        .choice<TBevelCut>("BevelInner", bevelCutNames, &TPanel::SetBevelInner)
        .choice<TBevelCut>("BevelOuter", bevelCutNames, &TPanel::SetBevelOuter)
        .integer("BevelWidth", &TPanel::SetBevelWidth)
        .integer("BorderWidth", &TPanel::SetBorderWidth)
        .alignment("Alignment", &TPanel::SetAlignment)
        .event("OnClick", &TPanel::OnClick);
}

} // namespace qel::ui
