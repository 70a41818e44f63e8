// TBevel: a drawn 3-D frame or line (box, frame, top/bottom/left/right line), lowered or
// raised. It takes no mouse input and no focus.
// Usage: bevel->SetShape(TBevelShape::bsFrame); bevel->SetStyle(TBevelStyle::bsRaised);
#pragma once

#include "platform/ui/TControl.h"

#include <QWidget>

namespace qel::ui {

enum class TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum class TBevelStyle { bsLowered, bsRaised };

class TBevel : public QWidget, public TControl
{
    Q_OBJECT
public:
    explicit TBevel(QWidget* parent = nullptr);

    TBevelShape Shape() const { return m_shape; }
    void SetShape(TBevelShape shape);
    TBevelStyle Style() const { return m_style; }
    void SetStyle(TBevelStyle style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TBevelShape m_shape = TBevelShape::bsBox;
    TBevelStyle m_style = TBevelStyle::bsLowered;
};

} // namespace qel::ui
