// TTabPage: a notebook page.
#include "platform/ui/TTabPage.h"

#include "platform/ui/BuiltInControls.h"
#include "platform/ui/ControlRegistry.h"
#include "platform/ui/TTabbedNotebook.h"

namespace qel::ui {

// Provides a notebook page that realigns its contents when it is resized and announces caption
// changes by a signal, from which the owning notebook retitles the tab. The registration lets a
// layout build such a page and hands it to its notebook at creation.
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

void registerTTabPage(ControlRegistry& registry)
{
    registry
        .add<TTabPage>("TTabPage",
                       [](const Placement& p) {
                           auto* notebook = dynamic_cast<TTabbedNotebook*>(p.parent);
                           if (!notebook) {
                               throw std::logic_error("a TTabPage is made only inside a TTabbedNotebook");
                           }
                           auto* page = new TTabPage(notebook);
                           // The page joins the notebook before it has a caption, so its tab
                           // starts blank and takes its text through captionChanged once Caption
                           // is applied.
                           notebook->adoptPage(page);
                           return page;
                       })
        .standsOnlyIn(TTabbedNotebook::pageRole, "a TTabPage belongs inside a TTabbedNotebook")
        .holdsComponents()
        .nameOptional()
        .text("Caption", &TTabPage::SetCaption);
}

} // namespace qel::ui
