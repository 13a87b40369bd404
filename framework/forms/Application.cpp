/*
 * Runs the message loop and owns the hidden top-level window that owns the forms. Exceptions go to
 * one message box at a time. The control under the mouse is tracked, and hints are shown and
 * hidden on two timers of that window. The first instance built becomes the global Application;
 * its constructor also creates Screen if none exists and installs the exception handler, and
 * BeforeDestruction undoes both. Forms released while loopDepth_ exceeds 1 wait in pendingRelease_
 * until Idle. Key messages go first to the framework control of their window, as CN_ messages,
 * before translation and dispatch.
 */
#include "framework/forms/Application.h"

#include <algorithm>

#include "framework/controls/ControlCanvas.h"
#include "framework/controls/HintWindow.h"
#include "framework/controls/WinControl.h"
#include "framework/core/Exception.h"
#include "framework/core/Property.h"
#include "framework/core/Unicode.h"
#include "framework/forms/CustomForm.h"
#include "framework/forms/DataModule.h"
#include "framework/forms/Screen.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Icon.h"

// The first TApplication constructed; cleared again when that one is destroyed.
TApplication* Application = nullptr;

namespace {

// Timer ids on the application window: the first shows a pending hint, the second hides a shown
// one.
constexpr UINT_PTR kHintShowTimer = 1;
constexpr UINT_PTR kHintHideTimer = 2;

// Installed as the framework's exception handler; with no application the error goes nowhere.
void RouteToApplication(const std::exception& error) {
  if (Application != nullptr) Application->HandleException(error);
}

}  // namespace

IMPLEMENT_CLASS_WITH_PROPERTIES(TApplication) {
  p.Text(u"Title", &TApplication::Title, &TApplication::SetTitle);
  p.Integer(u"HintPause", &TApplication::HintPause, &TApplication::SetHintPause);
  p.Integer(u"HintHidePause", &TApplication::HintHidePause, &TApplication::SetHintHidePause);
}

TApplication::TApplication(TComponent* owner) : TComponent(owner), icon_(new TIcon) {
  if (Application == nullptr) Application = this;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = AppWndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = reinterpret_cast<LPCWSTR>(u"TApplication");
  // The executable's icon resource named MAINICON, else the stock application icon; the window
  // class keeps this handle and the TIcon a copy.
  wc.hIcon = LoadIconW(wc.hInstance, reinterpret_cast<LPCWSTR>(u"MAINICON"));
  if (wc.hIcon == nullptr) wc.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  RegisterClassExW(&wc);
  icon_->SetHandle(CopyIcon(wc.hIcon));
  // Zero-sized and never shown: it owns the forms and carries the title.
  handle_ = CreateWindowExW(0, wc.lpszClassName, reinterpret_cast<LPCWSTR>(title_.c_str()),
                            WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                            GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0,
                            0, nullptr, nullptr, wc.hInstance, nullptr);
  // AppWndProc finds this object through the window's user data; messages that arrive before this
  // line go straight to DefWindowProcW.
  SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  if (Screen == nullptr) new TScreen(this);
  SetExceptionHandler(RouteToApplication);
}

void TApplication::BeforeDestruction() {
  Destroying();
  CancelHint();
  // Forms go before the screen object and the window that owns them.
  for (int i = ComponentCount() - 1; i >= 0; --i) {
    // Freeing one component can free others, so the index is checked again against the shrinking
    // count; the screen object is skipped here and outlives the forms.
    if (i >= ComponentCount()) continue;
    TComponent* c = Components(i);
    if (!c->Is<TScreen>()) c->Free();
  }
  TComponent::BeforeDestruction();
  if (handle_ != nullptr) {
    // User data is cleared first, so messages sent during DestroyWindow reach DefWindowProcW
    // instead of this object.
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    DestroyWindow(handle_);
    handle_ = nullptr;
  }
  if (Application == this) {
    Application = nullptr;
    SetExceptionHandler(nullptr);
  }
}

void TApplication::Initialize() {}

void TApplication::SetTitle(const std::u16string& title) {
  title_ = title;
  if (handle_ != nullptr) SetWindowTextW(handle_, reinterpret_cast<LPCWSTR>(title.c_str()));
}

TIcon* TApplication::Icon() const { return icon_.get(); }

