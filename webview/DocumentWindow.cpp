/*
 * Shows a web view's page in its own child window. It lays the document out to the window size and
 * keeps the scroll offsets scrollX_/scrollY_, which turn client points into document points. It
 * paints through a back bitmap that only grows. WndProc sends each message to a handler, and every
 * scroll path ends in ScrollTo, which clamps the offsets, moves the bars and repaints. Mouse
 * messages drive a press, drag and release state that either extends a selection or becomes a
 * click for the document. Keys and the context menu go to the host first, then to the page's own
 * handling.
 */
#include "webview/DocumentWindow.h"

#include <windowsx.h>

#include <algorithm>

#include "framework/controls/PaintScope.h"
#include "framework/core/Property.h"
#include "framework/forms/CustomForm.h"
#include "webview/HtmlDocument.h"
#include "webview/WebView.h"

namespace {

// Command ids of the standard menu; TrackPopupMenuEx with TPM_RETURNCMD returns one of them, or 0
// when the menu is dismissed.
enum : UINT { kCopy = 1, kSelectAll = 2 };

// Pixels the pointer may move before a press becomes a drag (and no longer a click).
constexpr int kDragSlop = 3;

}  // namespace

IMPLEMENT_CLASS(TDocumentWindow)

TDocumentWindow::TDocumentWindow(TWebView* view) : TWinControl(view), view_(view) {
  SetControlStyle(ControlStyle() | csOpaque | csCaptureMouse);
  SetTabStop(true);
  // The window fills the view, so resizing the view sends WM_SIZE here and the page is laid out
  // again.
  SetAlign(TAlign::alClient);
  SetParent(view);
}

void TDocumentWindow::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.WinClassName = u"Internet Explorer_Server";
  p.Style |= WS_VSCROLL | WS_HSCROLL;
  // Without CS_HREDRAW/CS_VREDRAW a resize does not repaint the whole window; WMSize invalidates
  // after each relayout instead. CS_DBLCLKS makes double clicks arrive as WM_LBUTTONDBLCLK.
  p.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
  p.WindowClass.style |= CS_DBLCLKS;
}

void TDocumentWindow::DestroyWnd() {
  // The back bitmap and the bar state belong to the handle, so a recreated window starts with a
  // new buffer and no bars guessed.
  buffer_.Reset();
  bufferWidth_ = bufferHeight_ = 0;
  barV_ = barH_ = false;
  TWinControl::DestroyWnd();
}

void TDocumentWindow::WndProc(TMessage& m) {
  switch (m.Msg) {
    // Returning 1 claims the background is erased. WMPaint covers the whole update area from the
    // buffer, so erasing first would only flicker.
    case WM_ERASEBKGND: m.Result = 1; return;
    // The base runs first so the framework has the new size before UpdateLayout reads the window
    // rectangle.
    case WM_SIZE: TWinControl::WndProc(m); WMSize(m); return;
    case WM_VSCROLL: WMScroll(m, SB_VERT); return;
    case WM_HSCROLL: WMScroll(m, SB_HORZ); return;
    case WM_MOUSEWHEEL: WMMouseWheel(m, false); return;
    case WM_MOUSEHWHEEL: WMMouseWheel(m, true); return;
    // A double click is handled as another press, so it restarts the selection at the point.
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: WMLButtonDown(m); TWinControl::WndProc(m); return;
    case WM_MOUSEMOVE: WMMouseMove(m); TWinControl::WndProc(m); return;
    case WM_LBUTTONUP: WMLButtonUp(m); TWinControl::WndProc(m); return;
    // A right press only takes focus and then goes on to the base handler; the menu itself comes
    // from WM_CONTEXTMENU.
    case WM_RBUTTONDOWN: if (HandleAllocated()) ::SetFocus(Handle()); break;
    case WM_MOUSELEAVE: WMMouseLeave(m); return;
    case WM_SETCURSOR: WMSetCursor(m); return;
    case WM_CONTEXTMENU: WMContextMenu(m); return;
    case WM_KEYDOWN: WMKeyDown(m); return;
    case WM_GETDLGCODE: WMGetDlgCode(m); return;
    case WM_CAPTURECHANGED: WMCaptureChanged(m); return;
  }
  TWinControl::WndProc(m);
}

// --- layout and scrolling ---------------------------------------------------------------

