// TBitBtn: glyph button with default/cancel roles and a modal result.
#include "platform/ui/TBitBtn.h"

#include "platform/ui/BuiltInControls.h"
#include "platform/ui/ControlRegistry.h"

#include "platform/ui/TApplication.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TModalResult.h"

#include <QIcon>
#include <QPainter>

namespace qel::ui {

namespace {

// The OK kind's glyph: a green check mark, normal and grey disabled look side by side.
QPixmap checkMarkGlyph()
{
    // Two 16 by 16 images side by side, the strip form that applyGlyph splits when the count is 2.
    QPixmap pixmap(32, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QPolygonF mark({ { 3, 8 }, { 6, 11 }, { 13, 4 } });
    p.setPen(QPen(QColor(0, 128, 0), 2.5));
    p.drawPolyline(mark);
    p.setPen(QPen(QColor(128, 128, 128), 2.5));
    // Shifted by one image width, the mark's x range 3 to 13 becomes 19 to 29, inside the right
    // half.
    p.drawPolyline(mark.translated(16, 0));
    return pixmap;
}

} // namespace

TBitBtn::TBitBtn(QWidget* parent)
    : QPushButton(parent)
    , TControl(this)
{
    // Qt makes push buttons in a dialog auto-default, so one could take over Enter by getting
    // focus; with this off, the default role comes from SetDefault.
    setAutoDefault(false);
    // Click runs inside guard, so an exception from a handler ends in the error box and does not
    // unwind into Qt's signal code.
    connect(this, &QPushButton::clicked, this, [this] { TApplication::guard([this] { Click(); }); });
}

void TBitBtn::SetGlyph(const QPixmap& glyph, int numGlyphs)
{
    m_glyph = glyph;
    m_numGlyphs = numGlyphs == 2 ? 2 : 1;
    applyGlyph();
}

void TBitBtn::SetNumGlyphs(int count)
{
    // Only a count of 2 splits the strip; other counts are stored as 1 and the picture is used
    // whole.
    m_numGlyphs = count == 2 ? 2 : 1;
    applyGlyph();
}

// Rebuilds the icon from the stored picture and count, so both setters call it after each change.
// A null picture removes the icon.
void TBitBtn::applyGlyph()
{
    if (m_glyph.isNull()) {
        setIcon(QIcon());
        return;
    }
    QIcon icon;
    // The width test keeps each half at least one pixel wide.
    if (m_numGlyphs == 2 && m_glyph.width() >= 2) {
        // A 32 by 16 strip gives w = 16: the normal look is cut at x 0 and the disabled look at x
        // 16. With an odd width the last column is left out.
        const int w = m_glyph.width() / 2;
        const QPixmap normal = m_glyph.copy(0, 0, w, m_glyph.height());
        icon.addPixmap(normal, QIcon::Normal);
        icon.addPixmap(normal, QIcon::Active);
        icon.addPixmap(m_glyph.copy(w, 0, w, m_glyph.height()), QIcon::Disabled);
        setIconSize(normal.size());
    } else {
        // With no disabled picture given, Qt derives a greyed one from this.
        icon.addPixmap(m_glyph, QIcon::Normal);
        setIconSize(m_glyph.size());
    }
    setIcon(icon);
}

// Applies the presets of a kind over the current values, so a caption or result set earlier is
// overwritten; set them after the kind to keep them. bkCustom changes nothing else and does not
// undo the presets of a former kind.
void TBitBtn::SetKind(TBitBtnKind kind)
{
    m_kind = kind;
    switch (kind) {
    case TBitBtnKind::bkOK:
        SetCaption(QStringLiteral("OK"));
        SetDefault(true);
        m_modalResult = mrOk;
        // A picture that is already set wins over the built-in check mark.
        if (m_glyph.isNull()) {
            SetGlyph(checkMarkGlyph(), 2);
        }
        break;
    case TBitBtnKind::bkCancel:
        SetCaption(QStringLiteral("Cancel"));
        m_cancel = true;
        m_modalResult = mrCancel;
        break;
    case TBitBtnKind::bkClose:
        // No modal result is set here; Click closes the form itself for this kind.
        SetCaption(QStringLiteral("&Close"));
        break;
    case TBitBtnKind::bkCustom:
        break;
    }
}

void TBitBtn::SetDefault(bool on)
{
    m_default = on;
    setDefault(on);
}

void TBitBtn::Click()
{
    if (m_modalResult != mrNone) {
        // A button whose top-level window is not a TForm skips this step and still runs its
        // handler.
        if (auto* form = dynamic_cast<TForm*>(window())) {
            form->SetModalResult(m_modalResult);
        }
    }
    // Runs after the form has its modal result, so the handler sees that result in place and can
    // set another.
    if (OnClick) {
        OnClick(this);
    }
    // Closing comes last, so the handler runs before the form is asked to close. If the handler
    // throws, this step is not reached.
    if (m_kind == TBitBtnKind::bkClose) {
        if (auto* form = dynamic_cast<TForm*>(window())) {
            form->Close();
        }
    }
}

namespace {

// The keys TButton and TBitBtn share.
KindBuilder<TBitBtn> buttonKind(ControlRegistry& registry, const char* name)
{
    // The order counts wherever a name is turned into its index, as LayoutValues::choice does:
    // mrNone is 0, mrOk 1, mrCancel 2.
    const std::vector<const char*> modalResults
        = { "mrNone", "mrOk", "mrCancel", "mrAbort", "mrRetry", "mrIgnore", "mrYes", "mrNo", "mrAll" };
    return registry.add<TBitBtn>(name, [](const Placement& p) { return new TBitBtn(p.parentWidget); })
        .controlProperties()
        .text("Caption", &TBitBtn::SetCaption)
        .boolean("Default", &TBitBtn::SetDefault)
        .boolean("Cancel", &TBitBtn::SetCancel)
        .choice<int>("ModalResult", modalResults, &TBitBtn::SetModalResult)
        .event("OnClick", &TBitBtn::OnClick);
}

} // namespace

void registerTBitBtn(ControlRegistry& registry)
{
    // Both names create a TBitBtn; a TButton just lacks the glyph, kind and placement keys added
    // below.
    buttonKind(registry, "TButton");
    buttonKind(registry, "TBitBtn")
        .picture("Glyph", [](TBitBtn& b, const QPixmap& glyph) { b.SetGlyph(glyph); })
        .property("NumGlyphs",
                  ValueType::Integer,
                  [](TBitBtn& b, const PropertyValue& v) {
                      const int n = v.integer();
                      if (n < 1 || n > 4) {
                          v.fail("NumGlyphs must be 1 to 4");
                      }
                      b.SetNumGlyphs(n);
                  })
        // The kind's own caption and result apply unless the layout sets them as well.
        .choice<TBitBtnKind>("Kind", { "bkCustom", "bkOK", "bkCancel", "bkClose" }, &TBitBtn::SetKind)
        .first("Kind")
        .property("Layout",
                  ValueType::Choice,
                  [](TBitBtn& b, const PropertyValue& v) {
                      const int c = v.choice({ "blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom" });
                      // Index 1 is blGlyphRight: a right-to-left layout direction makes the button
                      // draw its icon to the right of the text.
                      b.setLayoutDirection(c == 1 ? Qt::RightToLeft : Qt::LeftToRight);
                  })
        .integer("Spacing")
        .integer("Margin");
}

} // namespace qel::ui
