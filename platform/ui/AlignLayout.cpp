// AlignLayout: docking of aligned children, in the class library's order.
#include "platform/ui/AlignLayout.h"

#include "platform/ui/AlignContainer.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace qel::ui {

namespace {

// Docks child widgets against a shared rectangle: each placed child cuts its strip off the area,
// and the next child sees only what is left. A widget's alignment is kept as a dynamic property on
// the widget itself; setting it also re-lays out the parent, if that is an AlignContainer. A
// nested container lays out its own children as soon as it has been placed, so one call works its
// way down the tree.
const char* const alignProperty = "qelAlign";
const char* const busyProperty = "qelAligning";

} // namespace

void AlignContainer::realign()
{
    AlignLayout::apply(m_self, alignArea());
}

TAlign AlignLayout::alignOf(const QWidget* widget)
{
    const QVariant v = widget->property(alignProperty);
    return v.isValid() ? static_cast<TAlign>(v.toInt()) : TAlign::alNone;
}

void AlignLayout::setAlignOf(QWidget* widget, TAlign align)
{
    widget->setProperty(alignProperty, static_cast<int>(align));
    realignParentOf(widget);
}

void AlignLayout::realignParentOf(QWidget* child)
{
    QWidget* parent = child->parentWidget();
    if (!parent) {
        return;
    }
    if (auto* container = dynamic_cast<AlignContainer*>(parent)) {
        container->realign();
    }
}

void AlignLayout::apply(QWidget* container, QRect area)
{
    // Moving a child may come back here through its own bounds setters.
    if (container->property(busyProperty).toBool() || container->window()->property(loadingProperty).toBool()) {
        return;
    }
    // The flag belongs to this one container, so nested containers still lay out during the pass.
    // A request for this container that arrives meanwhile is dropped, not queued.
    container->setProperty(busyProperty, true);
    std::vector<QWidget*> children;
    for (QObject* object : container->children()) {
        auto* w = qobject_cast<QWidget*>(object);
        // isHidden() rather than !isVisible(): children of a window that is not shown yet are not
        // visible but still need their places.
        if (w && !w->isWindow() && !w->isHidden() && alignOf(w) != TAlign::alNone) {
            children.push_back(w);
        }
    }
    auto pass = [&](TAlign align, auto key) {
        std::vector<QWidget*> group;
        for (QWidget* w : children) {
            if (alignOf(w) == align) {
                group.push_back(w);
            }
        }
        // Children with equal keys keep their order in children(), so repeated layouts do not swap
        // them.
        std::stable_sort(group.begin(), group.end(), [&](QWidget* a, QWidget* b) { return key(a) < key(b); });
        for (QWidget* w : group) {
            switch (align) {
            case TAlign::alTop:
                w->setGeometry(area.left(), area.top(), area.width(), w->height());
                // The height is read again after the move, so a size limit that Qt enforced
                // counts. With an area from 0 to 99 and a child 20 high, the top becomes 20 and 80
                // pixels remain.
                area.setTop(area.top() + w->height());
                break;
            case TAlign::alBottom:
                // QRect::bottom() is the last row inside the rectangle, hence the + 1. With a
                // bottom of 99 and a child 20 high, the child starts at 80 and the new bottom is
                // 79.
                w->setGeometry(area.left(), area.bottom() + 1 - w->height(), area.width(), w->height());
                area.setBottom(area.bottom() - w->height());
                break;
            case TAlign::alLeft:
                w->setGeometry(area.left(), area.top(), w->width(), area.height());
                area.setLeft(area.left() + w->width());
                break;
            case TAlign::alRight:
                w->setGeometry(area.right() + 1 - w->width(), area.top(), w->width(), area.height());
                area.setRight(area.right() - w->width());
                break;
            case TAlign::alClient:
                // The strips taken before may add up to more than the area, which leaves a
                // negative size here. Client children do not shrink the area, so several of them
                // would share the same rectangle.
                w->setGeometry(area.left(), area.top(), std::max(0, area.width()), std::max(0, area.height()));
                break;
            case TAlign::alNone:
                break;
            }
            // Qt delays resize events of hidden widgets; nested containers lay out now.
            if (auto* nested = dynamic_cast<AlignContainer*>(w)) {
                nested->realign();
            }
        }
    };
    pass(TAlign::alTop, [](QWidget* w) { return w->y(); });
    // Negated so that the lowest child comes first: bottom edges at 100 and 80 give the keys -100
    // and -80, and the one at 100 stays nearest the edge.
    pass(TAlign::alBottom, [](QWidget* w) { return -(w->y() + w->height()); });
    pass(TAlign::alLeft, [](QWidget* w) { return w->x(); });
    pass(TAlign::alRight, [](QWidget* w) { return -(w->x() + w->width()); });
    pass(TAlign::alClient, [](QWidget*) { return 0; });
    container->setProperty(busyProperty, false);
}

} // namespace qel::ui
