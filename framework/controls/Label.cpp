/*
 * Implements the label. Setters that change the text's measured size call AdjustBounds, which
 * resizes the label to its text only while AutoSize is on; alignment and layout setters only
 * repaint. TextFlags turns alignment, wrapping, prefix handling and reading order into the
 * DrawText flags shared by measuring and painting. WndProc re-measures on text or font changes,
 * and moves the focus to FocusControl when its accelerator key is pressed.
 */
#include "framework/controls/Label.h"

#include "framework/controls/ControlProperties.h"
#include "framework/controls/WinControl.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Colors.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/ScreenDC.h"
#include "framework/graphics/TextFallback.h"
#include "framework/menus/ShortCut.h"

IMPLEMENT_CLASS(TCustomLabel)
IMPLEMENT_CLASS_WITH_PROPERTIES(TLabel) {
  PublishCaption(p);
  PublishColor(p);
  PublishFont(p);
  p.Boolean(u"AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize);
  p.Boolean(u"Transparent", &TLabel::Transparent, &TLabel::SetTransparent);
  p.Enum<TAlignment>(u"Alignment", &TLabel::Alignment, &TLabel::SetAlignment);
  p.Enum<TTextLayout>(u"Layout", &TLabel::Layout, &TLabel::SetLayout);
  p.Boolean(u"WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap);
  p.Boolean(u"ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar);
}

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
  // Opaque by default; Transparent reads this same style bit, so there is no separate field.
  SetControlStyle(ControlStyle() | csOpaque);
  SetBounds(0, 0, 65, 17);
}

void TCustomLabel::SetFocusControl(TWinControl* c) { focusControl_ = c; }

void TCustomLabel::SetAutoSize(bool v) {
  if (v == autoSize_) return;
  autoSize_ = v;
  AdjustBounds();
}

void TCustomLabel::SetTransparent(bool v) {
  if (v == Transparent()) return;
  SetControlStyle(v ? ControlStyle() & ~csOpaque : ControlStyle() | csOpaque);
  Invalidate();
}

void TCustomLabel::SetAlignment(TAlignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout l) {
  if (l == layout_) return;
  layout_ = l;
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool v) {
  if (v == wordWrap_) return;
  wordWrap_ = v;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool v) {
  if (v == showAccelChar_) return;
  showAccelChar_ = v;
  AdjustBounds();
  Invalidate();
}

UINT TCustomLabel::TextFlags() const {
  // Indexed by the TAlignment value, so its enumerators must stay in this order.
  static const UINT align[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  UINT flags = align[static_cast<int>(alignment_)] | DT_EXPANDTABS;
  // Without wrapping the text is drawn on a single line.
  flags |= wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE;
  if (!showAccelChar_) flags |= DT_NOPREFIX;
  if (UseRightToLeftReading()) flags |= DT_RTLREADING;
  return flags;
}

void TCustomLabel::AdjustBounds() {
  // With AutoSize off the bounds are never touched.
  if (!autoSize_) return;
  TScreenDC dc(Font()->Handle());
  std::u16string text = GetLabelText();
  // An empty text, or a lone "&" that prefix handling draws as nothing, is measured as one space.
  // The label then keeps a line's height instead of shrinking to nothing.
  if (text.empty() || (showAccelChar_ && text == u"&")) text = u" ";
  // When wrapping, the current width is the measuring width, so only the height follows the text.
  // Otherwise a zero right edge lets DT_CALCRECT report the single line's width.
  RECT r{0, 0, wordWrap_ ? Width() : 0, 0};
  FallbackDrawText(dc.Get(), text, r, TextFlags() | DT_CALCRECT);
  int left = Left();
  // A right-justified label keeps its right edge; e.g. left 100, width 80 and a 50-wide text give
  // left 130.
  if (alignment_ == TAlignment::taRightJustify) left += Width() - r.right;
  SetBounds(left, Top(), r.right, r.bottom);
}

void TCustomLabel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  if (!Transparent()) {
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(TBrushStyle::bsSolid);
    c->FillRect(r);
  }
  c->Brush()->SetStyle(TBrushStyle::bsClear);
  c->Font()->Assign(Font());
  std::u16string text = GetLabelText();
  UINT flags = TextFlags();
  // For center or bottom, the text height is measured first and the top is moved down. E.g. a
  // client 40 high and a text 16 high give offset 24, so center adds 12 and bottom adds 24.
  if (layout_ != TTextLayout::tlTop) {
    TRect measure = r;
    c->DrawText(text, measure, flags | DT_CALCRECT);
    int offset = r.Height() - measure.Height();
    r.Top += layout_ == TTextLayout::tlCenter ? offset / 2 : offset;
  }
  if (!Enabled()) {
    // Etched look of disabled text: highlight one pixel down-right, then shadow.
    TRect shifted = r.Offset(1, 1);
    c->Font()->SetColor(clBtnHighlight);
    c->DrawText(text, shifted, flags);
    // The shadow colour stays set for the final draw below, which puts the text at the unshifted
    // rectangle.
    c->Font()->SetColor(clBtnShadow);
  }
  c->DrawText(text, r, flags);
}

void TCustomLabel::WndProc(TMessage& m) {
  switch (m.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      // Both messages change the text's size, so the label is re-measured before repainting.
      AdjustBounds();
      Invalidate();
      return;
    case CM_DIALOGCHAR:
      // Needs a focus control, shown prefixes, an enabled label, a key that matches the Caption's
      // accelerator (not GetLabelText), and a target that can focus. Result 1 marks the key
      // handled; in either case the inherited handler is not called.
      if (TWinControl* target = FocusControl();
          target != nullptr && showAccelChar_ && Enabled() && IsAccel(static_cast<char16_t>(m.WParam), Caption()) &&
          target->CanFocus()) {
        target->SetFocus();
        m.Result = 1;
      }
      return;
  }
  TGraphicControl::WndProc(m);
}