void TDocumentWindow::DocumentChanged(bool keepScroll) {
  // With keepScroll set, the old offsets stay; UpdateLayout still clamps them to the new page
  // size.
  if (!keepScroll) scrollX_ = scrollY_ = 0;
  // Leftover wheel delta and a drag in progress belong to the old page, so they are dropped.
  wheelRest_ = 0;
  dragging_ = false;
  UpdateLayout();
  Invalidate();
}

void TDocumentWindow::UpdateLayout() {
  // inLayout_ stops re-entry: showing or hiding a bar in SetScrollInfo resizes the client and
  // sends WM_SIZE back here.
  if (!HandleAllocated() || inLayout_) return;
  THtmlDocument& doc = view_->Document();
  RECT outer;
  GetWindowRect(Handle(), &outer);
  // The outer window size does not depend on which bars are shown; each try below subtracts the
  // bars it guesses.
  int width = outer.right - outer.left, height = outer.bottom - outer.top;
  bool allowBars = (view_->HostFlags() & HostFlagNoScrollBars) == 0;
  int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  // Start from the bars of the last layout: a resize rarely changes them, and each try is a
  // whole layout of the page.
  bool needV = allowBars && barV_, needH = allowBars && barH_;
  // Each pass lays out at the space the guessed bars leave, then checks which bars the result
  // needs. Example: window 500x300, cx 17, no bars guessed, page 600 high: a vertical bar is
  // needed. Pass 1 lays out 483 wide, still needs only the vertical bar, and stops.
  for (int pass = 0; pass < 3; ++pass) {
    // The max with 1 keeps the layout size positive when the window is smaller than a bar.
    int w = std::max(width - (needV ? cx : 0), 1), h = std::max(height - (needH ? cy : 0), 1);
    doc.Layout(w, h);
    bool v = allowBars && doc.Height() > h, hz = allowBars && doc.Width() > w;
    if (v == needV && hz == needH) break;
    // The third try keeps what the second found: content that fits only without a bar
    // would otherwise make the bars blink.
    if (pass == 2) break;
    needV = v;
    needH = hz;
  }
  inLayout_ = true;
  int clientW = std::max(width - (needV ? cx : 0), 0), clientH = std::max(height - (needH ? cy : 0), 0);
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  // A range of 0..height-1 with a page of the client height lets the thumb reach height minus
  // client height, the same bound the clamp uses. Example: page 1000, client 300: positions
  // 0..700.
  si.nMax = needV ? doc.Height() - 1 : 0;
  si.nPage = needV ? static_cast<UINT>(clientH) : 0;
  // Without a bar the page fits in that direction, so the offset goes back to 0.
  scrollY_ = needV ? std::clamp(scrollY_, 0, std::max(doc.Height() - clientH, 0)) : 0;
  si.nPos = scrollY_;
  SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
  si.nMax = needH ? doc.Width() - 1 : 0;
  si.nPage = needH ? static_cast<UINT>(clientW) : 0;
  scrollX_ = needH ? std::clamp(scrollX_, 0, std::max(doc.Width() - clientW, 0)) : 0;
  si.nPos = scrollX_;
  SetScrollInfo(Handle(), SB_HORZ, &si, TRUE);
  // Kept as the starting guess of the next layout.
  barV_ = needV;
  barH_ = needH;
  inLayout_ = false;
}

// Bounds each offset to 0..(content size - client size), or to 0 when the page is smaller than the
// client; it reads the current client rect, so it relies on the bars UpdateLayout set.
void TDocumentWindow::ClampScroll() {
  TRect client = ClientRect();
  THtmlDocument& doc = view_->Document();
  scrollX_ = std::clamp(scrollX_, 0, std::max(doc.Width() - client.Width(), 0));
  scrollY_ = std::clamp(scrollY_, 0, std::max(doc.Height() - client.Height(), 0));
}

void TDocumentWindow::ScrollTo(int x, int y) {
  int oldX = scrollX_, oldY = scrollY_;
  scrollX_ = x;
  scrollY_ = y;
  ClampScroll();
  // No change means no bar update and no repaint, so wheel or key input at an edge does nothing.
  if (scrollX_ == oldX && scrollY_ == oldY) return;
  // Without a handle only the offsets change; UpdateLayout writes them to the bars once the window
  // is laid out.
  if (HandleAllocated()) {
    SetScrollPos(Handle(), SB_HORZ, scrollX_, TRUE);
    SetScrollPos(Handle(), SB_VERT, scrollY_, TRUE);
  }
  Invalidate();
}

