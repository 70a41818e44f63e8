// TBevel: drawn frames and lines.
#include "platform/ui/TBevel.h"

#include "platform/ui/BuiltInControls.h"
#include "platform/ui/ControlRegistry.h"

#include "platform/ui/BevelPainter.h"

#include <QPainter>

namespace qel::ui {

// Draws a static 3-D frame or line and registers the control with its layout keys. The setters
// store the shape or style and call update, which only schedules a repaint, so several changes in
// a row can share one. paintEvent then picks the BevelPainter call from the two stored values and
// the widget's current rectangle and palette.
TBevel::TBevel(QWidget* parent)
    : QWidget(parent)
    , TControl(this)
{
    // Clicks go through to whatever lies beneath, so a frame laid over other controls does not
    // block them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void TBevel::SetShape(TBevelShape shape)
{
    m_shape = shape;
    update();
}

void TBevel::SetStyle(TBevelStyle style)
{
    m_style = style;
    update();
}

void TBevel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool raised = m_style == TBevelStyle::bsRaised;
    const QRect r = rect();
    switch (m_shape) {
    case TBevelShape::bsBox:
        BevelPainter::frame(painter, r, raised, 1, palette());
        break;
    case TBevelShape::bsFrame: {
        // Two nested edges of opposite cut give the etched look.
        const QRect inner = BevelPainter::frame(painter, r, !raised, 1, palette());
        // Draws inside the rectangle returned by the first call, so the order matters. For
        // bsLowered the outer edge is raised and this one lowered.
        BevelPainter::frame(painter, inner, raised, 1, palette());
        break;
    }
    case TBevelShape::bsTopLine:
        BevelPainter::line(painter, r.topLeft(), r.topRight(), raised, true, palette());
        break;
    case TBevelShape::bsBottomLine:
        // QRect::bottom is top + height - 1, so at height 10 the line is placed at y 8, leaving
        // one row below it inside the widget.
        BevelPainter::line(
            painter, r.bottomLeft() - QPoint(0, 1), r.bottomRight() - QPoint(0, 1), raised, true, palette());
        break;
    case TBevelShape::bsLeftLine:
        BevelPainter::line(painter, r.topLeft(), r.bottomLeft(), raised, false, palette());
        break;
    case TBevelShape::bsRightLine:
        // The same shift sideways: at width 20 the line is placed at x 18.
        BevelPainter::line(
            painter, r.topRight() - QPoint(1, 0), r.bottomRight() - QPoint(1, 0), raised, false, palette());
        break;
    case TBevelShape::bsSpacer:
        break;
    }
}

void registerTBevel(ControlRegistry& registry)
{
    // Both name lists follow the order of their enums' values; keep them in step when adding a
    // shape or style.
    registry.add<TBevel>("TBevel", [](const Placement& p) { return new TBevel(p.parentWidget); })
        .controlProperties()
        .choice<TBevelShape>(
            "Shape",
            { "bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer" },
            &TBevel::SetShape)
        .choice<TBevelStyle>("Style", { "bsLowered", "bsRaised" }, &TBevel::SetStyle);
}

} // namespace qel::ui