void TApplication::FormCreated(TCustomForm* form) {
  form->FinishLoading();
  // The first form created becomes the main form: Run shows it, and WM_CLOSE on the application
  // window closes it.
  if (mainForm_ == nullptr) mainForm_ = form;
  form->DoCreate();
  // Shown after DoCreate when either its Visible property or its fsVisible state asks for it.
  if (form->Visible() || (form->FormState() & fsVisible) != 0) form->Show();
}

void TApplication::FormCreated(TDataModule* module) {
  module->FinishLoading();
  module->DoCreate();
}

void TApplication::Run() {
  if (mainForm_ != nullptr && !terminated_) mainForm_->Show();
  // Depth 1 marks the top-level loop; Idle frees released forms only at this depth or below.
  loopDepth_ = 1;
  while (!terminated_) HandleMessage();
  loopDepth_ = 0;
}

void TApplication::ProcessMessages() {
  EnterLoop();
  MSG msg;
  // Drains every queued message without waiting; a WM_QUIT sets terminated_, but draining goes on.
  while (ProcessMessage(msg)) {
  }
  // Called from outside every handler: released forms can go now.
  if (loopDepth_ <= 1) Idle();
  LeaveLoop();
}

void TApplication::HandleMessage() {
  MSG msg;
  if (!ProcessMessage(msg)) {
    Idle();
    // Sleeps until a message arrives; this is skipped once terminated, so Run's loop can end.
    if (!terminated_) WaitMessage();
  }
}

bool TApplication::ProcessMessage(MSG& msg) {
  if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (msg.message == WM_QUIT) {
    terminated_ = true;
    return true;
  }
  // Any key or button press dismisses a pending or shown hint before the message is handled.
  if (hintShowing_ || hintControl_) {
    switch (msg.message) {
      case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_LBUTTONDOWN: case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN: case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN:
        CancelHint();
        break;
    }
  }
  // Key messages that a framework control handled are neither translated nor dispatched.
  if (!IsKeyMsg(msg)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return true;
}

bool TApplication::IsKeyMsg(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST || msg.message == WM_DEADCHAR ||
      msg.message == WM_SYSDEADCHAR)
    return false;
  // Keys for a native child inside a framework control go to that control.
  TWinControl* control = nullptr;
  // Walks up from the target window to the nearest window that has a framework control.
  for (HWND w = msg.hwnd; w != nullptr && control == nullptr; w = GetAncestor(w, GA_PARENT))
    control = TWinControl::FindControl(w);
  if (control == nullptr) return false;
  try {
    // A nonzero result from the CN_ message means the control consumed the key.
    return control->Perform(CN_BASE + msg.message, msg.wParam, msg.lParam) != 0;
  } catch (const std::exception& e) {
    HandleException(e);
    // A failing handler counts as handled, so the key is then not dispatched as well.
    return true;
  }
}

void TApplication::Idle() {
  // DCs taken for drawing outside WM_PAINT go back to the platform between messages.
  TControlCanvas::FreeDeviceContexts();
  FreeMemoryContexts();
  // Only from the top-level loop, since a form freed inside a nested loop could still be on the
  // call stack. The list is moved out first, so forms released while these are freed land in a
  // fresh list.
  if (loopDepth_ <= 1 && !pendingRelease_.empty()) {
    auto pending = std::move(pendingRelease_);
    pendingRelease_.clear();
    for (auto& form : pending)
      if (TCustomForm* f = form.Get()) f->Free();
  }
}

void TApplication::ReleaseForm(TCustomForm* form) {
  if (form == nullptr || form->IsDestroying()) return;
  // Outside any nested loop the form is freed at once; inside one, it waits for Idle.
  if (loopDepth_ <= 1 && loopDepth_ >= 0) {
    form->Free();
    return;
  }
  pendingRelease_.emplace_back(form);
}

void TApplication::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  // Posts WM_QUIT to wake a loop that is waiting; terminated_ already stops Run and HandleMessage.
  PostQuitMessage(0);
}

void TApplication::HookMainWindow(TWindowHook hook) {
  // Each hook is added once; repeats are ignored.
  if (std::find(hooks_.begin(), hooks_.end(), hook) == hooks_.end()) hooks_.push_back(hook);
}

void TApplication::UnhookMainWindow(TWindowHook hook) {
  hooks_.erase(std::remove(hooks_.begin(), hooks_.end(), hook), hooks_.end());
}

LRESULT CALLBACK TApplication::AppWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null until the constructor stores the object, and again after BeforeDestruction clears it.
  auto* app = reinterpret_cast<TApplication*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (app == nullptr) return DefWindowProcW(window, msg, wParam, lParam);
  TMessage m{msg, wParam, lParam, 0};
  try {
    app->WndProc(m);
  } catch (const std::exception& e) {
    app->HandleException(e);
  } catch (...) {
    app->HandleException(Exception(u"Unknown error"));
  }
  return m.Result;
}

