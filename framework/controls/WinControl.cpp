/*
 * Binds framework controls to native windows and runs their messages, child list, tab order,
 * focus, keys, painting and layout. Each framework class name is registered once with InitWndProc
 * as its procedure, and the native procedure it replaced is kept in ClassProcs. CreateWnd sets
 * g_creating so that the new window's first message attaches it to its control. After that,
 * FindControl's map routes each message to HandleNativeMessage, which runs the control's
 * WindowProc; DefaultHandler passes what is left to the kept native procedure. Parents reflect
 * child notifications back as CN_ messages, forward mouse input to windowless children and paint
 * those children themselves, and Realign lays out aligned children once nothing defers it.
 */
#include "framework/controls/WinControl.h"

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>

#include "framework/controls/ControlProperties.h"
#include "framework/controls/PaintScope.h"
#include "framework/core/Exception.h"
#include "framework/core/Unicode.h"
#include "framework/forms/Application.h"
#include "framework/forms/CustomForm.h"
#include "framework/forms/Screen.h"
#include "framework/graphics/Brush.h"
#include "framework/graphics/Colors.h"
#include "framework/graphics/Font.h"

namespace {

// The executable's module handle: the instance for class registration and window creation, and
// part of the control atom's name.
HINSTANCE ModuleInstance() { return GetModuleHandleW(nullptr); }

// The control whose window CreateWindowEx is making right now; its first message binds it.
TWinControl* g_creating = nullptr;

// Native procedure behind each framework window class (in a struct: a template
// argument would drop the procedure's calling convention).
struct TNativeProc {
  // The procedure a class's messages end at through DefaultHandler; DefWindowProcW when the class
  // gave none.
  WNDPROC Proc;
};
// Keyed by framework class name. An entry is added only after registration succeeded or the name
// already existed, so each later CreateWnd of that class skips RegisterClassExW.
std::map<std::u16string, TNativeProc>& ClassProcs() {
  static std::map<std::u16string, TNativeProc> procs;
  return procs;
}

// Child window IDs start at 1001 and each child window gets a new one; ReflectToChild finds a
// WM_MEASUREITEM sender by this ID through GetDlgItem.
int NextControlId() {
  static int id = 1000;
  return ++id;
}

// Reinterprets UTF-16 storage as wchar_t, which is 16 bits on Windows; the pointer is valid only
// while the string lives.
LPCWSTR W(const std::u16string& s) { return reinterpret_cast<LPCWSTR>(s.c_str()); }

// The controls of this process by window. The window property says the same to anyone
// outside; reading it costs a round trip to the server on every message, this does not.
struct TWindowMap {
  // Held for every lookup, attach and detach of a window.
  std::mutex Lock;
  std::unordered_map<HWND, TWinControl*> Controls;
};
TWindowMap& Windows() {
  static TWindowMap* map = new TWindowMap;  // never destroyed: windows may outlive static objects
  return *map;
}

}  // namespace

// Module handle and thread id as 8 hex digits each. The name is built once, on the first call, so
// every later thread sees the first caller's thread id.
const std::u16string& ControlAtomName() {
  // On 64-bit the module handle is cut to its low 32 bits, as "%.8X" would print it.
  static const std::u16string name =
      u"ControlOfs" +
      IntToHex(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ModuleInstance())), 8) +
      IntToHex(GetCurrentThreadId(), 8);
  return name;
}

ATOM ControlAtom() {
  // Added once and then used as the window property key in AttachWindow and DetachWindow.
  static const ATOM atom = GlobalAddAtomW(W(ControlAtomName()));
  return atom;
}

// The same lookup for callers that deal in TControl.
TControl* ControlFromHandle(HWND window) { return TWinControl::FindControl(window); }

// A null window returns null without taking the lock; otherwise the result is the control bound by
// AttachWindow, or null for a window that is not a framework window or has been detached.
TWinControl* TWinControl::FindControl(HWND window) {
  if (window == nullptr) return nullptr;
  TWindowMap& map = Windows();
  std::lock_guard<std::mutex> hold(map.Lock);
  auto found = map.Controls.find(window);
  return found != map.Controls.end() ? found->second : nullptr;
}

// Procedure of every framework class, so it sees every message, starting with the first one a new
// window gets.
LRESULT CALLBACK InitWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWinControl* control = TWinControl::FindControl(window);
  // A window not yet in the map is the one CreateWnd is making. g_creating is cleared before
  // attaching, so a window created while this message is handled is not bound to this control.
  if (control == nullptr) {
    control = g_creating;
    // A window of a framework class with no control pending gets plain default handling.
    if (control == nullptr) return DefWindowProcW(window, msg, wParam, lParam);
    g_creating = nullptr;
    control->AttachWindow(window);
  }
  return control->HandleNativeMessage(msg, wParam, lParam);
}

