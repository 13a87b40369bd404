/*
 * Implements top-level forms on top of the scrolling window control: the properties the form
 * reader can set, the window style and placement derived from border style, icons, position and
 * menu, showing and hiding, activation and focus bookkeeping, closing, and modal display. The
 * style is computed in CreateParams and PlaceWindow each time the window is made, so setters for
 * frame-related values either recreate the window or patch the live one when it exists. Show and
 * Hide go through SetVisible, whose CM_VISIBLECHANGED reaches CMVisibleChanged to fire OnShow or
 * OnHide and call ShowWindow. ShowModal runs its own message loop through Application until
 * ModalResult is set and CloseModal accepts it; Close on a modal form only sets ModalResult.
 */
#include "framework/forms/CustomForm.h"

#include <algorithm>

#include "framework/controls/ControlProperties.h"
#include "framework/core/Exception.h"
#include "framework/forms/Application.h"
#include "framework/forms/Screen.h"
#include "framework/graphics/Colors.h"
#include "framework/graphics/Font.h"
#include "framework/menus/MainMenu.h"
#include "framework/menus/Menu.h"
#include "framework/menus/PopupMenu.h"

// Each published property pairs a getter with a setter, so a value read from a form description
// goes through the same setter code as one assigned at run time.
IMPLEMENT_CLASS_WITH_PROPERTIES(TCustomForm) {
  PublishCaption(p);
  PublishColor(p);
  PublishFont(p);
  p.Enum<TFormBorderStyle>(u"BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle);
  p.Set<TBorderIcon>(u"BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons);
  p.Enum<TPosition>(u"Position", &TCustomForm::Position, &TCustomForm::SetPosition);
  p.Enum<TFormStyle>(u"FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle);
  p.Enum<TWindowState>(u"WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState);
  p.Object<TMainMenu>(u"Menu", &TCustomForm::Menu, &TCustomForm::SetMenu);
  p.Boolean(u"KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview);
  p.Boolean(u"AutoScroll", &TCustomForm::AutoScroll, &TCustomForm::SetAutoScroll);
  p.Boolean(u"AutoSize", &TCustomForm::AutoSize, &TCustomForm::SetAutoSize);
  p.Integer(u"ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth);
  p.Integer(u"ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight);
}
IMPLEMENT_CLASS(TForm)

TCustomForm::TCustomForm(TComponent* owner) : TScrollingWinControl(owner) {
  // Forms start hidden whatever the base default is; they appear only through Show, ShowModal or
  // setting Visible, which all end in CMVisibleChanged.
  visible_ = false;
  SetControlStyle(ControlStyle() | csAcceptsControls);
  SetColor(clBtnFace);
  SetParentFont(false);
  Font()->SetName(u"MS Sans Serif");
  Font()->SetHeight(-11);
  SetParentFont(false);
  SetBounds(0, 0, 320, 240);
  // Registered with Screen so it appears in its form list; BeforeDestruction removes it again.
  if (Screen != nullptr) Screen->AddForm(this);
}

// Destroying() is called before OnDestroy runs; an exception from OnDestroy is reported through
// the global handler so it cannot stop the destruction. Screen's active form is cleared if it is
// this one, so Screen is not left pointing at a freed form.
void TCustomForm::BeforeDestruction() {
  Destroying();
  if (OnDestroy) {
    try {
      OnDestroy(this);
    } catch (const std::exception& e) {
      ::HandleException(e);
    }
  }
  if (Screen != nullptr) {
    Screen->RemoveForm(this);
    if (Screen->ActiveForm() == this) Screen->SetActiveForm(nullptr);
  }
  TScrollingWinControl::BeforeDestruction();
}

bool TCustomForm::IsMainForm() const { return Application != nullptr && Application->MainForm() == this; }

// The border style is part of the window style, so a change rebuilds the window; an unchanged
// value returns early to avoid a needless rebuild.
void TCustomForm::SetBorderStyle(TFormBorderStyle style) {
  if (style == borderStyle_) return;
  borderStyle_ = style;
  RecreateWnd();
}

// Border icons are baked into the window style as well, so the same early return and rebuild
// apply.
void TCustomForm::SetBorderIcons(uint32_t icons) {
  if (icons == borderIcons_) return;
  borderIcons_ = icons;
  RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle style) {
  if (style == formStyle_) return;
  formStyle_ = style;
  // Only the topmost flag is applied to a live window; the flags keep position, size and
  // activation, so just the Z-order changes. Without a window, CreateParams adds WS_EX_TOPMOST
  // when it is made.
  if (HandleAllocated())
    SetWindowPos(Handle(), style == TFormStyle::fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// With a window the state is read from the window itself, so a minimize or maximize done by the
// user is reported; without one the stored value is returned.
TWindowState TCustomForm::WindowState() const {
  if (!HandleAllocated()) return windowState_;
  HWND h = const_cast<TCustomForm*>(this)->Handle();
  if (IsIconic(h)) return TWindowState::wsMinimized;
  if (IsZoomed(h)) return TWindowState::wsMaximized;
  return TWindowState::wsNormal;
}

// The value is stored even while hidden, and CMVisibleChanged applies it at the first show. The
// table follows the enum's order, so wsMaximized (2) gives SW_MAXIMIZE.
void TCustomForm::SetWindowState(TWindowState state) {
  windowState_ = state;
  if (!HandleAllocated() || !Visible()) return;
  static const int commands[] = {SW_RESTORE, SW_MINIMIZE, SW_MAXIMIZE};
  ShowWindow(Handle(), commands[static_cast<int>(state)]);
}

// menu_ is a weak reference, so a freed menu reads back as null. With a window the menu bar is
// swapped at once; otherwise CreateWnd attaches it.
void TCustomForm::SetMenu(TMainMenu* menu) {
  if (menu == menu_.Get()) return;
  menu_ = menu;
  if (HandleAllocated()) {
    ::SetMenu(Handle(), menu != nullptr ? menu->Handle() : nullptr);
    Perform(CM_MENUCHANGED);
  }
}

// Reattaches the menu's handle when the window holds a different one, then redraws the bar;
// CM_MENUCHANGED is sent even when the form has no menu.
void TCustomForm::MenuChanged() {
  if (!HandleAllocated()) return;
  if (TMainMenu* menu = Menu()) {
    if (GetMenu(Handle()) != menu->Handle()) ::SetMenu(Handle(), menu->Handle());
    DrawMenuBar(Handle());
  }
  Perform(CM_MENUCHANGED);
}

// A form with a parent keeps the base parameters and behaves as a child control; only a top-level
// form gets the frame built below, starting from a fresh style.
void TCustomForm::CreateParams(TCreateParams& p) {
  TScrollingWinControl::CreateParams(p);
  if (Parent() != nullptr) return;
  p.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  if (!Enabled()) p.Style |= WS_DISABLED;
  p.ExStyle = 0;
  // Only bsNone clears this, so a borderless popup gets no system menu and no minimize or maximize
  // boxes.
  bool caption = true;
  switch (borderStyle_) {
    case TFormBorderStyle::bsNone:
      p.Style |= WS_POPUP;
      caption = false;
      break;
    case TFormBorderStyle::bsSingle:
    case TFormBorderStyle::bsToolWindow:
      p.Style |= WS_CAPTION | WS_BORDER;
      break;
    case TFormBorderStyle::bsSizeable:
    case TFormBorderStyle::bsSizeToolWin:
      p.Style |= WS_CAPTION | WS_THICKFRAME;
      break;
    case TFormBorderStyle::bsDialog:
      p.Style |= WS_POPUP | WS_CAPTION;
      p.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      break;
  }
  if (caption) {
    if ((borderIcons_ & biSystemMenuBit) != 0) p.Style |= WS_SYSMENU;
    // Dialog and tool-window styles get no minimize or maximize box whatever BorderIcons holds:
    // bsDialog with all three bits set yields WS_SYSMENU only.
    bool dialog = borderStyle_ == TFormBorderStyle::bsDialog ||
                  borderStyle_ == TFormBorderStyle::bsToolWindow ||
                  borderStyle_ == TFormBorderStyle::bsSizeToolWin;
    if (!dialog && (borderIcons_ & biMinimizeBit) != 0) p.Style |= WS_MINIMIZEBOX;
    if (!dialog && (borderIcons_ & biMaximizeBit) != 0) p.Style |= WS_MAXIMIZEBOX;
  }
  if (borderStyle_ == TFormBorderStyle::bsToolWindow || borderStyle_ == TFormBorderStyle::bsSizeToolWin)
    p.ExStyle |= WS_EX_TOOLWINDOW;
  if (formStyle_ == TFormStyle::fsStayOnTop) p.ExStyle |= WS_EX_TOPMOST;
  // The hidden application window owns every form but the main one. The main form has
  // no owner and carries the taskbar button itself: X window managers (through Wine) list
  // no window that is transient for another, and the application window is never shown.
  if (IsMainForm()) p.ExStyle |= WS_EX_APPWINDOW;
  else if (Application != nullptr) p.WndParent = Application->Handle();
  // CS_DBLCLKS makes the window receive double-click messages; the icon comes from the
  // executable's resource of that name.
  p.WindowClass.style = CS_DBLCLKS;
  p.WindowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), reinterpret_cast<LPCWSTR>(u"MAINICON"));
  // Placement runs last because turning a client size into a window size needs the final Style,
  // ExStyle and menu.
  PlaceWindow(p);
}

// Worked example for poScreenCenter: a 1920x1080 screen and a window 400 wide and 300 high give X
// = (1920 - 400) / 2 = 760 and Y = 390. poDesigned and poDefaultSizeOnly keep the coordinates from
// the base parameters.
void TCustomForm::PlaceWindow(TCreateParams& p) const {
  // Client size set before the window exists is honoured for the final style.
  if (clientWidth_ >= 0 && clientHeight_ >= 0) {
    RECT r{0, 0, clientWidth_, clientHeight_};
    AdjustWindowRectEx(&r, p.Style, Menu() != nullptr, p.ExStyle);
    p.Width = r.right - r.left;
    p.Height = r.bottom - r.top;
  }
  int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  switch (position_) {
    case TPosition::poScreenCenter:
      p.X = (screenW - p.Width) / 2;
      p.Y = (screenH - p.Height) / 2;
      break;
    case TPosition::poDesktopCenter:
      // The virtual screen spans all monitors and its origin can be negative, so its left and top
      // are added to the centred offset.
      p.X = GetSystemMetrics(SM_XVIRTUALSCREEN) + (GetSystemMetrics(SM_CXVIRTUALSCREEN) - p.Width) / 2;
      p.Y = GetSystemMetrics(SM_YVIRTUALSCREEN) + (GetSystemMetrics(SM_CYVIRTUALSCREEN) - p.Height) / 2;
      break;
    case TPosition::poMainFormCenter:
    case TPosition::poOwnerFormCenter:
      // Both values centre on the main form's bounds; with no main form, or when this form is the
      // main one, they fall back to centring on the primary screen.
      if (Application != nullptr && Application->MainForm() != nullptr && Application->MainForm() != this) {
        TCustomForm* main = Application->MainForm();
        p.X = main->Left() + (main->Width() - p.Width) / 2;
        p.Y = main->Top() + (main->Height() - p.Height) / 2;
      } else {
        p.X = (screenW - p.Width) / 2;
        p.Y = (screenH - p.Height) / 2;
      }
      break;
    case TPosition::poDefault:
    case TPosition::poDefaultPosOnly:
      // CW_USEDEFAULT lets the system choose the position; SetClientSize replaces it with the
      // current Left and Top, since SetBounds cannot take it.
      p.X = CW_USEDEFAULT;
      p.Y = CW_USEDEFAULT;
      break;
    default:
      break;
  }
}

void TCustomForm::CreateWnd() {
  TScrollingWinControl::CreateWnd();
  // Once the window exists its real frame answers client-size questions, so the pending size is
  // dropped and ClientRect falls back to the base.
  clientWidth_ = clientHeight_ = -1;
  if (TMainMenu* menu = Menu()) {
    ::SetMenu(Handle(), menu->Handle());
    Perform(CM_MENUCHANGED);
  }
}

TRect TCustomForm::ClientRect() const {
  // Before the window exists the pending client size is returned, so reading ClientWidth after
  // ClientHeight was set still sees the width set earlier.
  if (!HandleAllocated() && clientWidth_ >= 0 && clientHeight_ >= 0) return TRect(0, 0, clientWidth_, clientHeight_);
  return TScrollingWinControl::ClientRect();
}

void TCustomForm::SetClientSize(int width, int height) {
  // CreateParams runs PlaceWindow with the pending size to find the outer size for the final
  // style; the fields are stored again after SetBounds so the wish is still in place when the
  // window is created.
  if (!HandleAllocated()) {
    // The frame is known once the style is: keep the wish until the window is made.
    clientWidth_ = width;
    clientHeight_ = height;
    TCreateParams p;
    CreateParams(p);
    SetBounds(p.X == CW_USEDEFAULT ? Left() : p.X, p.Y == CW_USEDEFAULT ? Top() : p.Y, p.Width, p.Height);
    clientWidth_ = width;
    clientHeight_ = height;
    return;
  }
  RECT r{0, 0, width, height};
  HWND h = Handle();
  // With a window, the live style, extended style and menu decide how much the frame adds to the
  // client size.
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)), GetMenu(h) != nullptr,
                     static_cast<DWORD>(GetWindowLongPtrW(h, GWL_EXSTYLE)));
  SetBounds(Left(), Top(), r.right - r.left, r.bottom - r.top);
}

void TCustomForm::DoCreate() {
  // An exception from OnCreate is reported rather than thrown, so the form's creation still
  // completes.
  try {
    if (OnCreate) OnCreate(this);
  } catch (const std::exception& e) {
    ::HandleException(e);
  }
}

void TCustomForm::Show() {
  SetVisible(true);
  if (HandleAllocated()) {
    // Brings a form that was already visible to the front, since SetVisible(true) changes nothing
    // for it.
    BringWindowToTop(Handle());
  }
}

// Messages handled entirely here return without reaching the base; WM_ACTIVATEAPP informs
// Application and then falls through. WM_CLOSE goes to Close so the system close button honours
// OnCloseQuery and OnClose, and CM_RELEASE, posted by Release, arrives after the current handlers
// have returned.
void TCustomForm::WndProc(TMessage& m) {
  switch (m.Msg) {
    case CM_VISIBLECHANGED: CMVisibleChanged(m); return;
    case WM_ACTIVATE: WMActivate(m); return;
    case WM_ACTIVATEAPP:
      if (Application != nullptr) Application->Activate(m.WParam != 0);
      break;
    case WM_CLOSE: Close(); return;
    case CM_RELEASE:
      if (Application != nullptr) Application->ReleaseForm(this);
      return;
    case WM_COMMAND:
    case WM_INITMENUPOPUP:
    case WM_MENUCHAR:
    case WM_MENUSELECT:
      if (DispatchMenuMessage(m)) return;
      break;
    case WM_DRAWITEM:
      // Owner-draw messages are routed to the menus only when they concern a menu item; those of
      // controls go to the base.
      if (reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam)->CtlType == ODT_MENU && DispatchMenuMessage(m)) return;
      break;
    case WM_MEASUREITEM:
      if (reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam)->CtlType == ODT_MENU && DispatchMenuMessage(m)) return;
      break;
  }
  TScrollingWinControl::WndProc(m);
}

void TCustomForm::CMVisibleChanged(TMessage& m) {
  // A form with a parent takes the base control's handling.
  if (Parent() != nullptr) {
    TScrollingWinControl::WndProc(m);
    return;
  }
  if (Visible()) {
    formState_ |= fsVisible;
    try {
      if (OnShow) OnShow(this);
    } catch (const std::exception& e) {
      ::HandleException(e);
    }
    HWND h = Handle();
    static const int commands[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
    // Only the first show applies the stored window state; later shows use SW_SHOW so a restored
    // or resized window is not reset.
    bool first = (formState_ & fsShown) == 0;
    formState_ |= fsShown;
    ShowWindow(h, first ? commands[static_cast<int>(windowState_)] : SW_SHOW);
  } else {
    formState_ &= ~fsVisible;
    try {
      if (OnHide) OnHide(this);
    } catch (const std::exception& e) {
      ::HandleException(e);
    }
    // Hiding calls ShowWindow only when a window exists; OnHide runs either way.
    if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  }
}

void TCustomForm::WMActivate(TMessage& m) {
  // WA_ACTIVE and WA_CLICKACTIVE both count as activation; Result 0 marks the message handled.
  SetActive(LOWORD(m.WParam) != WA_INACTIVE);
  m.Result = 0;
}

void TCustomForm::SetActive(bool active) {
  active_ = active;
  if (active) {
    if (Screen != nullptr) Screen->SetActiveForm(this);
    TWinControl* target = ActiveControl();
    // The focus goes to ActiveControl when it can take it, else to the first control in tab order
    // that is a tab stop and focusable, else to the form itself; OnActivate runs after the focus
    // is set.
    if (target == nullptr || !target->CanFocus()) {
      std::vector<TWinControl*> list;
      GetTabOrderList(list);
      target = nullptr;
      for (TWinControl* c : list)
        if (c->TabStop() && c->CanFocus()) {
          target = c;
          break;
        }
    }
    if (target != nullptr && target->HandleAllocated()) ::SetFocus(target->Handle());
    else if (HandleAllocated()) ::SetFocus(Handle());
    try {
      if (OnActivate) OnActivate(this);
    } catch (const std::exception& e) {
      ::HandleException(e);
    }
  } else {
    try {
      if (OnDeactivate) OnDeactivate(this);
    } catch (const std::exception& e) {
      ::HandleException(e);
    }
  }
}

void TCustomForm::SetActiveControl(TWinControl* control) {
  // Null is accepted and clears the active control; a control outside this form or one that cannot
  // be focused raises the exception.
  if (control != nullptr && (!ContainsControl(control) || !control->CanFocus()))
    throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  FocusControl(control);
}

void TCustomForm::FocusControl(TWinControl* control) {
  // The control is remembered even while the form is inactive; SetActive moves the focus to it on
  // activation.
  activeControl_ = control;
  if (control != nullptr && active_ && control->HandleAllocated() && control->CanFocus())
    ::SetFocus(control->Handle());
}

void TCustomForm::SetFocusedControl(TWinControl* control) {
  TWinControl* previous = focusedControl_.Get();
  // Focus on the form itself is stored as no focused control.
  if (control == this) control = nullptr;
  if (previous == control) return;
  focusedControl_ = control;
  if (control != nullptr) activeControl_ = control;
  if (previous != nullptr) previous->Perform(CM_EXIT);
  // The fields are updated before CM_EXIT, and CM_ENTER is sent only if the exit handler did not
  // move the focus elsewhere meanwhile.
  if (control != nullptr && focusedControl_.Get() == control) control->Perform(CM_ENTER);
  Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(control));
}

void TCustomForm::ControlDestroying(TWinControl* control) {
  // When the destroyed control contains either remembered control, that weak reference is reset.
  if (TWinControl* a = activeControl_.Get(); a != nullptr && control->ContainsControl(a)) activeControl_.Reset();
  if (TWinControl* f = focusedControl_.Get(); f != nullptr && control->ContainsControl(f)) focusedControl_.Reset();
}

void TCustomForm::SelectNext(TWinControl* current, bool forward, bool checkTabStop) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return;
  auto at = std::find(list.begin(), list.end(), current);
  int n = static_cast<int>(list.size());
  // Worked example with four controls: forward with no current control starts at 3, so step 1
  // gives index 0 and the search begins at the first; backward starts at 0 and step 1 gives ((0 -
  // 1) % 4 + 4) % 4 = 3, the last.
  int start = at == list.end() ? (forward ? n - 1 : 0) : static_cast<int>(at - list.begin());
  for (int step = 1; step <= n; ++step) {
    // The second modulo keeps the index non-negative, since % of a negative number is negative in
    // C++. Step n comes back to the current control itself, so a sole focusable control keeps the
    // focus.
    int i = ((start + (forward ? step : -step)) % n + n) % n;
    TWinControl* c = list[static_cast<size_t>(i)];
    if ((!checkTabStop || c->TabStop()) && c->CanFocus()) {
      c->SetFocus();
      return;
    }
  }
}

void TCustomForm::CMDialogKey(TMessage& m) {
  // A negative GetKeyState means the key is down: Tab without Alt or Ctrl moves the focus, Shift
  // reverses the direction, and Result 1 marks the key consumed.
  if (GetKeyState(VK_MENU) >= 0) {
    switch (m.WParam) {
      case VK_TAB:
        if (GetKeyState(VK_CONTROL) >= 0) {
          SelectNext(ActiveControl(), GetKeyState(VK_SHIFT) >= 0, true);
          m.Result = 1;
          return;
        }
        break;
    }
  }
  TScrollingWinControl::CMDialogKey(m);
}

bool TCustomForm::IsShortCut(WORD key, TShiftState shift) {
  // The main menu is tried first, then every TMenu the form owns, such as its popup menus.
  if (TMainMenu* menu = Menu(); menu != nullptr && menu->IsShortCut(key, shift)) return true;
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* menu = As<TMenu>(Components(i)); menu != nullptr && menu->IsShortCut(key, shift)) return true;
  return false;
}