void TDocumentWindow::WMSize(TMessage&) {
  // A WM_SIZE caused by bar changes inside UpdateLayout is ignored, because the running layout
  // already counts those bars.
  if (inLayout_) return;
  UpdateLayout();
  Invalidate();
}

void TDocumentWindow::WMScroll(TMessage& m, int bar) {
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  GetScrollInfo(Handle(), bar, &si);
  // Starts from the stored offset, which ScrollTo keeps equal to the bar position.
  int pos = bar == SB_VERT ? scrollY_ : scrollX_;
  int page = static_cast<int>(si.nPage);
  switch (LOWORD(m.WParam)) {
    case SB_LINEUP: pos -= LineHeight(); break;
    case SB_LINEDOWN: pos += LineHeight(); break;
    case SB_PAGEUP: pos -= std::max(page - LineHeight(), LineHeight()); break;
    case SB_PAGEDOWN: pos += std::max(page - LineHeight(), LineHeight()); break;
    // nTrackPos carries the full 32-bit thumb position, unlike the 16-bit value in the high word
    // of WParam.
    case SB_THUMBTRACK: case SB_THUMBPOSITION: pos = si.nTrackPos; break;
    case SB_TOP: pos = 0; break;
    // nMax lies past the last valid offset; ScrollTo clamps it to the bottom.
    case SB_BOTTOM: pos = si.nMax; break;
    default: break;
  }
  if (bar == SB_VERT) ScrollTo(scrollX_, pos);
  else ScrollTo(pos, scrollY_);
  m.Result = 0;
}

void TDocumentWindow::WMMouseWheel(TMessage& m, bool horizontal) {
  // 3 lines is the fallback when the query fails or gives 0 or an out-of-range value such as
  // WHEEL_PAGESCROLL.
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  if (lines == 0 || lines > 100) lines = 3;
  // Deltas add up, so wheels that send fractions of WHEEL_DELTA scroll once a whole notch is
  // reached; integer division keeps the sign. Example: -150 gives -1 notch and a rest of -30.
  wheelRest_ += GET_WHEEL_DELTA_WPARAM(m.WParam);
  int notches = wheelRest_ / WHEEL_DELTA;
  wheelRest_ -= notches * WHEEL_DELTA;
  // 19 pixels: one line of the default 16-pixel text.
  int by = notches * static_cast<int>(lines) * 19;
  // A positive vertical delta scrolls up (offset down); a positive horizontal delta scrolls right.
  // Example: 1 notch of 3 lines moves 57 pixels.
  if (horizontal) ScrollTo(scrollX_ + by, scrollY_);
  else ScrollTo(scrollX_, scrollY_ - by);
  m.Result = 0;
}

// --- painting ------------------------------------------------------------------------------

void TDocumentWindow::WMPaint(TMessage& m) {
  m.Result = 0;
  TPaintScope paint(Handle(), m.WParam);
  HDC dc = paint.DC();
  RECT client;
  GetClientRect(Handle(), &client);
  const RECT& area = paint.Area();
  int w = client.right, h = client.bottom;
  if (dc == nullptr || w <= 0 || h <= 0) return;
  // The bitmap only grows, to the larger old or new size in each direction. Example: buffer
  // 800x600 and client 900x500 give 900x600.
  if (!buffer_ || bufferWidth_ < w || bufferHeight_ < h) {
    int bw = std::max(w, bufferWidth_), bh = std::max(h, bufferHeight_);
    // The old bitmap is released before the new one is made. If creation fails, the sizes are
    // zeroed so the next paint tries again.
    buffer_.Reset();
    TBitmapHandle grown(CreateCompatibleBitmap(dc, bw, bh));
    if (grown) {
      buffer_ = std::move(grown);
      bufferWidth_ = bw;
      bufferHeight_ = bh;
    } else {
      bufferWidth_ = bufferHeight_ = 0;
    }
  }
  TScopedMemoryDC memory(buffer_.Get(), dc);
  if (!buffer_ || memory.Get() == nullptr || !memory.Selected()) {
    // No memory for a back buffer (GDI exhausted): straight into the window, flicker and all.
    view_->PaintPage(dc, TRect(area), scrollX_, scrollY_);
    return;
  }
  // Only the damaged area is painted, at client coordinates shifted by the scroll offsets, and the
  // same rectangle is copied to the window.
  view_->PaintPage(memory.Get(), TRect(area), scrollX_, scrollY_);
  BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory.Get(), area.left, area.top,
         SRCCOPY);
}

// --- mouse ---------------------------------------------------------------------------------

