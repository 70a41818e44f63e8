// TBitBtn: a push button with an optional glyph. A glyph with NumGlyphs 2 holds two images side
// by side: the normal look and the disabled look. Default: Enter in its form presses it;
// Cancel: Esc presses it. A click sets the form's ModalResult to the button's (when not mrNone)
// and then runs OnClick. Kind bkOK gives the caption "OK", a check-mark glyph, Default and mrOk.
// Usage: btn->SetGlyph(QPixmap(":/forms/pictures/next.png"), 2); btn->OnClick = ...;
#pragma once

#include "platform/ui/TControl.h"
#include "platform/ui/TNotifyEvent.h"

#include <QPixmap>
#include <QPushButton>

namespace qel::ui {

enum class TBitBtnKind { bkCustom, bkOK, bkCancel, bkClose };

class TBitBtn : public QPushButton, public TControl
{
    Q_OBJECT
public:
    explicit TBitBtn(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    const QPixmap& Glyph() const { return m_glyph; }
    // The glyph and how many images it holds side by side (1 or 2).
    void SetGlyph(const QPixmap& glyph, int numGlyphs);
    void SetGlyph(const QPixmap& glyph) { SetGlyph(glyph, m_numGlyphs); }
    int NumGlyphs() const { return m_numGlyphs; }
    void SetNumGlyphs(int count);
    TBitBtnKind Kind() const { return m_kind; }
    void SetKind(TBitBtnKind kind);
    bool Default() const { return m_default; }
    void SetDefault(bool on);
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool on) { m_cancel = on; }
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int result) { m_modalResult = result; }
    // Presses the button as a click would (form's modal result, then OnClick).
    void Click();

    TNotifyEvent OnClick;

private:
    void applyGlyph();

    QPixmap m_glyph;
    int m_numGlyphs = 1;
    TBitBtnKind m_kind = TBitBtnKind::bkCustom;
    bool m_default = false;
    bool m_cancel = false;
    int m_modalResult = 0;
};

} // namespace qel::ui
