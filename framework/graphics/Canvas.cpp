/*
 * Draws on a DC the canvas is bound to, using a font, brush and pen of its own. The valid_ bit set
 * records what is currently set up in the DC. Each drawing call runs Changing, then RequireState,
 * then the GDI call, then Changed. RequireState selects only the missing objects and keeps the
 * DC's originals from the first selection. SetHandle(nullptr) puts those originals, colours, mode
 * and position back. When an object changes it clears its valid bit, and when its handle is about
 * to be released it deselects itself, so the next drawing reselects a live handle.
 */
#include "framework/graphics/Canvas.h"

#include "framework/core/Exception.h"
#include "framework/core/Property.h"
#include "framework/graphics/Colors.h"
#include "framework/graphics/Graphic.h"
#include "framework/graphics/TextFallback.h"

IMPLEMENT_CLASS(TCanvas)

namespace {

std::vector<POINT> ToPoints(const std::vector<TPoint>& points) {
  std::vector<POINT> out;
  out.reserve(points.size());
  for (const TPoint& p : points) out.push_back(p.ToPOINT());
  return out;
}

}  // namespace

TCanvas::TCanvas() : font_(new TFont), brush_(new TBrush), pen_(new TPen) {
  // A property change only clears the bit. The new handle is selected lazily, before the next
  // drawing that needs it.
  font_->OnChange = [this](TObject*) { valid_ &= ~csFontValid; };
  // The DC's original goes back in before the object's handle is released, so the DC never holds a
  // freed handle.
  font_->OnHandleReleasing = [this](TObject*) { DeselectFont(); };
  brush_->OnChange = [this](TObject*) { valid_ &= ~csBrushValid; };
  brush_->OnHandleReleasing = [this](TObject*) { DeselectBrush(); };
  pen_->OnChange = [this](TObject*) { valid_ &= ~csPenValid; };
  pen_->OnHandleReleasing = [this](TObject*) { DeselectPen(); };
}

TCanvas::~TCanvas() {
  // The objects must leave the DC before the members that own them are destroyed.
  SetHandle(nullptr);
}

HDC TCanvas::Handle() {
  // Handing out the DC counts as a change, because the caller may draw with it directly.
  Changing();
  return HandleNeeded();
}

HDC TCanvas::HandleNeeded() {
  if (dc_ == nullptr) CreateHandle();
  // CreateHandle may leave the canvas unbound. A canvas with no DC to offer raises instead of
  // drawing on null.
  if (dc_ == nullptr) throw EInvalidOperation(u"Canvas does not allow drawing");
  return dc_;
}

void TCanvas::SetHandle(HDC dc) {
  // Rebinding the same DC does nothing. Otherwise the canvas's own settings would be saved as the
  // DC's originals.
  if (dc == dc_) return;
  if (dc_ != nullptr) {
    // Deselecting comes before dc_ is cleared, because the Deselect methods select into dc_.
    DeselectAll();
    POINT here{};
    // The position the drawing reached is kept, so the next DC continues from it.
    if (GetCurrentPositionEx(dc_, &here)) penPos_ = TPoint(here.x, here.y);
    SetTextColor(dc_, saved_.TextColor);
    SetBkColor(dc_, saved_.BkColor);
    SetBkMode(dc_, saved_.BkMode);
    SetROP2(dc_, saved_.Rop2);
    MoveToEx(dc_, saved_.Position.x, saved_.Position.y, nullptr);
    dc_ = nullptr;
    valid_ = 0;
  }
  if (dc != nullptr) {
    // Clearing the saved objects lets RequireState record this DC's originals on their first
    // selection.
    saved_ = TSaved();
    saved_.TextColor = GetTextColor(dc);
    saved_.BkColor = GetBkColor(dc);
    saved_.BkMode = GetBkMode(dc);
    saved_.Rop2 = GetROP2(dc);
    // This moves the new DC to the canvas's pen position and saves the DC's own position for
    // restoring.
    MoveToEx(dc, penPos_.X, penPos_.Y, &saved_.Position);
    dc_ = dc;
    // Only the handle is valid. Font, pen and brush are selected on first use.
    valid_ = csHandleValid;
  }
}

void TCanvas::Lock() { ++lockCount_; }