bool TDocumentWindow::Selectable() const { return (view_->HostFlags() & HostFlagNoTextSelect) == 0; }

void TDocumentWindow::WMLButtonDown(TMessage& m) {
  // Taking focus lets keyboard scrolling and Ctrl+C reach this window after a click.
  if (HandleAllocated() && GetFocus() != Handle()) ::SetFocus(Handle());
  int x = GET_X_LPARAM(m.LParam), y = GET_Y_LPARAM(m.LParam);
  TPoint d = ToDocument(x, y);
  THtmlDocument& doc = view_->Document();
  dragging_ = true;
  dragMoved_ = false;
  dragStart_ = TPoint(x, y);
  // Read before a new selection starts, because a press that drops an old selection must repaint
  // even when the document reports no change.
  bool hadSelection = doc.HasSelection();
  if (Selectable()) {
    // Shift only extends a selection that already exists; otherwise the press starts a new, empty
    // one at the point.
    if ((m.WParam & MK_SHIFT) != 0 && hadSelection) doc.ExtendSelection(d.X, d.Y);
    else doc.StartSelection(d.X, d.Y);
  }
  if (doc.LButtonDown(d.X, d.Y, x, y) || hadSelection) Invalidate();
}

void TDocumentWindow::WMMouseMove(TMessage& m) {
  int x = GET_X_LPARAM(m.LParam), y = GET_Y_LPARAM(m.LParam);
  THtmlDocument& doc = view_->Document();
  if (!tracking_ && HandleAllocated()) {
    TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, Handle(), 0};
    // Armed once per entry: WM_MOUSELEAVE clears tracking_, and the next move arms it again.
    tracking_ = TrackMouseEvent(&tme) != FALSE;
  }
  // MK_LBUTTON is also checked, so moves with the button up do not extend the selection even if
  // dragging_ is still set.
  if (dragging_ && (m.WParam & MK_LBUTTON) != 0) {
    // Once past the slop, dragMoved_ stays set until release. Example: start (100,100) and move to
    // (103,100): still a click; (104,100): a drag.
    if (std::abs(x - dragStart_.X) > kDragSlop || std::abs(y - dragStart_.Y) > kDragSlop) dragMoved_ = true;
    if (dragMoved_ && Selectable()) {
      // Dragging past the edge scrolls the page along.
      TRect client = ClientRect();
      // The distance outside the client area is the scroll step: y = -10 scrolls up 10 pixels for
      // that move. Only vertical edges scroll.
      if (y < 0) ScrollTo(scrollX_, scrollY_ + y);
      else if (y > client.Bottom) ScrollTo(scrollX_, scrollY_ + (y - client.Bottom));
      // Converted after scrolling, so the selection end uses the new offset.
      TPoint d = ToDocument(x, y);
      doc.ExtendSelection(d.X, d.Y);
      Invalidate();
    }
  }
  UpdateCursor(x, y);
}

void TDocumentWindow::UpdateCursor(int x, int y) {
  TPoint d = ToDocument(x, y);
  if (view_->Document().MouseMove(d.X, d.Y, x, y)) Invalidate();
  // The hand is chosen from the container's cursor value after the move has been reported to the
  // document; only "pointer" gives it.
  bool hand = view_->Document().Container().Cursor() == "pointer";
  ::SetCursor(LoadCursorW(nullptr, hand ? IDC_HAND : IDC_ARROW));
}

void TDocumentWindow::WMLButtonUp(TMessage& m) {
  int x = GET_X_LPARAM(m.LParam), y = GET_Y_LPARAM(m.LParam);
  THtmlDocument& doc = view_->Document();
  // The capture may have gone already (WM_CAPTURECHANGED): the move decides.
  bool dragged = dragMoved_;
  // The state is reset before either return, so the next press starts fresh.
  dragging_ = dragMoved_ = false;
  TPoint d = ToDocument(x, y);
  if (dragged) {
    // A drag selects; it does not follow the link it started on.
    if (doc.MouseLeave()) Invalidate();
    return;
  }
  // A plain click drops any selection before the document sees the release.
  if (doc.HasSelection()) doc.ClearSelection();
  // A link click posts itself to the view; the page is not changed in here.
  if (doc.LButtonUp(d.X, d.Y, x, y)) Invalidate();
}

void TDocumentWindow::WMCaptureChanged(TMessage& m) {
  // Losing capture stops moves from extending the selection, but dragMoved_ is kept, so a later
  // button-up still ends it as a drag.
  dragging_ = false;
  TWinControl::WndProc(m);
}

