#pragma once
// The base of the grids: a windowed control that paints itself, with a colour for its
// fixed cells (titles, indicator), a border in a 3D or a flat look, and scroll bars
// that are its window's own (WS_VSCROLL / WS_HSCROLL through SetScrollInfo), so that
// GetScrollBarInfo, the native thumb tracking and a skin's covering bars work on them.
#include "framework/controls/CustomControl.h"

// The position a WM_VSCROLL / WM_HSCROLL asks for: while the thumb is dragged the bar's
// whole position (the message carries 16 bits of it), else the message's own.
int ScrollMessagePosition(HWND window, int bar, WPARAM wParam);

// Whole notches out of wheel deltas: a fine wheel's parts add up.
class TWheelNotches {
 public:
  int Add(int delta) {
    rest_ += delta;
    int notches = rest_ / WHEEL_DELTA;
    rest_ -= notches * WHEEL_DELTA;
    return notches;
  }

 private:
  int rest_ = 0;
};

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
  // Whole notches, positive away from the user.
  virtual void MouseWheel(int notches, TShiftState shift) {}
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
  TWheelNotches wheel_;
};
