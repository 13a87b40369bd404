#pragma once
// The base of the grids: a windowed control that paints itself, with a colour for its
// fixed cells (titles, indicator), a border in a 3D or a flat look, and scroll bars
// that are its window's own (WS_VSCROLL / WS_HSCROLL through SetScrollInfo), so that
// GetScrollBarInfo, the native thumb tracking and a skin's covering bars work on them.
#include "framework/controls/CustomControl.h"

class TCustomGrid : public TCustomControl {
  DECLARE_CLASS(TCustomGrid, TCustomControl)
  explicit TCustomGrid(TComponent* owner);

  TColor FixedColor() const { return fixedColor_; }
  void SetFixedColor(TColor color);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style);
  // Off: a flat look (a single-line border, titles without raised edges).
  bool Ctl3D() const { return ctl3D_; }
  void SetCtl3D(bool v);
  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  // Sets a bar's range 0..max, page and position.  A vertical bar that has nothing to
  // scroll stays, disabled, when keepVisible; otherwise it goes away.
  void SetScrollBar(int bar, int max, int page, int pos, bool keepVisible);
  // A scroll request (SB_* code); for the thumb, the full 32-bit position.
  virtual void VScroll(int code, int pos) {}
  virtual void HScroll(int code, int pos) {}
  // delta in WHEEL_DELTA units as the platform sends them, positive away from the user.
  virtual void MouseWheel(int delta, TShiftState shift) {}
  // WM_GETDLGCODE's answer.
  virtual LRESULT DialogCode() { return DLGC_WANTARROWS; }
  // Answers whether the cursor was set (over a column divider, say).
  virtual bool SetCursorAt(TPoint clientPoint) { return false; }
  // Takes the focus, as a click on a list does.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  void WMScroll(TMessage& m, int bar);
  TColor fixedColor_;
  TBorderStyle borderStyle_ = TBorderStyle::bsSingle;
  bool ctl3D_ = true;
  int wheelRest_ = 0;
};