IMPLEMENT_CLASS_WITH_PROPERTIES(TWinControl) {
  p.Integer(u"TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
  p.Boolean(u"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop);
}

// The brush starts with the control's colour; CM_COLORCHANGED keeps it in step afterwards.
TWinControl::TWinControl(TComponent* owner) : TControl(owner), brush_(new TBrush) {
  brush_->SetColor(Color());
}

// Order matters: marking destruction first makes Realign and DestroyWnd's text save stand down.
// Then the form drops this control, the windows go (children's first, through DestroyHandle), and
// only then are the child objects freed.
void TWinControl::BeforeDestruction() {
  Destroying();
  if (TCustomForm* form = ParentForm(); form != nullptr && form != this)
    form->ControlDestroying(this);
  if (handle_ != nullptr) DestroyHandle();
  // A parent takes its children with it, whoever owns them.
  while (!controls_.empty()) controls_.back()->Free();
  TControl::BeforeDestruction();
}

// Creates the window on demand, parents first; with no parent window anywhere up the chain,
// CreateWnd throws.
HWND TWinControl::Handle() {
  HandleNeeded();
  return handle_;
}

// True when this control or any ancestor has a window, so a child whose own window is not made yet
// still lays out as under a live one (see SetBounds).
bool TWinControl::HandleAvailable() const {
  for (const TWinControl* c = this; c != nullptr; c = c->Parent())
    if (c->handle_ != nullptr) return true;
  return false;
}

// Parents first, because CreateParams asks the parent's handle for WndParent.
void TWinControl::HandleNeeded() {
  if (handle_ != nullptr) return;
  if (Parent() != nullptr) Parent()->HandleNeeded();
  CreateHandle();
}

// For a control with no framework parent, hosted in a foreign window; a live window is moved only
// in that case.
void TWinControl::SetParentWindow(HWND window) {
  if (window == parentWindow_) return;
  parentWindow_ = window;
  if (handle_ != nullptr && Parent() == nullptr) ::SetParent(handle_, window);
}

// Defaults for a framework-drawn window: WS_CLIPCHILDREN only when the control accepts children.
// Keeping DefWindowProcW as the class procedure leaves NativeBackground false.
void TWinControl::CreateParams(TCreateParams& p) {
  p.Caption = text_;
  p.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if ((ControlStyle() & csAcceptsControls) != 0) p.Style |= WS_CLIPCHILDREN;
  if (visible_) p.Style |= WS_VISIBLE;
  if (!Enabled()) p.Style |= WS_DISABLED;
  if (tabStop_) p.Style |= WS_TABSTOP;
  p.X = left_;
  p.Y = top_;
  p.Width = width_;
  p.Height = height_;
  p.WndParent = Parent() != nullptr ? Parent()->Handle() : parentWindow_;
  p.WinClassName = ClassName();
  p.WindowClass.cbSize = sizeof(WNDCLASSEXW);
  p.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  p.WindowClass.lpfnWndProc = DefWindowProcW;
  p.WindowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
}

// Takes a system class's definition, so the framework class subclasses it and the system class's
// procedure becomes defWndProc_. Common controls are initialised once per process, on the first
// call. CS_GLOBALCLASS is cleared so the copy registers as this module's own class, and an unknown
// native class throws EOutOfResources.
void TWinControl::CreateSubClass(TCreateParams& p, const char16_t* nativeClass) {
  static bool commonControls = [] {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_COOL_CLASSES | ICC_BAR_CLASSES |
                                              ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
    return InitCommonControlsEx(&icc) != FALSE;
  }();
  (void)commonControls;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  if (!GetClassInfoExW(nullptr, reinterpret_cast<LPCWSTR>(nativeClass), &wc))
    throw EOutOfResources(u"Window class " + std::u16string(nativeClass) + u" is not available");
  p.WindowClass = wc;
  p.WindowClass.style &= ~CS_GLOBALCLASS;
}

void TWinControl::CreateWnd() {
  TCreateParams p;
  CreateParams(p);
  // A child with no parent window throws before anything is registered.
  if ((p.Style & WS_CHILD) != 0 && p.WndParent == nullptr)
    throw EInvalidOperation(u"Control '" + Name() + u"' has no parent window");
  auto& procs = ClassProcs();
  auto known = procs.find(p.WinClassName);
  // The first creation under this class name registers it with InitWndProc in place of the native
  // procedure, which is recorded for DefaultHandler.
  if (known == procs.end()) {
    WNDCLASSEXW wc = p.WindowClass;
    wc.cbSize = sizeof(wc);
    WNDPROC native = wc.lpfnWndProc != nullptr ? wc.lpfnWndProc : DefWindowProcW;
    wc.lpfnWndProc = InitWndProc;
    wc.hInstance = ModuleInstance();
    wc.lpszClassName = W(p.WinClassName);
    if (RegisterClassExW(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
      RaiseLastOSError(u"Cannot register window class " + p.WinClassName);
    known = procs.emplace(p.WinClassName, TNativeProc{native}).first;
  }
  defWndProc_ = known->second.Proc;
  // Set only around creation; a throw clears it so that no later window of the class is bound to
  // this control.
  g_creating = this;
  try {
    CreateWindowHandle(p);
  } catch (...) {
    g_creating = nullptr;
    throw;
  }
  // Still set when creation failed before any message arrived; cleared only when it is still this
  // control.
  if (g_creating == this) g_creating = nullptr;
  if (handle_ == nullptr) RaiseLastOSError(u"Error creating window for " + ClassName());
  // A window with plain default handling gets no WM_SETFONT.
  if (!NativeBackground()) return;
  Perform(WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
}

// Each child window gets a fresh ID as its HMENU; a top-level window gets none.
void TWinControl::CreateWindowHandle(const TCreateParams& p) {
  HMENU id = (p.Style & WS_CHILD) != 0 ? reinterpret_cast<HMENU>(static_cast<intptr_t>(NextControlId()))
                                       : nullptr;
  HWND window = CreateWindowExW(p.ExStyle, W(p.WinClassName), W(p.Caption), p.Style, p.X, p.Y,
                                p.Width, p.Height, p.WndParent, id, ModuleInstance(), p.Param);
  // The first message has bound it already; a window that took none still gets bound.
  if (window != nullptr && handle_ == nullptr) AttachWindow(window);
}

// Binds the window both ways: a property for readers outside the process's map, and the map for
// FindControl. Any earlier map entry for the handle is overwritten.
void TWinControl::AttachWindow(HWND window) {
  handle_ = window;
  SetPropW(window, MAKEINTATOM(ControlAtom()), this);
  TWindowMap& map = Windows();
  std::lock_guard<std::mutex> hold(map.Lock);
  map.Controls[window] = this;
}

// The map entry is erased only while it still names this control, so detaching never drops another
// control's binding.
void TWinControl::DetachWindow() {
  if (handle_ == nullptr) return;
  RemovePropW(handle_, MAKEINTATOM(ControlAtom()));
  {
    TWindowMap& map = Windows();
    std::lock_guard<std::mutex> hold(map.Lock);
    auto found = map.Controls.find(handle_);
    if (found != map.Controls.end() && found->second == this) map.Controls.erase(found);
  }
  handle_ = nullptr;
}

// csCreating makes every Realign during creation defer (the window's own and its children's
// layout). The one Realign at the end runs with all windows present.
void TWinControl::CreateHandle() {
  if (handle_ != nullptr) return;
  SetControlState(ControlState() | csCreating);
  try {
    CreateWnd();
  } catch (...) {
    SetControlState(ControlState() & ~csCreating);
    throw;
  }
  UpdateZOrder();
  // A hidden child gets its window when it is shown or its handle is asked for: the
  // pages not in front cost nothing until they are opened.
  for (TControl* c : std::vector<TControl*>(controls_))
    if (auto* w = As<TWinControl>(c); w != nullptr && w->visible_) w->CreateHandle();
  SetControlState(ControlState() & ~csCreating);
  Realign();
}

// Only the windows go, children's first, while csDestroyingHandle is set; the control objects
// stay, and HandleNeeded makes the windows again.
void TWinControl::DestroyHandle() {
  if (handle_ == nullptr) return;
  SetControlState(ControlState() | csDestroyingHandle);
  for (TControl* c : controls_)
    if (auto* w = As<TWinControl>(c)) w->DestroyHandle();
  DestroyWnd();
  SetControlState(ControlState() & ~csDestroyingHandle);
}

// Keeps the text for CreateParams's Caption when the window is made again; skipped when the
// control itself is being destroyed.
void TWinControl::DestroyWnd() {
  // What lives in the window must survive it.
  if (!IsDestroying()) text_ = GetText();
  DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle() {
  HWND window = handle_;
  if (window == nullptr) return;
  DestroyWindow(window);
  // WM_NCDESTROY detached it; a window destroyed elsewhere still leaves nothing behind.
  if (handle_ == window) DetachWindow();
}

// Sent as a message, so a derived WndProc that handles CM_RECREATEWND sees it; nothing happens
// without a live window.
void TWinControl::RecreateWnd() {
  if (handle_ != nullptr) Perform(CM_RECREATEWND);
}

// Every message of a framework window enters here and goes through the application's preview
// first.
LRESULT TWinControl::HandleNativeMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage m{msg, wParam, lParam, 0};
  // A handler may free the control; the token shows whether it is still alive before DetachWindow
  // touches it.
  auto life = LifeToken();
  // Any exception from a handler is reported and stops here, so none crosses the native procedure;
  // m.Result keeps whatever was set before the throw.
  try {
    if (Application != nullptr) Application->PreviewMessage(this, m);
    TControl::WindowProc()(m);
  } catch (const std::exception& e) {
    ::HandleException(e);
  } catch (...) {
    ::HandleException(Exception(u"Unknown error"));
  }
  // WM_NCDESTROY is a window's last message: unbinding here leaves no map entry for a dead handle.
  if (msg == WM_NCDESTROY && life->Alive) DetachWindow();
  return m.Result;
}

// True for classes built over a native class, whose procedure is something other than
// DefWindowProcW.
bool TWinControl::NativeBackground() const { return defWndProc_ != nullptr && defWndProc_ != DefWindowProcW; }

void TWinControl::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_PAINT: WMPaint(m); return;
    case WM_ERASEBKGND: WMEraseBkgnd(m); return;
    case WM_SETCURSOR: WMSetCursor(m); return;
    case WM_SETFOCUS: WMFocus(m, true); return;
    case WM_KILLFOCUS: WMFocus(m, false); return;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(m); return;
    // The native procedure sees the new size first, then the children are laid out in it.
    case WM_SIZE: DefaultHandler(m); Realign(); return;
    // A notification from a child window goes back to that child's control as a CN_ message; one
    // that no control takes falls through to TControl::WndProc.
    case WM_COMMAND: case WM_NOTIFY: case WM_DRAWITEM: case WM_MEASUREITEM:
    case WM_DELETEITEM: case WM_COMPAREITEM: case WM_HSCROLL: case WM_VSCROLL:
    case WM_CTLCOLORBTN: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC: case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORDLG: case WM_CHARTOITEM: case WM_VKEYTOITEM:
      if (ReflectToChild(m)) return;
      break;
    // The Do* helpers return true when a handler set the key to 0, which swallows the message.
    case WM_KEYDOWN: case WM_SYSKEYDOWN: if (DoKeyDown(m)) return; break;
    case WM_KEYUP: case WM_SYSKEYUP: if (DoKeyUp(m)) return; break;
    case WM_CHAR: if (DoKeyPress(m)) return; break;
    case CN_KEYDOWN: case CN_SYSKEYDOWN: CNKeyDown(m); return;
    case CN_CHAR: CNChar(m); return;
    case CN_SYSCHAR: CNSysChar(m); return;
    case CN_CTLCOLORBTN: case CN_CTLCOLOREDIT: case CN_CTLCOLORLISTBOX:
    case CN_CTLCOLORSCROLLBAR: case CN_CTLCOLORSTATIC: case CN_CTLCOLORMSGBOX:
    case CN_CTLCOLORDLG:
      CNCtlColor(m); return;
    case CM_DIALOGKEY: CMDialogKey(m); return;
    case CM_DIALOGCHAR: CMDialogChar(m); return;
    case CM_ENTER: DoEnter(); return;
    case CM_EXIT: DoExit(); return;
    case CM_FOCUSCHANGED: Broadcast(m); return;
    // Every window under this control is destroyed under csRecreating and made again, and focus
    // returns to the new window if the old one had it.
    case CM_RECREATEWND:
      if (handle_ != nullptr) {
        bool focused = Focused();
        SetControlState(ControlState() | csRecreating);
        DestroyHandle();
        SetControlState(ControlState() & ~csRecreating);
        HandleNeeded();
        if (focused) ::SetFocus(handle_);
      }
      return;
    // A child shown under a parent that has a window gets its window now; a child that has a
    // window is only shown or hidden; a hidden child with no window stays without one.
    case CM_VISIBLECHANGED:
      if (handle_ == nullptr && visible_ && Parent() != nullptr && Parent()->handle_ != nullptr)
        CreateHandle();  // made visible: the window comes with it
      else if (handle_ != nullptr)
        SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                         (Visible() ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
      return;
    case CM_ENABLEDCHANGED:
      if (handle_ != nullptr) EnableWindow(handle_, Enabled());
      Invalidate();
      return;
    // Children are told through a copy of the list, so a handler may add or remove children.
    case CM_COLORCHANGED: {
      brush_->SetColor(Color());
      TMessage n{CM_PARENTCOLORCHANGED, 0, 0, 0};
      for (TControl* c : std::vector<TControl*>(controls_)) c->WindowProc()(n);
      Invalidate();
      return;
    }
    case CM_FONTCHANGED: {
      if (handle_ != nullptr && NativeBackground())
        Perform(WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), TRUE);
      TMessage n{CM_PARENTFONTCHANGED, 0, 0, 0};
      for (TControl* c : std::vector<TControl*>(controls_)) c->WindowProc()(n);
      Invalidate();
      return;
    }
    case CM_SHOWHINTCHANGED: {
      TMessage n{CM_PARENTSHOWHINTCHANGED, 0, 0, 0};
      for (TControl* c : std::vector<TControl*>(controls_)) c->WindowProc()(n);
      return;
    }
    case CM_TEXTCHANGED: return;
  }
  // Wheel messages are left out because their coordinates are screen coordinates; other mouse
  // messages go to a windowless child under the point.
  if (m.Msg >= WM_MOUSEFIRST && m.Msg <= WM_MOUSELAST && m.Msg != WM_MOUSEWHEEL &&
      m.Msg != WM_MOUSEHWHEEL && ForwardToWindowless(m))
    return;
  TControl::WndProc(m);
}

// With no window, TControl's default handling applies.
void TWinControl::DefaultHandler(TMessage& m) {
  if (handle_ == nullptr) {
    TControl::DefaultHandler(m);
    return;
  }
  // Framework messages mean nothing to the native procedure.
  if (m.Msg >= CM_BASE && m.Msg < 0xC000) return;
  m.Result = CallWindowProcW(defWndProc_, handle_, m.Msg, m.WParam, m.LParam);
}

bool TWinControl::ReflectToChild(TMessage& m) {
  HWND child = nullptr;
  switch (m.Msg) {
    case WM_COMMAND: child = reinterpret_cast<HWND>(m.LParam); break;
    case WM_NOTIFY: child = reinterpret_cast<NMHDR*>(m.LParam)->hwndFrom; break;
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam);
      if (dis->CtlType != ODT_MENU) child = dis->hwndItem;
      break;
    }
    case WM_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam);
      if (mis->CtlType != ODT_MENU && handle_ != nullptr) child = GetDlgItem(handle_, static_cast<int>(mis->CtlID));
      break;
    }
    case WM_DELETEITEM: child = reinterpret_cast<DELETEITEMSTRUCT*>(m.LParam)->hwndItem; break;
    case WM_COMPAREITEM: child = reinterpret_cast<COMPAREITEMSTRUCT*>(m.LParam)->hwndItem; break;
    // The WM_CTLCOLOR*, scroll, WM_CHARTOITEM and WM_VKEYTOITEM messages carry the sending
    // control's window in lParam.
    default: child = reinterpret_cast<HWND>(m.LParam); break;
  }
  // A window's own scroll bars send a null handle; neither that nor this window's own handle is
  // reflected.
  if (child == nullptr || child == handle_) return false;
  TWinControl* control = FindControl(child);
  if (control == nullptr) return false;
  // The child's answer to CN_BASE plus the message becomes the parent's answer.
  m.Result = control->Perform(m.Msg + CN_BASE, m.WParam, m.LParam);
  return true;
}

