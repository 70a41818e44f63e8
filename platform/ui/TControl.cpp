// TControl: shared bounds and state of visual controls.
#include "platform/ui/TControl.h"

#include "platform/ui/AlignContainer.h"
#include "platform/ui/AlignLayout.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace qel::ui {

std::string TControl::Name() const
{
    return m_self->objectName().toStdString();
}

int TControl::Left() const
{
    return m_self->x();
}

int TControl::Top() const
{
    return m_self->y();
}

int TControl::Width() const
{
    return m_self->width();
}

int TControl::Height() const
{
    return m_self->height();
}

void TControl::SetLeft(int left)
{
    SetBounds(left, Top(), Width(), Height());
}

void TControl::SetTop(int top)
{
    SetBounds(Left(), top, Width(), Height());
}

void TControl::SetWidth(int width)
{
    SetBounds(Left(), Top(), width, Height());
}

void TControl::SetHeight(int height)
{
    SetBounds(Left(), Top(), Width(), height);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    m_self->setGeometry(left, top, std::max(0, width), std::max(0, height));
    if (Align() != TAlign::alNone) {
        AlignLayout::realignParentOf(m_self);
    }
    // Qt delays resize events of hidden widgets; a container lays out its children now.
    if (auto* container = dynamic_cast<AlignContainer*>(m_self)) {
        container->realign();
    }
}

TAlign TControl::Align() const
{
    return AlignLayout::alignOf(m_self);
}

void TControl::SetAlign(TAlign align)
{
    AlignLayout::setAlignOf(m_self, align);
}

bool TControl::Visible() const
{
    return !m_self->isHidden();
}

void TControl::SetVisible(bool visible)
{
    if (visible == Visible()) {
        return;
    }
    m_self->setVisible(visible);
    if (Align() != TAlign::alNone) {
        AlignLayout::realignParentOf(m_self);
    }
}

bool TControl::Enabled() const
{
    return !m_self->testAttribute(Qt::WA_ForceDisabled);
}

void TControl::SetEnabled(bool enabled)
{
    m_self->setEnabled(enabled);
}

int TControl::TabOrder() const
{
    const QVariant v = m_self->property("qelTabOrder");
    return v.isValid() ? v.toInt() : -1;
}

void TControl::SetTabOrder(int order)
{
    m_self->setProperty("qelTabOrder", order);
}

} // namespace qel::ui
