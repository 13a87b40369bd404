#pragma once
// One WM_PAINT: BeginPaint and EndPaint, or the DC the message brought in wParam (a parent
// painting a child into its own DC).  EndPaint runs however the paint ends: a paint that
// raises still validates the window, so the error is reported once and not on every
// WM_PAINT after it.  The DC's state (clip, objects, origin) goes back as it was.
#include <windows.h>

class TPaintScope {
 public:
  TPaintScope(HWND window, WPARAM givenDC) : window_(window), dc_(reinterpret_cast<HDC>(givenDC)) {
    if (dc_ == nullptr) {
      dc_ = BeginPaint(window_, &ps_);
      began_ = true;
      area_ = ps_.rcPaint;
    } else {
      GetClientRect(window_, &area_);
    }
    saved_ = dc_ != nullptr ? SaveDC(dc_) : 0;
  }
  ~TPaintScope() {
    if (saved_ != 0) RestoreDC(dc_, saved_);
    if (began_) EndPaint(window_, &ps_);
  }
  TPaintScope(const TPaintScope&) = delete;
  TPaintScope& operator=(const TPaintScope&) = delete;

  HDC DC() const { return dc_; }
  // What needs painting, in client coordinates (the whole client area for a given DC).
  const RECT& Area() const { return area_; }

 private:
  HWND window_;
  HDC dc_;
  PAINTSTRUCT ps_{};
  RECT area_{};
  bool began_ = false;
  int saved_ = 0;
};