// The reflected WM_CTLCOLOR* reply: the child's font colour and colour, and its brush, which the
// control owns and keeps past this call.
void TWinControl::CNCtlColor(TMessage& m) {
  auto dc = reinterpret_cast<HDC>(m.WParam);
  SetTextColor(dc, ColorToRGB(Font()->Color()));
  SetBkColor(dc, ColorToRGB(Color()));
  m.Result = reinterpret_cast<LRESULT>(brush_->Handle());
}

// --- children --------------------------------------------------------------------

void TWinControl::InsertControl(TControl* control) {
  // Inserting a child already here does nothing. Parent-derived font, colour and hint are pushed
  // before the window is placed, so it starts with them.
  if (control->parent_ == this) return;
  controls_.push_back(control);
  control->parent_ = this;
  auto* windowed = As<TWinControl>(control);
  if (windowed != nullptr) InsertTab(windowed);
  if (control->ParentFont()) control->Perform(CM_PARENTFONTCHANGED);
  if (control->ParentColor()) control->Perform(CM_PARENTCOLORCHANGED);
  if (control->ParentShowHint()) control->Perform(CM_PARENTSHOWHINTCHANGED);
  // A child that has a window is moved under this one; a visible child without one gets it now; a
  // hidden child waits until shown.
  if (windowed != nullptr && handle_ != nullptr) {
    if (windowed->handle_ != nullptr) ::SetParent(windowed->handle_, handle_);
    else if (windowed->visible_) windowed->CreateHandle();
  }
  if (control->Align() != TAlign::alNone || autoSize_) Realign();
  // wParam is the child, lParam 1 for insertion and 0 for removal; TToolBar rebuilds its native
  // buttons on this message.
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), 1);
  control->Invalidate();
}

