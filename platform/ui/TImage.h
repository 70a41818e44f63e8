// TImage: shows a picture. AutoSize makes the control the picture's size; Stretch scales the
// picture to the control; Center centres an unscaled picture. A hidden image still holds its
// picture, so a program can take it for a button's glyph.
// Usage: image->SetPicture(QPixmap(":/forms/pictures/logo.png"));
#pragma once

#include "platform/ui/TControl.h"
#include "platform/ui/TNotifyEvent.h"

#include <QLabel>
#include <QPixmap>

namespace qel::ui {

class TImage : public QLabel, public TControl
{
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    const QPixmap& Picture() const { return m_picture; }
    void SetPicture(const QPixmap& picture);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool on);
    bool Center() const { return m_center; }
    void SetCenter(bool on);

    TNotifyEvent OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();

    QPixmap m_picture;
    bool m_autoSize = false;
    bool m_stretch = false;
    bool m_center = false;
};

} // namespace qel::ui
