// AlignContainer: a widget whose children may be aligned (the form's client area, panels,
// group boxes, notebook pages). It names the rectangle that aligned children share and lays
// them out again when asked.
// Usage: class TPanel : public QFrame, public TControl, public AlignContainer { ... };
#pragma once

#include <QRect>

class QWidget;

namespace qel::ui {

class AlignContainer
{
public:
    virtual ~AlignContainer() = default;
    // The area inside the container that aligned children fill, in its own coordinates.
    virtual QRect alignArea() const = 0;
    // Places the aligned children (AlignLayout::apply on this container); containers that lay
    // out children of their own (notebook pages) do that too. Runs at once, also while hidden.
    virtual void realign();

protected:
    explicit AlignContainer(QWidget* self)
        : m_self(self)
    {
    }

private:
    QWidget* m_self;
};

} // namespace qel::ui