void TWinControl::RemoveControl(TControl* control) {
  auto it = std::find(controls_.begin(), controls_.end(), control);
  if (it == controls_.end()) return;
  control->Invalidate();
  // Capture must not name a child that is no longer here.
  if (captureControl_.Get() == control) captureControl_.Reset();
  if (auto* windowed = As<TWinControl>(control)) {
    if (TCustomForm* form = ParentForm(); form != nullptr) form->ControlDestroying(windowed);
    // The child's window goes, but the object survives and gets a new window if it is inserted
    // again.
    windowed->DestroyHandle();
    RemoveTab(windowed);
  }
  controls_.erase(std::find(controls_.begin(), controls_.end(), control));
  control->parent_ = nullptr;
  // No layout while this control itself is being destroyed.
  if ((control->Align() != TAlign::alNone || autoSize_) && !IsDestroying()) Realign();
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), 0);
}

// Walks up from the given control, so this control counts as containing itself.
bool TWinControl::ContainsControl(const TControl* control) const {
  for (const TControl* c = control; c != nullptr; c = c->Parent())
    if (c == this) return true;
  return false;
}

// Searched from the end, because later children paint later and lie on top. CM_HITTEST in child
// coordinates lets a child decline a point inside its bounds; a zero answer moves the search to
// the child below.
TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled, bool allowWinControls) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    bool windowed = c->Is<TWinControl>();
    if (windowed && !allowWinControls) continue;
    if (!c->Visible() || (!c->Enabled() && !allowDisabled)) continue;
    if (!c->BoundsRect().Contains(p)) continue;
    TPoint local(p.X - c->Left(), p.Y - c->Top());
    if (c->Perform(CM_HITTEST, 0, MAKELPARAM(local.X, local.Y)) != 0) return c;
  }
  return nullptr;
}

