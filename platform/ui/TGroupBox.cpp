// TGroupBox: framed container.
#include "platform/ui/TGroupBox.h"

#include "platform/ui/BuiltInControls.h"
#include "platform/ui/ControlRegistry.h"

#include <QFontMetrics>

namespace qel::ui {

// Gives a QGroupBox an area for aligned children and registers it as a layout control that can
// hold components; each resize calls realign() so that the children follow the new size.
TGroupBox::TGroupBox(QWidget* parent)
    : QGroupBox(parent)
    , TControl(this)
    , AlignContainer(this)
{
}

QRect TGroupBox::alignArea() const
{
    // Inside the frame and below the caption line.
    const int top = QFontMetrics(font()).height();
    // At a font height of 16, a 100 by 80 box leaves 96 by 60, starting at (2, 18).
    return rect().adjusted(2, top + 2, -2, -2);
}

void TGroupBox::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    realign();
}

void registerTGroupBox(ControlRegistry& registry)
{
    registry.add<TGroupBox>("TGroupBox", [](const Placement& p) { return new TGroupBox(p.parentWidget); })
        .controlProperties()
        .holdsComponents()
        .text("Caption", &TGroupBox::SetCaption);
}

} // namespace qel::ui
