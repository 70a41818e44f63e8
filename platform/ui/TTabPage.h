// TTabPage: one page of a TTabbedNotebook: a container whose caption is the tab's text.
// Usage: notebook->Page(1)->Caption();
#pragma once

#include "platform/ui/AlignContainer.h"

#include <QWidget>

namespace qel::ui {

class TTabPage : public QWidget, public AlignContainer
{
    Q_OBJECT
public:
    explicit TTabPage(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);

    QRect alignArea() const override { return rect(); }

signals:
    void captionChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_caption;
};

} // namespace qel::ui