bool TCustomForm::CloseQuery() {
  // With no OnCloseQuery handler the form may close.
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  // A modal form only records mrCancel here; ShowModal's loop then runs CloseModal, which asks
  // OnCloseQuery and OnClose.
  if ((formState_ & fsModal) != 0) {
    modalResult_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  if (action == TCloseAction::caNone) return;
  // Closing the main form terminates the application for every action but caNone, so caFree or
  // caMinimize on the main form does not release or minimize it.
  if (IsMainForm()) {
    if (Application != nullptr) Application->Terminate();
    return;
  }
  switch (action) {
    case TCloseAction::caHide: Hide(); break;
    case TCloseAction::caMinimize: SetWindowState(TWindowState::wsMinimized); break;
    case TCloseAction::caFree: Release(); break;
    default: break;
  }
}

void TCustomForm::Release() {
  // Posting frees the form only after the running handler has returned; without a window,
  // Application decides when to free it.
  if (HandleAllocated()) PostMessageW(Handle(), CM_RELEASE, 0, 0);
  else if (Application != nullptr) Application->ReleaseForm(this);
}

// Called from the ShowModal loop; setting mrNone keeps the loop running when OnCloseQuery refuses
// or OnClose answers caNone.
void TCustomForm::CloseModal() {
  TCloseAction action = TCloseAction::caHide;
  if (!CloseQuery()) {
    modalResult_ = mrNone;
    return;
  }
  if (OnClose) OnClose(this, action);
  if (action == TCloseAction::caNone) modalResult_ = mrNone;
}

namespace {
// Records each window that was disabled, so exactly those are enabled again.
struct DisabledWindows {
  HWND except;
  std::vector<HWND> windows;
};
BOOL CALLBACK DisableOther(HWND window, LPARAM data) {
  auto* d = reinterpret_cast<DisabledWindows*>(data);
  // The modal form itself and windows already hidden or disabled are skipped, so re-enabling later
  // cannot enable a window that was disabled before.
  if (window != d->except && IsWindowVisible(window) && IsWindowEnabled(window)) {
    // Nothing may be thrown back through EnumWindows: a window that cannot be recorded stays enabled.
    try {
      d->windows.push_back(window);
    } catch (...) {
      // FALSE stops the enumeration.
      return FALSE;
    }
    EnableWindow(window, FALSE);
  }
  return TRUE;
}
}  // namespace

int TCustomForm::ShowModal() {
  // A form already visible, disabled or modal cannot be shown modally.
  if (Visible() || !Enabled() || (formState_ & fsModal) != 0)
    throw EInvalidOperation(u"Cannot make a visible window modal");
  // Releases the mouse capture so a control in the middle of a drag does not keep receiving the
  // mouse.
  if (GetCapture() != nullptr) ReleaseCapture();
  HWND previousActive = GetActiveWindow();
  DisabledWindows disabled{Handle(), {}};
  EnumThreadWindows(GetCurrentThreadId(), DisableOther, reinterpret_cast<LPARAM>(&disabled));
  formState_ |= fsModal;
  modalResult_ = mrNone;
  // The life token tells whether the form was freed inside its own loop; then the loop ends and
  // mrCancel is returned without touching the form's members.
  auto life = LifeToken();
  try {
    Show();
    if (Application != nullptr) Application->EnterLoop();
    while (life->Alive) {
      if (Application != nullptr) {
        Application->HandleMessage();
        // Termination sets mrCancel on every pass, and CloseModal still asks OnCloseQuery, which
        // can keep the loop going.
        if (Application->Terminated()) modalResult_ = mrCancel;
      }
      if (modalResult_ != mrNone) {
        CloseModal();
        // Leaves only when CloseModal kept the result; otherwise the loop waits for a new
        // ModalResult.
        if (modalResult_ != mrNone) break;
      }
    }
    if (Application != nullptr) Application->LeaveLoop();
  } catch (...) {
    // On an exception the loop depth is restored and the windows re-enabled before rethrowing;
    // fsModal is cleared only while the form still exists.
    if (Application != nullptr) Application->LeaveLoop();
    for (HWND w : disabled.windows) EnableWindow(w, TRUE);
    if (life->Alive) formState_ &= ~fsModal;
    throw;
  }
  for (HWND w : disabled.windows) EnableWindow(w, TRUE);
  if (!life->Alive) return mrCancel;
  Hide();
  formState_ &= ~fsModal;
  // Gives the activation back to the window that had it before, if it still exists.
  if (previousActive != nullptr && IsWindow(previousActive)) SetActiveWindow(previousActive);
  return modalResult_;
}
