// TLabel: caption, accelerator to its focus control, alignment, automatic size.
#include "platform/ui/TLabel.h"

#include "platform/ui/BuiltInControls.h"
#include "platform/ui/ControlRegistry.h"

#include "platform/ui/TApplication.h"

#include <QMouseEvent>

namespace qel::ui {

namespace {

// The caption without its accelerator marks, as shown when no control takes the accelerator.
QString withoutMnemonic(const QString& caption)
{
    QString shown;
    // An '&' is dropped and the character after it is copied unseen: "S&earch" gives "Search" and
    // "A && B" gives "A & B". An '&' at the very end marks nothing and stays.
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == '&' && i + 1 < caption.size()) {
            ++i;
        }
        shown += caption.at(i);
    }
    return shown;
}

} // namespace

TLabel::TLabel(QWidget* parent)
    : QLabel(parent)
    , TControl(this)
{
    // With QLabel's default format, a caption that looks like HTML would be shown as rich text.
    setTextFormat(Qt::PlainText);
    QLabel::setAlignment(m_alignment | m_layout);
}

// Rebuilds the shown text from m_caption, which keeps its '&' marks, so a focus control set after
// the caption still gets its accelerator.
void TLabel::refresh()
{
    // QLabel turns '&' into an underlined accelerator only when it has a buddy.
    setText(m_focusControl ? m_caption : withoutMnemonic(m_caption));
    QLabel::setAlignment(m_alignment | m_layout);
    fitText();
}

// The size hint depends on text, font and word wrap, so a change to one of them must end here.
// With AutoSize off the bounds stay as they are.
void TLabel::fitText()
{
    if (m_autoSize) {
        resize(sizeHint());
    }
}

void TLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // A new font changes the text's size without passing through a setter. The base class handles
    // the event first, so the hint is measured with the new font.
    if (event->type() == QEvent::FontChange) {
        fitText();
    }
}

void TLabel::SetCaption(const QString& caption)
{
    m_caption = caption;
    refresh();
}

void TLabel::SetFocusControl(QWidget* control)
{
    m_focusControl = control;
    // Null removes the buddy, and refresh() then shows the caption without its marks.
    setBuddy(control);
    refresh();
}

void TLabel::SetAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    // Qt keeps both directions in one value, so setting the horizontal part alone would lose the
    // vertical one.
    QLabel::setAlignment(m_alignment | m_layout);
}

void TLabel::SetAutoSize(bool on)
{
    m_autoSize = on;
    fitText();
}

void TLabel::SetTransparent(bool on)
{
    m_transparent = on;
    setAutoFillBackground(!on);
}

QColor TLabel::Color() const
{
    return palette().color(QPalette::Window);
}

void TLabel::SetColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    // The Window colour is visible only when the background is filled, and a label starts out
    // transparent.
    SetTransparent(false);
}

void TLabel::SetWordWrap(bool on)
{
    setWordWrap(on);
    refresh();
}

void TLabel::SetLayout(Qt::Alignment vertical)
{
    m_layout = vertical;
    QLabel::setAlignment(m_alignment | m_layout);
}

void TLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        TApplication::guard(OnClick, this);
    }
}

void registerTLabel(ControlRegistry& registry)
{
    registry.add<TLabel>("TLabel", [](const Placement& p) { return new TLabel(p.parentWidget); })
        .controlProperties()
        .property("Color", ValueType::Colour, [](TLabel& label, const PropertyValue& v) { label.SetColor(v.colour()); })
        .text("Caption", &TLabel::SetCaption)
        .property("FocusControl",
                  ValueType::Reference,
                  [](TLabel& label, const PropertyValue& v) {
                      const std::string target = v.name();
                      const std::string at = v.at();
                      LayoutContext& layout = v.layout();
                      // The lookup is deferred, so the label can name a control that is made after
                      // it. Target and position are captured by value because the lambda outlives
                      // this call; label and layout are captured by reference and must still exist
                      // when it runs.
                      layout.defer(at, [&label, &layout, target, at] {
                          label.SetFocusControl(layout.lookupControl(target, at));
                      });
                  })
        .alignment("Alignment", &TLabel::SetAlignment)
        .boolean("AutoSize", &TLabel::SetAutoSize)
        .first("AutoSize") // the caption's size follows it
        .boolean("Transparent", &TLabel::SetTransparent)
        .boolean("WordWrap", &TLabel::SetWordWrap)
        .property("Layout",
                  ValueType::Choice,
                  [](TLabel& label, const PropertyValue& v) {
                      const int c = v.choice({ "tlTop", "tlCenter", "tlBottom" });
                      // The choice is a position in the list above: 0 is top, 1 is centre, 2 is
                      // bottom. Reordering the names means changing this line too.
                      label.SetLayout(c == 0 ? Qt::AlignTop : c == 1 ? Qt::AlignVCenter : Qt::AlignBottom);
                  })
        .event("OnClick", &TLabel::OnClick);
}

} // namespace qel::ui
