// TGroupBox: a framed container with a caption in its top edge.
// Usage: box->SetCaption("Brand");
#pragma once

#include "platform/ui/AlignContainer.h"
#include "platform/ui/TControl.h"

#include <QGroupBox>

namespace qel::ui {

class TGroupBox : public QGroupBox, public TControl, public AlignContainer
{
    Q_OBJECT
public:
    explicit TGroupBox(QWidget* parent = nullptr);

    QString Caption() const { return title(); }
    void SetCaption(const QString& caption) { setTitle(caption); }

    QRect alignArea() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace qel::ui