// To front means the end of the list (painted last, hit first); to back means the start. A child
// with a window moves in the window Z order too.
void TWinControl::ReorderChild(TControl* control, bool toFront) {
  auto it = std::find(controls_.begin(), controls_.end(), control);
  if (it == controls_.end()) return;
  controls_.erase(it);
  controls_.insert(toFront ? controls_.end() : controls_.begin(), control);
  auto* windowed = As<TWinControl>(control);
  if (windowed != nullptr && windowed->handle_ != nullptr)
    SetWindowPos(windowed->handle_, toFront ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  control->Invalidate();
}

// Stops at the first child that sets a nonzero Result; iterates a copy so handlers may change the
// list.
void TWinControl::Broadcast(TMessage& m) {
  for (TControl* c : std::vector<TControl*>(controls_)) {
    c->WindowProc()(m);
    if (m.Result != 0) return;
  }
}

// A captured windowless child gets the mouse wherever the point is; when this control itself holds
// the capture, nothing is forwarded.
bool TWinControl::ForwardToWindowless(TMessage& m) {
  TControl* target = nullptr;
  if (Application != nullptr) {
    TControl* captured = Application->CaptureControl();
    if (captured != nullptr && captured != this && captured->Parent() == this) target = captured;
  }
  // Signed shorts keep points left of or above the client area negative during capture: a LOWORD
  // of 0xFFF6 becomes -10.
  TPoint p(static_cast<short>(LOWORD(m.LParam)), static_cast<short>(HIWORD(m.LParam)));
  if (target == nullptr) {
    if (Application != nullptr && Application->CaptureControl() == this) return false;
    target = ControlAtPos(p, false);
  }
  if (target == nullptr) return false;
  // lParam is rewritten to child coordinates: point (50,20) for a child at (40,10) arrives as
  // (10,10).
  m.Result = target->Perform(m.Msg, m.WParam, MAKELPARAM(p.X - target->Left(), p.Y - target->Top()));
  return true;
}

// --- tab order and focus -----------------------------------------------------------

void TWinControl::InsertTab(TWinControl* child) { tabList_.push_back(child); }

void TWinControl::RemoveTab(TWinControl* child) {
  tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), child), tabList_.end());
}

// The position in the parent's tab list, or -1 with no parent or when not in the list.
int TWinControl::TabOrder() const {
  if (Parent() == nullptr) return -1;
  auto& list = Parent()->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// Clamped after removal: with four entries, order 10 becomes 3 and the control goes to the end.
void TWinControl::SetTabOrder(int order) {
  if (Parent() == nullptr) return;
  auto& list = Parent()->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  order = std::clamp(order, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + order, this);
}

void TWinControl::SetTabStop(bool v) {
  if (v == tabStop_) return;
  tabStop_ = v;
  if (handle_ != nullptr) {
    LONG_PTR style = GetWindowLongPtrW(handle_, GWL_STYLE);
    SetWindowLongPtrW(handle_, GWL_STYLE, v ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP));
  }
  Perform(CM_TABSTOPCHANGED);
}

// Depth first, each control before its own children.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
  for (TWinControl* c : tabList_) {
    list.push_back(c);
    c->GetTabOrderList(list);
  }
}

