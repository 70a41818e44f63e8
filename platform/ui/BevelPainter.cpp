// BevelPainter: 3-D edges for panels and bevels.
#include "platform/ui/BevelPainter.h"

#include <QPainter>
#include <QPalette>

namespace qel::ui {

// Draws 3-D edges from one-pixel lines in white and the palette's Dark colour, with raised
// deciding which side gets which. A frame is a series of rings, each one pixel further in, and the
// rectangle left over goes back to the caller: 100 x 50 with width 2 returns 96 x 46. Drawing
// stops early once either side is down to one pixel, so a large width cannot turn the rectangle
// inside out.
QRect BevelPainter::frame(QPainter& painter, QRect rect, bool raised, int width, const QPalette& palette)
{
    const QColor light = Qt::white;
    const QColor dark = palette.color(QPalette::Dark);
    const QColor topLeft = raised ? light : dark;
    const QColor bottomRight = raised ? dark : light;
    for (int i = 0; i < width && rect.width() > 1 && rect.height() > 1; ++i) {
        painter.setPen(topLeft);
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        painter.drawLine(rect.topRight(), rect.bottomRight());
        rect.adjust(1, 1, -1, -1);
    }
    return rect;
}

void BevelPainter::line(QPainter& painter,
                        QPoint from,
                        QPoint to,
                        bool raised,
                        bool horizontal,
                        const QPalette& palette)
{
    const QColor light = Qt::white;
    const QColor dark = palette.color(QPalette::Dark);
    // The second line lies one pixel below a horizontal line or one pixel to the right of a
    // vertical one.
    const QPoint step = horizontal ? QPoint(0, 1) : QPoint(1, 0);
    painter.setPen(raised ? light : dark);
    painter.drawLine(from, to);
    painter.setPen(raised ? dark : light);
    painter.drawLine(from + step, to + step);
}

} // namespace qel::ui
