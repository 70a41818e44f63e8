// TTabPage: a notebook page.
#include "platform/ui/TTabPage.h"

namespace qel::ui {

TTabPage::TTabPage(QWidget* parent)
    : QWidget(parent)
    , AlignContainer(this)
{
}

void TTabPage::SetCaption(const QString& caption)
{
    m_caption = caption;
    emit captionChanged();
}

void TTabPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    realign();
}

} // namespace qel::ui
