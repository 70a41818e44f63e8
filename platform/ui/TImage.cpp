// TImage: picture control.
#include "platform/ui/TImage.h"

#include "platform/ui/BuiltInControls.h"
#include "platform/ui/ControlRegistry.h"

#include "platform/ui/TApplication.h"

#include <QMouseEvent>

namespace qel::ui {

// Shows a pixmap in a QLabel and reports left clicks through OnClick. Each property setter stores
// its value and calls refresh(), which applies the picture and the flags to the label together.
// The registration offers the same setters to a layout.
TImage::TImage(QWidget* parent)
    : QLabel(parent)
    , TControl(this)
{
    refresh();
}

void TImage::SetPicture(const QPixmap& picture)
{
    m_picture = picture;
    refresh();
}

void TImage::SetAutoSize(bool on)
{
    m_autoSize = on;
    refresh();
}

void TImage::SetStretch(bool on)
{
    m_stretch = on;
    refresh();
}

void TImage::SetCenter(bool on)
{
    m_center = on;
    refresh();
}

void TImage::refresh()
{
    setPixmap(m_picture);
    setScaledContents(m_stretch);
    setAlignment(m_center ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    // A null picture has no size, so the control keeps its bounds instead of shrinking to nothing.
    if (m_autoSize && !m_picture.isNull()) {
        resize(m_picture.size());
    }
}

void TImage::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Qt sends the release to the widget that took the press, even outside its bounds, so dragging
    // away cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        TApplication::guard(OnClick, this);
    }
}

void registerTImage(ControlRegistry& registry)
{
    registry.add<TImage>("TImage", [](const Placement& p) { return new TImage(p.parentWidget); })
        .controlProperties()
        .picture("Picture", &TImage::SetPicture)
        .boolean("AutoSize", &TImage::SetAutoSize)
        .first("AutoSize")
        .boolean("Stretch", &TImage::SetStretch)
        .boolean("Center", &TImage::SetCenter)
        .boolean("Transparent")
        .event("OnClick", &TImage::OnClick);
}

} // namespace qel::ui