// Every control from this one up to, but not including, the form must be visible and enabled.
bool TWinControl::CanFocus() const {
  TCustomForm* form = ParentForm();
  if (form == nullptr) return false;
  for (const TControl* c = this; c != form; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const { return handle_ != nullptr && GetFocus() == handle_; }

// Under a form the form does the focusing; a form itself, or a control with no form, focuses its
// own window (made if needed) and throws when the platform refuses.
void TWinControl::SetFocus() {
  TCustomForm* form = ParentForm();
  if (form != nullptr && form != this) {
    form->FocusControl(this);
    return;
  }
  if (::SetFocus(Handle()) == nullptr && GetFocus() != handle_)
    throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
}

// The native procedure handles focus first; only a gain is reported to the form.
void TWinControl::WMFocus(TMessage& m, bool gained) {
  DefaultHandler(m);
  if (!gained) return;
  if (TCustomForm* form = ParentForm(); form != nullptr) form->SetFocusedControl(this);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// --- keyboard ------------------------------------------------------------------------

void TWinControl::KeyDown(WORD& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(WORD& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char16_t& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

// Shift and Ctrl come from the current key state, Alt from bit 29 of the key data, the context
// code.
static TShiftState KeyDataToShift(LPARAM keyData) {
  TShiftState s = 0;
  if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
  if ((keyData & 0x20000000) != 0) s |= ssAlt;
  return s;
}

// A form with KeyPreview may take the key first. OnKeyDown may change the key, which is written
// back for the native procedure, or set it to 0 to swallow it.
bool TWinControl::DoKeyDown(TMessage& m) {
  TCustomForm* form = ParentForm();
  if (form != nullptr && form != this && form->KeyPreview() && form->DoKeyDown(m)) return true;
  if ((ControlStyle() & csNoStdEvents) != 0) return false;
  WORD key = static_cast<WORD>(m.WParam);
  KeyDown(key, KeyDataToShift(m.LParam));
  if (key == 0) return true;
  m.WParam = key;
  return false;
}

bool TWinControl::DoKeyUp(TMessage& m) {
  TCustomForm* form = ParentForm();
  if (form != nullptr && form != this && form->KeyPreview() && form->DoKeyUp(m)) return true;
  if ((ControlStyle() & csNoStdEvents) != 0) return false;
  WORD key = static_cast<WORD>(m.WParam);
  KeyUp(key, KeyDataToShift(m.LParam));
  if (key == 0) return true;
  m.WParam = key;
  return false;
}

bool TWinControl::DoKeyPress(TMessage& m) {
  TCustomForm* form = ParentForm();
  if (form != nullptr && form != this && form->KeyPreview() && form->DoKeyPress(m)) return true;
  if ((ControlStyle() & csNoStdEvents) != 0) return false;
  auto key = static_cast<char16_t>(m.WParam);
  KeyPress(key);
  if (key == 0) return true;
  m.WParam = key;
  return false;
}

// Result 1 means the framework used the key. A form shortcut goes first. Then, for CN_KEYDOWN
// only, Tab, arrows, Enter or Escape go to the form as CM_DIALOGKEY unless WM_GETDLGCODE claims
// them; for example, Tab on a control without DLGC_WANTTAB or DLGC_WANTALLKEYS.
void TWinControl::CNKeyDown(TMessage& m) {
  m.Result = 1;
  TCustomForm* form = ParentForm();
  if (form != nullptr && form->IsShortCut(static_cast<WORD>(m.WParam), KeyDataToShift(m.LParam))) return;
  if (m.Msg == CN_KEYDOWN) {
    LRESULT mask = 0;
    switch (m.WParam) {
      case VK_TAB: mask = DLGC_WANTTAB; break;
      case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: mask = DLGC_WANTARROWS; break;
      case VK_RETURN: case VK_EXECUTE: case VK_ESCAPE: case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    }
    if (mask != 0 && (Perform(WM_GETDLGCODE) & (mask | DLGC_WANTALLKEYS)) == 0 && form != nullptr &&
        form->Perform(CM_DIALOGKEY, m.WParam, m.LParam) != 0)
      return;
  }
  m.Result = 0;
}

// A character the control does not want through DLGC_WANTCHARS is offered to the form as
// CM_DIALOGCHAR.
void TWinControl::CNChar(TMessage& m) {
  m.Result = 1;
  TCustomForm* form = ParentForm();
  if ((Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) == 0 && form != nullptr &&
      form->Perform(CM_DIALOGCHAR, m.WParam, m.LParam) != 0)
    return;
  m.Result = 0;
}

// Alt plus a character is always offered to the form first, whatever the control wants.
void TWinControl::CNSysChar(TMessage& m) {
  m.Result = 1;
  TCustomForm* form = ParentForm();
  if (form != nullptr && form->Perform(CM_DIALOGCHAR, m.WParam, m.LParam) != 0) return;
  m.Result = 0;
}

// --- painting ------------------------------------------------------------------------

void TWinControl::WMPaint(TMessage& m) {
  // The native paint is left alone only with no windowless children and no csCustomPaint;
  // otherwise the framework paints and draws the windowless children over it.
  bool hasWindowless = std::any_of(controls_.begin(), controls_.end(),
                                   [](TControl* c) { return !c->Is<TWinControl>(); });
  if (NativeBackground() && !hasWindowless && (ControlState() & csCustomPaint) == 0) {
    DefaultHandler(m);
    return;
  }
  PaintHandler(m);
}

void TWinControl::PaintHandler(TMessage& m) {
  TPaintScope paint(handle_, m.WParam);
  HDC dc = paint.DC();
  m.Result = 0;
  // With no DC, there is nothing to paint.
  if (dc == nullptr) return;
  {
    int saved = SaveDC(dc);
    // Opaque windowless children are cut out of the clip, so the window does not paint under what
    // they cover completely.
    for (TControl* c : controls_) {
      if (c->Is<TWinControl>() || !c->Visible() || (c->ControlStyle() & csOpaque) == 0) continue;
      ExcludeClipRect(dc, c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height());
    }
    RECT clip;
    // PaintWindow is skipped when opaque children cover all that needs painting.
    bool visible = GetClipBox(dc, &clip) != NULLREGION;
    if (visible) PaintWindow(dc);
    RestoreDC(dc, saved);
  }
  // Windowless children are drawn with the clip restored, over the window's own paint.
  PaintControls(dc, nullptr);
}

// Framework-drawn windows paint nothing here; a native class gets WM_PAINT with the DC in wParam.
void TWinControl::PaintWindow(HDC dc) {
  if (!NativeBackground()) return;
  TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
  DefaultHandler(m);
}

// Starts at first when it is found, otherwise at the beginning. Each child that meets the clip box
// draws in its own coordinates: a 20x15 child at (40,10) draws into 0..20 by 0..15, which lands at
// 40..60 by 10..25.
void TWinControl::PaintControls(HDC dc, TControl* first) {
  auto it = controls_.begin();
  if (first != nullptr) {
    auto at = std::find(controls_.begin(), controls_.end(), first);
    if (at != controls_.end()) it = at;
  }
  RECT clip;
  GetClipBox(dc, &clip);
  TRect clipRect(clip);
  for (; it != controls_.end(); ++it) {
    TControl* c = *it;
    if (c->Is<TWinControl>() || !c->Visible()) continue;
    if (!c->BoundsRect().Intersects(clipRect)) continue;
    int saved = SaveDC(dc);
    POINT origin;
    OffsetViewportOrgEx(dc, c->Left(), c->Top(), &origin);
    IntersectClipRect(dc, 0, 0, c->Width(), c->Height());
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    RestoreDC(dc, saved);
  }
}

// A native class erases itself; any other window fills its client area with its brush, and Result
// 1 reports the background as erased.
void TWinControl::WMEraseBkgnd(TMessage& m) {
  if (NativeBackground()) {
    DefaultHandler(m);
    return;
  }
  // As on an unthemed platform, the control's own colour, ParentBackground or not.
  RECT r = ClientRect().ToRECT();
  FillRect(reinterpret_cast<HDC>(m.WParam), &r, brush_->Handle());
  m.Result = 1;
}

void TWinControl::SetParentBackground(bool v) {
  uint32_t style = ControlStyle();
  if (((style & csParentBackground) != 0) == v) return;
  SetControlStyle(v ? (style | csParentBackground) : (style & ~csParentBackground));
  Invalidate();
}

// A cursor set on the screen wins; otherwise the windowless child under the mouse, then this
// control, chooses. If all of them say crDefault, the native handler sets the cursor.
void TWinControl::WMSetCursor(TMessage& m) {
  if (reinterpret_cast<HWND>(m.WParam) == handle_ && LOWORD(m.LParam) == HTCLIENT) {
    TCursor cursor = Screen != nullptr ? Screen->Cursor() : TCursor{crDefault};
    if (cursor == crDefault) {
      POINT pt;
      GetCursorPos(&pt);
      ::ScreenToClient(handle_, &pt);
      TControl* c = ControlAtPos(TPoint(pt.x, pt.y), false);
      cursor = c != nullptr ? c->Cursor() : TCursor{crDefault};
      if (cursor == crDefault) cursor = Cursor();
    }
    if (cursor != crDefault && Screen != nullptr) {
      ::SetCursor(Screen->Cursors(cursor));
      m.Result = 1;
      return;
    }
  }
  DefaultHandler(m);
}

// The background is erased only for controls that are not opaque.
void TWinControl::Invalidate() {
  if (handle_ != nullptr) ::InvalidateRect(handle_, nullptr, (ControlStyle() & csOpaque) == 0);
}

void TWinControl::Update() {
  if (handle_ != nullptr) UpdateWindow(handle_);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

// IsWindowVisible is also false when any ancestor window is hidden.
bool TWinControl::Showing() const {
  if (handle_ == nullptr || !visible_) return false;
  return IsWindowVisible(handle_) != FALSE;
}

void TWinControl::SetParent(TWinControl* parent) { TControl::SetParent(parent); }

void TWinControl::FontChanged() { TControl::FontChanged(); }

std::u16string TWinControl::GetText() const { return TControl::GetText(); }

// --- bounds and alignment --------------------------------------------------------------

void TWinControl::SetBounds(int left, int top, int width, int height) {
  // Negative sizes become zero.
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  if (handle_ == nullptr) {
    bool resized = width != width_ || height != height_;
    TControl::SetBounds(left, top, width, height);
    // A hidden child of a shown window lays its children out as its window would on
    // WM_SIZE, so that it is the same whether its window has been made yet or not.
    if (resized && HandleAvailable()) Realign();
    return;
  }
  // Unchanged bounds send nothing to the window.
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  SetWindowPos(handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  // WM_WINDOWPOSCHANGED took the new values; a window the platform refused to move
  // keeps its own, and the control follows it.
  UpdateBoundsFromWindow();
  RequestAlign();
}

void TWinControl::BoundsChanged() {}

// The old size is kept so that Resize fires on a size change and not on a plain move.
void TWinControl::WMWindowPosChanged(TMessage& m) {
  int oldWidth = width_, oldHeight = height_;
  UpdateBoundsFromWindow();
  DefaultHandler(m);
  if (width_ != oldWidth || height_ != oldHeight) Resize();
}

// A child window's rectangle is mapped into its parent's client coordinates; a top-level window
// keeps screen coordinates.
void TWinControl::UpdateBoundsFromWindow() {
  if (handle_ == nullptr) return;
  RECT r;
  GetWindowRect(handle_, &r);
  HWND parent = GetAncestor(handle_, GA_PARENT);
  if ((GetWindowLongPtrW(handle_, GWL_STYLE) & WS_CHILD) != 0 && parent != nullptr)
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  left_ = r.left;
  top_ = r.top;
  width_ = r.right - r.left;
  height_ = r.bottom - r.top;
}

void TWinControl::UpdateZOrder() {
  // Siblings created earlier lie below: the window goes on top of the last one before it.
  if (Parent() == nullptr || handle_ == nullptr) return;
  HWND after = HWND_TOP;
  for (TControl* c : Parent()->controls_) {
    if (c == this) break;
    if (auto* w = As<TWinControl>(c); w != nullptr && w->handle_ != nullptr) after = w->handle_;
  }
  // With no earlier sibling that has a window, this window goes to the bottom.
  if (after == HWND_TOP) {
    SetWindowPos(handle_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return;
  }
  // SetWindowPos places a window below hWndInsertAfter; go below the next one up instead.
  HWND above = GetWindow(after, GW_HWNDPREV);
  SetWindowPos(handle_, above != nullptr ? above : HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Without a window, TControl's own computation applies.
TRect TWinControl::ClientRect() const {
  if (handle_ == nullptr) return TControl::ClientRect();
  RECT r;
  GetClientRect(handle_, &r);
  return TRect(r);
}

TPoint TWinControl::ClientOrigin() const {
  if (handle_ == nullptr) return TControl::ClientOrigin();
  POINT p{0, 0};
  ::ClientToScreen(handle_, &p);
  return TPoint(p.x, p.y);
}

// Counts nested disables; only the last enable realigns, and only when a Realign was asked for
// meanwhile.
void TWinControl::EnableAlign() {
  if (alignDisabled_ > 0 && --alignDisabled_ == 0 && alignPending_) Realign();
}

// Deferred calls set alignPending_ for EnableAlign, and CreateHandle runs its own Realign after
// creation. csAligning also keeps a child's SetBounds from starting a nested layout.
void TWinControl::Realign() {
  if (alignDisabled_ > 0 || (ControlState() & (csAligning | csCreating)) != 0 || IsDestroying()) {
    alignPending_ = true;
    return;
  }
  alignPending_ = false;
  SetControlState(ControlState() | csAligning);
  TRect r = ClientRect();
  AdjustClientRect(r);
  AlignControls(nullptr, r);
  SetControlState(ControlState() & ~csAligning);
  if (autoSize_) FitToControls();
}

void TWinControl::SetAutoSize(bool v) {
  if (v == autoSize_) return;
  autoSize_ = v;
  if (v) Realign();
}

// Only visible children placed by hand set the extent; with none of them, the size is left alone.
void TWinControl::FitToControls() {
  // The children placed by hand (aligned ones take whatever room there is).
  int right = 0, bottom = 0;
  bool any = false;
  for (TControl* c : controls_) {
    if (!c->Visible() || c->Align() != TAlign::alNone) continue;
    right = std::max(right, c->Left() + c->Width());
    bottom = std::max(bottom, c->Top() + c->Height());
    any = true;
  }
  // Children ending at x 120 and y 80 give a 120 by 80 client area.
  if (any && (right != ClientWidth() || bottom != ClientHeight())) SetClientSize(right, bottom);
}

// Edges are taken in a fixed order (top, bottom, left, right, then client), each child using up
// part of rect. For client 200x100: a top child 20 high leaves top at 20, a left child 50 wide
// gets (0,20,50,80), and a client child gets (50,20,150,80).
void TWinControl::AlignControls(TControl*, TRect& rect) {
  static const TAlign order[] = {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight,
                                 TAlign::alClient};
  for (TAlign align : order) {
    std::vector<TControl*> group;
    for (TControl* c : controls_)
      if (c->Align() == align && c->Visible()) group.push_back(c);
    // Earlier position first along the alignment edge; ties keep the list order.
    std::stable_sort(group.begin(), group.end(), [align](TControl* a, TControl* b) {
      switch (align) {
        case TAlign::alTop: return a->Top() < b->Top();
        case TAlign::alBottom: return a->Top() + a->Height() > b->Top() + b->Height();
        case TAlign::alLeft: return a->Left() < b->Left();
        case TAlign::alRight: return a->Left() + a->Width() > b->Left() + b->Width();
        default: return false;
      }
    });
    for (TControl* c : group) {
      int w = c->Width(), h = c->Height();
      switch (align) {
        case TAlign::alTop:
          c->SetBounds(rect.Left, rect.Top, rect.Width(), h);
          // The height read after SetBounds is used, so a child that ended up with another height
          // takes that much room.
          rect.Top += c->Height();
          break;
        case TAlign::alBottom:
          c->SetBounds(rect.Left, rect.Bottom - h, rect.Width(), h);
          rect.Bottom -= c->Height();
          break;
        case TAlign::alLeft:
          c->SetBounds(rect.Left, rect.Top, w, rect.Height());
          rect.Left += c->Width();
          break;
        case TAlign::alRight:
          c->SetBounds(rect.Right - w, rect.Top, w, rect.Height());
          rect.Right -= c->Width();
          break;
        default:
          c->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
          break;
      }
      // rect never turns inside out: children placed after the room runs out get zero size, not
      // negative.
      if (rect.Bottom < rect.Top) rect.Bottom = rect.Top;
      if (rect.Right < rect.Left) rect.Right = rect.Left;
    }
  }
}
