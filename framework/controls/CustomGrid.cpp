/*
 * Implements the grid base. Window creation picks a client edge or a plain border from the border
 * style and the 3D flag. Scroll-bar values are pushed to the window's own bars only when they
 * differ. WndProc routes scroll, wheel, cursor, focus and dialog-code messages to virtual hooks
 * that derived grids override. Changing the border style or the 3D flag recreates the window, so
 * CreateParams runs again.
 */
#include "framework/controls/CustomGrid.h"

#include "framework/controls/ControlProperties.h"
#include "framework/forms/Screen.h"
#include "framework/graphics/Colors.h"

IMPLEMENT_CLASS(TCustomGrid)

TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner), fixedColor_(clBtnFace) {
  SetControlStyle(csCaptureMouse | csClickEvents | csDoubleClicks | csOpaque);
  SetColor(clWindow);
  SetParentColor(false);
  SetTabStop(true);
  SetBounds(0, 0, 320, 120);
}

void TCustomGrid::CreateParams(TCreateParams& p) {
  TCustomControl::CreateParams(p);
  // Any other border style adds neither style.
  if (borderStyle_ == TBorderStyle::bsSingle) {
    if (ctl3D_) p.ExStyle |= WS_EX_CLIENTEDGE;
    else p.Style |= WS_BORDER;
  }
  // The grid paints every pixel itself.
  p.WindowClass.hbrBackground = nullptr;
}

void TCustomGrid::SetFixedColor(TColor color) {
  if (color == fixedColor_) return;
  fixedColor_ = color;
  Invalidate();
}

void TCustomGrid::SetBorderStyle(TBorderStyle style) {
  if (style == borderStyle_) return;
  borderStyle_ = style;
  RecreateWnd();
}

void TCustomGrid::SetCtl3D(bool v) {
  if (v == ctl3D_) return;
  ctl3D_ = v;
  RecreateWnd();
}

void TCustomGrid::SetScrollBar(int bar, int max, int page, int pos, bool keepVisible) {
  // Without a handle nothing is stored, so values given before the window exists are lost.
  if (!HandleAllocated()) return;
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | (keepVisible ? SIF_DISABLENOSCROLL : 0);
  info.nMin = 0;
  // Negative values clamp to 0; e.g. max -5 with page -1 gives range 0..0 and page 0.
  info.nMax = max < 0 ? 0 : max;
  info.nPage = static_cast<UINT>(page < 0 ? 0 : page);
  info.nPos = pos;
  // Redrawing a bar costs more than painting the rows: only when something changed.
  SCROLLINFO now{};
  now.cbSize = sizeof(now);
  now.fMask = SIF_ALL;
  // The style bit is tested first, so a bar that is not shown still gets SetScrollInfo even when
  // its stored values already match.
  bool shown = (GetWindowLongPtrW(Handle(), GWL_STYLE) & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
  if (shown && GetScrollInfo(Handle(), bar, &now) && now.nMin == info.nMin && now.nMax == info.nMax &&
      now.nPage == info.nPage && now.nPos == info.nPos)
    return;
  SetScrollInfo(Handle(), bar, &info, TRUE);
}

int ScrollMessagePosition(HWND window, int bar, WPARAM wParam) {
  int code = LOWORD(wParam);
  int pos = HIWORD(wParam);
  // Line, page and end codes return the high word unchanged; only the thumb codes are widened.
  if (code != SB_THUMBTRACK && code != SB_THUMBPOSITION) return pos;
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_TRACKPOS;
  // The 32-bit track position is used only if its low 16 bits match the message. E.g. track 70000
  // has low word 4464, so a message carrying 4464 yields 70000; on a mismatch the message value
  // stays.
  if (GetScrollInfo(window, bar, &info) && (info.nTrackPos & 0xFFFF) == pos) return info.nTrackPos;
  return pos;
}

void TCustomGrid::WMScroll(TMessage& m, int bar) {
  int code = LOWORD(m.WParam);
  int pos = ScrollMessagePosition(Handle(), bar, m.WParam);
  if (bar == SB_VERT) VScroll(code, pos);
  else HScroll(code, pos);
  m.Result = 0;
}

void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (!Focused() && CanFocus()) SetFocus();
  TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomGrid::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_ERASEBKGND:
      // Returns 1 without erasing, since CreateParams cleared the class brush and the grid paints
      // every pixel itself.
      m.Result = 1;
      return;
    case WM_GETDLGCODE:
      m.Result = DialogCode();
      return;
    case WM_VSCROLL:
      WMScroll(m, SB_VERT);
      return;
    case WM_HSCROLL:
      WMScroll(m, SB_HORZ);
      return;
    case WM_MOUSEWHEEL:
      // wheel_ keeps the remainder between messages. E.g. two fine deltas of 60 give 0 notches and
      // then 1 notch, and MouseWheel runs only for the second.
      if (int notches = wheel_.Add(static_cast<short>(HIWORD(m.WParam))))
        MouseWheel(notches, ShiftStateFromMouse(LOWORD(m.WParam)));
      m.Result = 0;
      return;
    case WM_SETCURSOR:
      // Only the grid's own client area is handled here; a child window, the border or the scroll
      // bars fall through to the inherited handler.
      if (reinterpret_cast<HWND>(m.WParam) == Handle() && LOWORD(m.LParam) == HTCLIENT) {
        POINT p;
        GetCursorPos(&p);
        ::ScreenToClient(Handle(), &p);
        // When the hook returns false, the message goes on to the inherited handler.
        if (SetCursorAt(TPoint(p.x, p.y))) {
          m.Result = 1;
          return;
        }
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The whole grid is repainted after the inherited handling of a focus change.
      TCustomControl::WndProc(m);
      Invalidate();
      return;
  }
  TCustomControl::WndProc(m);
}