void TDocumentWindow::WMMouseLeave(TMessage&) {
  tracking_ = false;
  if (view_->Document().MouseLeave()) Invalidate();
}

void TDocumentWindow::WMSetCursor(TMessage& m) {
  // This applies only to this window's client area; the bars and borders keep the base handler's
  // cursors.
  if (reinterpret_cast<HWND>(m.WParam) == Handle() && LOWORD(m.LParam) == HTCLIENT) {
    // WM_SETCURSOR comes before the WM_MOUSEMOVE of the same move: ask the page now.
    POINT p;
    GetCursorPos(&p);
    ::ScreenToClient(Handle(), &p);
    UpdateCursor(p.x, p.y);
    // Result 1 tells Windows the cursor is set, so it does not restore the class cursor.
    m.Result = 1;
    return;
  }
  TWinControl::WndProc(m);
}

// --- context menu ----------------------------------------------------------------------------

void TDocumentWindow::WMContextMenu(TMessage& m) {
  TPoint screen(GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
  // An LParam of -1 means a keyboard request; the menu then opens at the window's top-left corner.
  if (m.LParam == -1) screen = ClientToScreen(TPoint(0, 0));
  TPoint client = ScreenToClient(screen);
  TPoint d = ToDocument(client.X, client.Y);
  THtmlDocument::THit hit = view_->Document().HitTest(d.X, d.Y, client.X, client.Y);
  // A selection wins over a link, and a link over an image. Example: a right click on selected
  // link text gives TextSelect.
  TContextMenuKind kind = hit.InSelection      ? TContextMenuKind::TextSelect
                          : !hit.Link.empty()  ? TContextMenuKind::Anchor
                          : !hit.Image.empty() ? TContextMenuKind::Image
                                               : TContextMenuKind::Default;
  m.Result = 1;
  // The host's handler may remove this window; the token is checked before the standard menu
  // touches any member.
  auto life = LifeToken();
  if (view_->AskHostContextMenu(kind, screen) || !life->Alive) return;
  ShowStandardMenu(screen);
}

void TDocumentWindow::ShowStandardMenu(TPoint screen) {
  // Copy is greyed without a selection, and select-all is greyed when the host forbids text
  // selection.
  HMENU menu = CreatePopupMenu();
  bool selection = view_->Document().HasSelection();
  AppendMenuW(menu, MF_STRING | (selection ? 0 : MF_GRAYED), kCopy, u"复制(&C)\tCtrl+C");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING | (Selectable() ? 0 : MF_GRAYED), kSelectAll, u"全选(&A)\tCtrl+A");
  auto life = LifeToken();
  // TPM_RETURNCMD returns the chosen id instead of posting WM_COMMAND; TPM_NONOTIFY suppresses
  // notifications while the menu is tracked.
  UINT command = static_cast<UINT>(TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screen.X,
                                                    screen.Y, Handle(), nullptr));
  // The menu is destroyed before the life check, so it is freed even when the window is gone.
  DestroyMenu(menu);
  if (!life->Alive) return;
  if (command == kCopy) view_->CopySelection();
  if (command == kSelectAll) view_->SelectAll();
}

// --- keyboard ------------------------------------------------------------------------------

TCustomForm* TDocumentWindow::HostForm() const {
  if (TCustomForm* form = ParentForm()) return form;
  // A view parked in a pane has no framework parent: the form is the one around the pane.
  for (HWND w = view_->HandleAllocated() ? GetAncestor(view_->Handle(), GA_PARENT) : nullptr;
       w != nullptr; w = GetAncestor(w, GA_PARENT)) {
    // Windows that belong to no framework control are skipped, and the walk goes on to their
    // parent.
    TWinControl* control = TWinControl::FindControl(w);
    if (control == nullptr) continue;
    if (auto* form = As<TCustomForm>(control)) return form;
    if (TCustomForm* form = control->ParentForm()) return form;
  }
  return nullptr;
}