void TApplication::WndProc(TMessage& m) {
  // A hook may unhook itself (or another) while it runs.
  std::vector<TWindowHook> hooks = hooks_;
  // The first hook that answers true takes the message; neither the switch nor DefWindowProcW sees
  // it.
  for (auto& hook : hooks)
    if (hook(m)) return;
  switch (m.Msg) {
    case WM_TIMER:
      if (m.WParam == kHintShowTimer) {
        KillTimer(handle_, kHintShowTimer);
        ShowHintNow();
      } else if (m.WParam == kHintHideTimer) {
        CancelHint();
      }
      return;
    case WM_GETICON:
      m.Result = reinterpret_cast<LRESULT>(icon_->Handle());
      return;
    case WM_CLOSE:
      // Closing the hidden window closes the main form and never reaches DefWindowProcW, which
      // would destroy the window.
      if (mainForm_ != nullptr) mainForm_->Close();
      return;
    case WM_ACTIVATEAPP:
      // After the application's own activation bookkeeping, this falls through to DefWindowProcW.
      Activate(m.WParam != 0);
      break;
    case CM_ACTIVATE:
    // Activate sends these to this window, so hooks see activation changes; they stop here.
    case CM_DEACTIVATE:
      return;
  }
  m.Result = DefWindowProcW(handle_, m.Msg, m.WParam, m.LParam);
}

void TApplication::Activate(bool active) {
  // A repeated notification of the same state does nothing.
  if (active == active_) return;
  active_ = active;
  if (handle_ != nullptr) SendMessageW(handle_, active ? CM_ACTIVATE : CM_DEACTIVATE, 0, 0);
  if (active && OnActivate) OnActivate(this);
  if (!active) {
    CancelHint();
    if (OnDeactivate) OnDeactivate(this);
  }
}

void TApplication::HandleException(const std::exception& error) {
  // The box's own message loop paints: a paint that fails again must not stack another box
  // on this one.
  if (handlingException_) {
    OutputDebugStringW(reinterpret_cast<LPCWSTR>(ExceptionText(error).c_str()));
    return;
  }
  // The flag is cleared even when OnException or the box throws; that second error is swallowed.
  handlingException_ = true;
  try {
    if (OnException) OnException(this, error);
    else ShowException(error);
  } catch (...) {
  }
  handlingException_ = false;
}

void TApplication::ShowException(const std::exception& error) {
  MessageBox(ExceptionText(error), title_, MB_OK | MB_ICONERROR);
}

int TApplication::MessageBox(const std::u16string& text, const std::u16string& caption, UINT flags) {
  // The box is owned by the active window, or by the hidden application window when none is
  // active.
  HWND owner = GetActiveWindow();
  if (owner == nullptr) owner = handle_;
  return ::MessageBoxW(owner, reinterpret_cast<LPCWSTR>(text.c_str()),
                     reinterpret_cast<LPCWSTR>(caption.c_str()), flags);
}

// --- mouse tracking and hints ---------------------------------------------------------

TControl* TApplication::CaptureControl() const {
  // The stored control counts only while its nearest windowed control (itself or an ancestor)
  // holds the platform's mouse capture; a capture lost to another window reads as none.
  TControl* c = captureControl_.Get();
  if (c == nullptr) return nullptr;
  HWND capture = GetCapture();
  const TControl* windowed = c;
  while (windowed != nullptr && !windowed->Is<TWinControl>()) windowed = windowed->Parent();
  auto* w = const_cast<TWinControl*>(As<TWinControl>(windowed));
  if (capture == nullptr || w == nullptr || !w->HandleAllocated() || w->Handle() != capture) return nullptr;
  return c;
}

void TApplication::SetCaptureControl(TControl* control) {
  captureControl_ = control;
  if (control == nullptr) {
    ReleaseCapture();
    return;
  }
  TControl* windowed = control;
  while (windowed != nullptr && !windowed->Is<TWinControl>()) windowed = windowed->Parent();
  // A windowless control captures through its nearest windowed ancestor's handle, the same handle
  // CaptureControl checks.
  if (auto* w = As<TWinControl>(windowed)) SetCapture(w->Handle());
}