void TCanvas::Unlock() {
  if (lockCount_ == 0) throw EInvalidOperation(u"Canvas unlocked more often than locked");
  --lockCount_;
}

void TCanvas::DeselectFont() {
  // A null saved object means the canvas never selected its own, so there is nothing to restore.
  if (saved_.Font != nullptr) SelectObject(dc_, saved_.Font);
  saved_.Font = nullptr;
  valid_ &= ~csFontValid;
}

void TCanvas::DeselectBrush() {
  if (saved_.Brush != nullptr) SelectObject(dc_, saved_.Brush);
  saved_.Brush = nullptr;
  valid_ &= ~csBrushValid;
}

void TCanvas::DeselectPen() {
  if (saved_.Pen != nullptr) SelectObject(dc_, saved_.Pen);
  saved_.Pen = nullptr;
  valid_ &= ~csPenValid;
}

void TCanvas::DeselectAll() {
  DeselectFont();
  DeselectBrush();
  DeselectPen();
}

void TCanvas::Refresh() {
  if (dc_ != nullptr) DeselectAll();
}

void TCanvas::RequireState(uint32_t state) {
  HDC dc = HandleNeeded();
  // For example, with valid_ = 5 (handle and pen) and state = 13, missing is 8, so only the brush
  // is selected.
  uint32_t missing = state & ~valid_;
  if (missing & csFontValid) {
    HGDIOBJ previous = SelectObject(dc, font_->Handle());
    // Only the first selection returns the DC's original. A reselection after a change returns the
    // canvas's old handle, which must not overwrite it.
    if (saved_.Font == nullptr) saved_.Font = previous;
    SetTextColor(dc, ColorToRGB(font_->Color()));
  }
  if (missing & csPenValid) {
    HGDIOBJ previous = SelectObject(dc, pen_->Handle());
    if (saved_.Pen == nullptr) saved_.Pen = previous;
    SetROP2(dc, pen_->Rop2());
  }
  if (missing & csBrushValid) {
    HGDIOBJ previous = SelectObject(dc, brush_->Handle());
    if (saved_.Brush == nullptr) saved_.Brush = previous;
    // Text and hatch gaps take the background colour; only a solid brush shows one.
    SetBkColor(dc, ColorToRGB(brush_->Color()));
    SetBkMode(dc, brush_->Style() == TBrushStyle::bsSolid ? OPAQUE : TRANSPARENT);
  }
  // The handle bit is set too, since HandleNeeded has just ensured a DC.
  valid_ |= state;
}

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}

void TCanvas::MoveTo(int x, int y) {
  // Moving the pen draws nothing, so no change is announced, and it works while unbound.
  if (dc_ != nullptr) MoveToEx(dc_, x, y, nullptr);
  penPos_ = TPoint(x, y);
}

void TCanvas::LineTo(int x, int y) {
  Changing();
  RequireState(csHandleValid | csPenValid | csBrushValid);
  ::LineTo(dc_, x, y);
  penPos_ = TPoint(x, y);
  Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  // An empty list returns before any change event.
  if (points.empty()) return;
  Changing();
  RequireState(csHandleValid | csPenValid | csBrushValid);
  std::vector<POINT> p = ToPoints(points);
  ::Polyline(dc_, p.data(), static_cast<int>(p.size()));
  Changed();
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  if (points.empty()) return;
  Changing();
  RequireState(csHandleValid | csPenValid | csBrushValid);
  std::vector<POINT> p = ToPoints(points);
  ::Polygon(dc_, p.data(), static_cast<int>(p.size()));
  Changed();
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  Changing();
  RequireState(csHandleValid | csPenValid | csBrushValid);
  ::Rectangle(dc_, x1, y1, x2, y2);
  Changed();
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int ellipseWidth, int ellipseHeight) {
  Changing();
  RequireState(csHandleValid | csPenValid | csBrushValid);
  ::RoundRect(dc_, x1, y1, x2, y2, ellipseWidth, ellipseHeight);
  Changed();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  Changing();
  RequireState(csHandleValid | csPenValid | csBrushValid);
  ::Ellipse(dc_, x1, y1, x2, y2);
  Changed();
}

void TCanvas::FillRect(const TRect& r) {
  Changing();
  RequireState(csHandleValid | csBrushValid);
  RECT rc = r.ToRECT();
  ::FillRect(dc_, &rc, brush_->Handle());
  Changed();
}

