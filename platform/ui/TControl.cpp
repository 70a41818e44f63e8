// TControl: shared bounds and state of visual controls.
#include "platform/ui/TControl.h"

#include "platform/ui/AlignContainer.h"
#include "platform/ui/AlignLayout.h"
#include "platform/ui/ControlRegistry.h"
#include "platform/ui/LayoutValues.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace qel::ui {

// Gives visual controls one set of bounds, alignment and state calls by forwarding to the QWidget
// behind them. The single-bound setters all go through SetBounds(), which fills in the other three
// from the widget and then lets AlignLayout place aligned controls again. addControlProperties()
// ties the property names of a layout to these same setters.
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
    // Negative sizes are cut to 0, so SetWidth(Width() - 50) on a control 30 wide gives 0.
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
    // isVisible() would also be false while a parent is hidden; isHidden() tells the control's own
    // state.
    return !m_self->isHidden();
}

void TControl::SetVisible(bool visible)
{
    if (visible == Visible()) {
        return;
    }
    m_self->setVisible(visible);
    // Hiding or showing an aligned control changes the space left for its neighbours, so the
    // parent is laid out again.
    if (Align() != TAlign::alNone) {
        AlignLayout::realignParentOf(m_self);
    }
}

bool TControl::Enabled() const
{
    // setEnabled(false) sets this attribute on the widget itself, whereas isEnabled() is also
    // false under a disabled parent.
    return !m_self->testAttribute(Qt::WA_ForceDisabled);
}

void TControl::SetEnabled(bool enabled)
{
    m_self->setEnabled(enabled);
}

int TControl::TabOrder() const
{
    const QVariant v = m_self->property("qelTabOrder");
    // -1 means that no tab order was set.
    return v.isValid() ? v.toInt() : -1;
}

void TControl::SetTabOrder(int order)
{
    m_self->setProperty("qelTabOrder", order);
}

void addControlProperties(ControlKind& kind)
{
    KindBuilder<QWidget> control(kind);
    // A cross-cast between two unrelated bases. It gives null for a widget that is not also a
    // TControl, and the setters below use it unchecked, so add these properties only to kinds that
    // derive from both.
    const auto self = [](QWidget& w) { return dynamic_cast<TControl*>(&w); };
    control
        .choice<TAlign>("Align",
                        { "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient" },
                        [self](QWidget& w, TAlign align) { self(w)->SetAlign(align); })
        .boolean("Visible", [self](QWidget& w, bool on) { self(w)->SetVisible(on); })
        .boolean("Enabled", [self](QWidget& w, bool on) { self(w)->SetEnabled(on); })
        .integer("TabOrder", [self](QWidget& w, int order) { self(w)->SetTabOrder(order); })
        .boolean("TabStop", [](QWidget& w, bool on) { w.setProperty("qelTabStop", on); })
        .property("Color",
                  ValueType::Colour,
                  [](QWidget& w, const PropertyValue& v) {
                      const QColor colour = v.colour();
                      QPalette p = w.palette();
                      // Base is the background of entry fields and lists, Window that of plain
                      // widgets; setting both serves either sort.
                      p.setColor(QPalette::Base, colour);
                      p.setColor(QPalette::Window, colour);
                      w.setPalette(p);
                      w.setAutoFillBackground(true);
                  })
        .property("Font",
                  ValueType::Font,
                  [](QWidget& w, const PropertyValue& v) { LayoutValues::applyFont(w, v.json(), v.at()); })
        .text("Hint", &QWidget::setToolTip);
    // Registered by name only, with no setter to pass the value to.
    for (const char* accepted : { "ParentColor", "ParentFont", "ShowHint", "Ctl3D", "ParentCtl3D", "ParentShowHint" }) {
        control.boolean(accepted);
    }
}

} // namespace qel::ui
