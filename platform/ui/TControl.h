// TControl: the bounds, alignment, visibility and enabled state that every visual control of a
// layout shares, over the QWidget it is. Setting a bound changes only that bound; a control
// aligned in its parent then takes its place in the alignment again (so for a right-aligned
// control only the width takes effect).
// Usage: TControl* c = panel; c->SetWidth(c->Width() + 10);
#pragma once

#include "platform/ui/TAlign.h"

#include <string>

class QWidget;

namespace qel::ui {

class TControl
{
public:
    virtual ~TControl() = default;

    QWidget* widget() const { return m_self; }
    std::string Name() const;

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    void SetBounds(int left, int top, int width, int height);

    TAlign Align() const;
    void SetAlign(TAlign align);
    // The control's own flag (true even while its parent is hidden).
    bool Visible() const;
    void SetVisible(bool visible);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    // Position in the parent's tab order.
    int TabOrder() const;
    void SetTabOrder(int order);

protected:
    explicit TControl(QWidget* self)
        : m_self(self)
    {
    }

private:
    QWidget* m_self;
};

} // namespace qel::ui
