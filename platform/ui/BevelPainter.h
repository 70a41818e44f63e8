// BevelPainter: draws the class library's 3-D edges: a lowered or raised frame of a given
// width (shadow at the top left for lowered, light for raised).
// Usage: BevelPainter::frame(painter, rect, true /*raised*/, 1);
#pragma once

#include <QRect>

class QPainter;
class QPalette;

namespace qel::ui {

class BevelPainter
{
public:
    // Draws the frame inside rect and returns the rect inside it.
    static QRect frame(QPainter& painter, QRect rect, bool raised, int width, const QPalette& palette);
    static void line(QPainter& painter, QPoint from, QPoint to, bool raised, bool horizontal, const QPalette& palette);
};

} // namespace qel::ui