void TApplication::PreviewMessage(TWinControl* control, TMessage& m) {
  switch (m.Msg) {
    case WM_MOUSEMOVE: {
      TPoint p(static_cast<short>(LOWORD(m.LParam)), static_cast<short>(HIWORD(m.LParam)));
      TControl* target = CaptureControl();
      if (target == nullptr) {
        // Without capture, the target is the child control under the point, or else the window's
        // own control.
        target = control->ControlAtPos(p, true);
        if (target == nullptr) target = control;
      }
      HWND window = control->Handle();
      // Asks once per window for a WM_MOUSELEAVE; the request is renewed only after the mouse left
      // or moved into another window.
      if (trackedWindow_ != window) {
        TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, window, 0};
        if (TrackMouseEvent(&tme)) trackedWindow_ = window;
      }
      SetMouseControl(target);
      break;
    }
    case WM_MOUSELEAVE: {
      HWND window = control->Handle();
      // The leave request is spent, so the next move into this window asks again.
      if (trackedWindow_ == window) trackedWindow_ = nullptr;
      TControl* current = mouseControl_.Get();
      if (current != nullptr && (current == control || current->Parent() == control)) {
        // The mouse went on into another of our windows: its first move takes over.
        SetMouseControl(nullptr);
      }
      break;
    }
  }
}

static bool EffectiveShowHint(const TControl* c) {
  return c != nullptr && c->ShowHint();
}

void TApplication::SetMouseControl(TControl* control) {
  TControl* old = mouseControl_.Get();
  if (old == control) return;
  mouseControl_ = control;
  // The old control hears of the leave before the new one hears of the enter; the recheck skips
  // the enter if a leave handler already changed mouseControl_.
  if (old != nullptr) old->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(old));
  if (control != nullptr && mouseControl_.Get() == control)
    control->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(control));
  // Hints follow the control under the mouse.
  bool wasShowing = hintShowing_;
  CancelHint();
  if (showHint_ && EffectiveShowHint(control) && !control->Hint().empty())
    StartHint(control, wasShowing ? hintShortPause_ : hintPause_);
}

void TApplication::StartHint(TControl* control, int delay) {
  hintControl_ = control;
  // A zero or negative delay becomes one millisecond, so the show timer is always set.
  SetTimer(handle_, kHintShowTimer, static_cast<UINT>(delay > 0 ? delay : 1), nullptr);
}

void TApplication::ShowHintNow() {
  TControl* control = hintControl_.Get();
  // Nothing is shown for a control that is gone or not showing, or while the application is
  // inactive; the show timer is already killed.
  if (control == nullptr || !control->Showing() || !active_) return;
  THintWindow* hint = HintWindow();
  POINT cursor;
  GetCursorPos(&cursor);
  TRect r = hint->CalcHintRect(GetSystemMetrics(SM_CXSCREEN) / 2, control->Hint());
  // Below the cursor's hot spot, as the platform's own tooltips appear.
  r = r.Offset(cursor.x, cursor.y + GetSystemMetrics(SM_CYCURSOR) * 3 / 4);
  hint->ActivateHint(r, control->Hint());
  hintShowing_ = true;
  // The hide timer ends the hint after HintHidePause milliseconds unless CancelHint runs first.
  SetTimer(handle_, kHintHideTimer, static_cast<UINT>(hintHidePause_), nullptr);
}

void TApplication::CancelHint() {
  if (handle_ != nullptr) {
    KillTimer(handle_, kHintShowTimer);
    KillTimer(handle_, kHintHideTimer);
  }
  hintControl_.Reset();
  // Only the hint window's handle is released; the THintWindow object stays for the next hint.
  if (hintShowing_ && hintWindow_ != nullptr) hintWindow_->ReleaseHandle();
  hintShowing_ = false;
}

THintWindow* TApplication::HintWindow() {
  // Created on first use, with the application as its owner.
  if (hintWindow_ == nullptr) hintWindow_ = new THintWindow(this);
  return hintWindow_;
}

void TApplication::SetShowHint(bool v) {
  showHint_ = v;
  if (!v) CancelHint();
}

// Drops every reference held to a control being destroyed; a destroyed main form leaves mainForm_
// null, so Run then shows nothing.
void TApplication::ControlDestroyed(TControl* control) {
  if (mouseControl_.Get() == control) mouseControl_.Reset();
  if (hintControl_.Get() == control) CancelHint();
  if (captureControl_.Get() == control) captureControl_.Reset();
  if (control == hintWindow_) hintWindow_ = nullptr;
  if (control == mainForm_) mainForm_ = nullptr;
}