void TDocumentWindow::CNKeyDown(TMessage& m) {
  MSG msg{};
  msg.hwnd = Handle();
  // m.Msg minus CN_BASE gives back the WM_ message the loop saw, so the host gets a MSG as if from
  // its own loop.
  msg.message = m.Msg - CN_BASE;
  msg.wParam = m.WParam;
  msg.lParam = m.LParam;
  msg.time = static_cast<DWORD>(GetMessageTime());
  auto life = LifeToken();
  // Result 1 marks the key as used, so it is not delivered as WM_KEYDOWN.
  if (view_->AskHostAccelerator(msg)) {
    m.Result = 1;
    return;
  }
  if (!life->Alive) return;
  // Marks that the host has seen this key, so the WM_KEYDOWN that follows does not ask it again;
  // each path that consumes the key clears the mark.
  hostAsked_ = true;
  m.Result = 0;
  TCustomForm* form = HostForm();
  if (form == nullptr) return;
  if (form->IsShortCut(static_cast<WORD>(m.WParam), KeyboardShiftState())) {
    hostAsked_ = false;
    m.Result = 1;
    return;
  }
  // Tab and Escape are the form's (focus, the cancel button); Enter stays with the page.
  bool dialogKey = m.WParam == VK_TAB || m.WParam == VK_ESCAPE;
  // Only plain key-downs are offered as dialog keys, and the key counts as used only when the form
  // reports it handled.
  if (m.Msg == CN_KEYDOWN && dialogKey && form->Perform(CM_DIALOGKEY, m.WParam, m.LParam) != 0) {
    hostAsked_ = false;
    m.Result = 1;
  }
}

void TDocumentWindow::CNSysChar(TMessage& m) {
  // Alt + a letter is the window's (its menus' accelerators): the form around the pane,
  // which a parked view does not have as its framework parent.
  TCustomForm* form = HostForm();
  // 1 when the form used the Alt+letter, 0 to let default handling go on.
  m.Result = form != nullptr && form->Perform(CM_DIALOGCHAR, m.WParam, m.LParam) != 0 ? 1 : 0;
}

// Arrows and characters come to WMKeyDown instead of dialog navigation. Tab and Escape are not
// asked for, which leaves them to the form in CNKeyDown.
void TDocumentWindow::WMGetDlgCode(TMessage& m) { m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

void TDocumentWindow::WMKeyDown(TMessage& m) {
  // Keys sent straight to the window did not pass the message loop's CN_KEYDOWN.
  bool asked = hostAsked_;
  // Read and cleared together, so the mark covers only the key that set it.
  hostAsked_ = false;
  if (!asked) {
    MSG msg{Handle(), WM_KEYDOWN, m.WParam, m.LParam, static_cast<DWORD>(GetMessageTime()), {}};
    if (view_->AskHostAccelerator(msg)) return;
  }
  // When DoKeyDown reports the key as taken, the page's own keys below are skipped.
  if (DoKeyDown(m)) return;
  TShiftState shift = KeyboardShiftState();
  // Ctrl together with Alt is AltGr on many layouts, so it does not count as Ctrl here.
  bool ctrl = (shift & ssCtrl) != 0 && (shift & ssAlt) == 0;
  TRect client = ClientRect();
  // Same page step as the scroll bar: client height minus one line, at least one line. Example:
  // client 500 gives 460.
  int page = std::max(client.Height() - LineHeight(), LineHeight());
  switch (m.WParam) {
    case VK_UP: ScrollTo(scrollX_, scrollY_ - LineHeight()); break;
    case VK_DOWN: ScrollTo(scrollX_, scrollY_ + LineHeight()); break;
    case VK_LEFT: ScrollTo(scrollX_ - LineHeight(), scrollY_); break;
    case VK_RIGHT: ScrollTo(scrollX_ + LineHeight(), scrollY_); break;
    case VK_PRIOR: ScrollTo(scrollX_, scrollY_ - page); break;
    case VK_NEXT: ScrollTo(scrollX_, scrollY_ + page); break;
    case VK_SPACE: ScrollTo(scrollX_, scrollY_ + ((shift & ssShift) != 0 ? -page : page)); break;
    case VK_HOME: ScrollTo(0, 0); break;
    // The full page height lies past the last offset; ScrollTo clamps it to the bottom.
    case VK_END: ScrollTo(0, view_->Document().Height()); break;
    case 'A': if (ctrl) view_->SelectAll(); break;
    case 'C': if (ctrl) view_->CopySelection(); break;
    case VK_INSERT: if (ctrl) view_->CopySelection(); break;
    // The old control's Ctrl+N: the page in a new window.
    case 'N': if (ctrl) view_->RequestNewWindow(view_->LocationURL(), NewWindowUserInited | NewWindowFirst); break;
    // Other keys go to the default handler, which keeps its result.
    default: DefaultHandler(m); return;
  }
  m.Result = 0;
}
