// AlignLayout: places the aligned children of a container: first the top-aligned ones from the
// top down, then bottom, left, right, and last the client-aligned one in what remains; within
// one kind in the order of their position (the one nearest its edge first). Hidden children take
// no room. Children with alNone keep their bounds.
// Usage: AlignLayout::apply(panel, panel->alignArea());
#pragma once

#include "platform/ui/TAlign.h"

#include <QRect>

class QWidget;

namespace qel::ui {

class AlignLayout
{
public:
    static void apply(QWidget* container, QRect area);
    // Re-lays out the container of child when it is an AlignContainer.
    static void realignParentOf(QWidget* child);
    static TAlign alignOf(const QWidget* widget);
    static void setAlignOf(QWidget* widget, TAlign align);
    // Set on a window while its layout loads: no alignment runs until it is cleared.
    static constexpr const char* loadingProperty = "qelLoading";
};

} // namespace qel::ui