void TCanvas::FrameRect(const TRect& r) {
  Changing();
  RequireState(csHandleValid | csBrushValid);
  RECT rc = r.ToRECT();
  ::FrameRect(dc_, &rc, brush_->Handle());
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& r) {
  Changing();
  RequireState(csHandleValid | csBrushValid);
  RECT rc = r.ToRECT();
  ::DrawFocusRect(dc_, &rc);
  Changed();
}

void TCanvas::TextOut(int x, int y, const std::u16string& text) {
  Changing();
  RequireState(csHandleValid | csFontValid | csBrushValid);
  FallbackExtTextOut(dc_, x, y, 0, nullptr, text);
  // For text 40 units wide at x = 10, the pen ends at (50, y).
  MoveTo(x + FallbackTextExtent(dc_, text).cx, y);
  Changed();
}

void TCanvas::TextRect(const TRect& r, int x, int y, const std::u16string& text) {
  Changing();
  RequireState(csHandleValid | csFontValid | csBrushValid);
  RECT rc = r.ToRECT();
  UINT options = ETO_CLIPPED;
  // ETO_OPAQUE fills rc with the background colour, which RequireState set to the brush colour.
  if (brush_->Style() != TBrushStyle::bsClear) options |= ETO_OPAQUE;
  FallbackExtTextOut(dc_, x, y, options, &rc, text);
  Changed();
}

SIZE TCanvas::TextExtent(const std::u16string& text) {
  // Measuring only reads the DC, so no change is announced.
  RequireState(csHandleValid | csFontValid);
  return FallbackTextExtent(dc_, text);
}

int TCanvas::DrawText(const std::u16string& text, TRect& r, UINT flags) {
  // The text is not ours to write into.
  flags &= ~static_cast<UINT>(DT_MODIFYSTRING);
  bool measuring = (flags & DT_CALCRECT) != 0;
  // A DT_CALCRECT call only measures, so it raises neither event.
  if (!measuring) Changing();
  RequireState(csHandleValid | csFontValid | csBrushValid);
  RECT rc = r.ToRECT();
  int height = FallbackDrawText(dc_, text, rc, flags);
  // r receives the computed rectangle only when measuring.
  if (measuring) r = TRect(rc);
  else Changed();
  return height;
}

void TCanvas::Draw(int x, int y, const TGraphic& graphic) {
  if (graphic.Empty()) return;
  // Draw is StretchDraw at the graphic's own size.
  StretchDraw(TRect::Bounds(x, y, graphic.Width(), graphic.Height()), graphic);
}

void TCanvas::StretchDraw(const TRect& r, const TGraphic& graphic) {
  if (graphic.Empty()) return;
  Changing();
  RequireState(csHandleValid);
  graphic.Draw(*this, r);
  Changed();
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& src) {
  Changing();
  RequireState(csHandleValid | csFontValid | csBrushValid);
  // The source is only read, so it gets HandleNeeded and no change event.
  HDC from = source.HandleNeeded();
  // The DC's stretch mode is saved and restored around the blit. COLORONCOLOR drops rows and
  // columns instead of blending them.
  int mode = SetStretchBltMode(dc_, COLORONCOLOR);
  StretchBlt(dc_, dest.Left, dest.Top, dest.Width(), dest.Height(), from, src.Left, src.Top,
             src.Width(), src.Height(), copyMode_);
  SetStretchBltMode(dc_, mode);
  Changed();
}

TColor TCanvas::Pixels(int x, int y) {
  RequireState(csHandleValid);
  COLORREF c = GetPixel(dc_, x, y);
  // GetPixel answers CLR_INVALID outside the clip region, and that maps to clNone.
  return c == CLR_INVALID ? clNone : static_cast<TColor>(c);
}

void TCanvas::SetPixels(int x, int y, TColor color) {
  Changing();
  RequireState(csHandleValid | csPenValid);
  ::SetPixel(dc_, x, y, ColorToRGB(color));
  Changed();
}

TRect TCanvas::ClipRect() {
  RECT rc{};
  // Reads the DC without announcing a change.
  GetClipBox(HandleNeeded(), &rc);
  return TRect(rc);
}
