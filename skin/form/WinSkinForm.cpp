#include "skin/form/WinSkinForm.h"

#include <windowsx.h>

#include <algorithm>

#include "framework/core/Property.h"
#include "framework/forms/Application.h"
#include "framework/graphics/Colors.h"
#include "skin/data/SkinData.h"
#include "skin/data/SkinMessages.h"
#include "skin/form/WinSysButton.h"

IMPLEMENT_CLASS(TWinSkinForm)

namespace {

TFormSkinnerBase* NewFormSkinner(TComponent* owner) { return new TWinSkinForm(owner); }

// Lives while form skinners do.  Not a static object with a destructor: at process
// exit the graphics layer it would call into may already be gone.
TBitmap* g_scratch = nullptr;
int g_skinners = 0;

constexpr UINT kFrameChanged = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
// Sent by the platform's theme support to draw the caption.
constexpr UINT kThemeCaptionMessage = 0xAE;

std::u16string ClassNameOf(HWND window) {
  WCHAR name[101] = {};
  const int n = GetClassNameW(window, name, 101);
  return std::u16string(reinterpret_cast<const char16_t*>(name), n > 0 ? static_cast<size_t>(n) : 0);
}

int FrameWidth(const TDataSkinObject* o) {
  return o != nullptr && o->Image != nullptr && !o->Image->Empty() ? o->Image->Width() / o->Frames() : 0;
}
int FrameHeight(const TDataSkinObject* o) {
  return o != nullptr && o->Image != nullptr && !o->Image->Empty() ? o->Image->Height() / o->Frames() : 0;
}

void FrameChanged(HWND window) { SetWindowPos(window, nullptr, 0, 0, 0, 0, kFrameChanged); }

}  // namespace

void UseFormSkinners() { TSkinManage::SetFormSkinnerFactory(&NewFormSkinner); }

TBitmap* FrameScratchBitmap() { return g_scratch; }

TWinSkinForm::TWinSkinForm(TComponent* owner) : TFormSkinnerBase(owner), captionFont_(new TFont) {
  if (g_skinners++ == 0) {
    g_scratch = new TBitmap(1, 1);
    SetStretchBltMode(g_scratch->Canvas()->Handle(), COLORONCOLOR);
  }
  timer_ = new TTimer(this);
  timer_->SetEnabled(false);
  timer_->SetInterval(250);
  timer_->OnTimer = [this](TObject*) { TimerTick(); };
}

void TWinSkinForm::BeforeDestruction() {
  // A window that still has us in its chain gets its own procedures back (or keeps ours
  // as a pass-through when another subclass came after us).
  RestoreFormHandler();
  RestoreWindowProc();
  RemoveClientSubclass();
  DropCaptionButtons();
  FreeAndNil(sysMenuPopup_);
  FreeAndNil(timer_);
  if (TSkinManage* m = TSkinManage::Instance()) m->RemoveFormSkinner(Handle());
  if (--g_skinners == 0) FreeAndNil(g_scratch);
  TFormSkinnerBase::BeforeDestruction();
}

// ---- Attaching ----

void TWinSkinForm::HookForm(TSkinData* data, TCustomForm* form) {
  form_ = form;
  if (data->OnBeforeSkinForm) data->OnBeforeSkinForm(form, Handle(), EventClassName());
  if (InSet(data->SkinControls(), xcMenuItem)) SetPropText(form, u"AutoScroll", u"False");
  HookWindow(data);
  if (frameSkinned_) formHook_ = std::make_unique<TWindowProcHook>(form, TWndMethod::Of<&TWinSkinForm::FormHandler>(this));
  savedColor_ = form->Color();
  form->SetColor(data->Colours[scButtonFace]);
}

void TWinSkinForm::HookWindow(TSkinData* data) {
  if (subclass_ != nullptr) return;
  const HWND h = Handle();
  if (TSkinManage* m = TSkinManage::Instance()) m->SetManagerState(smRunning);
  skinData_ = data;
  captionFont_->Assign(data->CaptionFont());
  frameSkinned_ = InSet(data->SkinControls(), xcMainMenu);
  style_ = static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(h, GWL_EXSTYLE));
  rightToLeft_ = (exStyle & WS_EX_LEFTSCROLLBAR) != 0;
  isChild_ = (style_ & WS_CHILD) != 0;
  windowClass_ = ClassNameOf(h);
  owner_ = GetWindow(h, GW_OWNER);
  caps_ = 0;
  if (style_ & WS_SYSMENU) caps_ |= cpSystemMenu;
  if (style_ & WS_MINIMIZEBOX) caps_ |= cpMinimizeBox;
  if (style_ & WS_MAXIMIZEBOX) caps_ |= cpMaximizeBox;
  if (exStyle & WS_EX_CONTEXTHELP) caps_ |= cpContextHelp;
  ReadShowState();
  TSkinManage* manager = TSkinManage::Instance();
  if (HWND client = FindWindowExW(h, nullptr, u"MDIClient", nullptr)) {
    mdiRole_ = TMDIRole::mrMainForm;
    clientHandle_ = client;
    if (manager != nullptr) manager->SetMDIWindows(client, h);
  }
  if (exStyle & WS_EX_MDICHILD) {
    mdiRole_ = TMDIRole::mrChild;
    if (InSet(data->Options(), xoMDIChildBorder)) frameSkinned_ = false;
  }
  if ((style_ & WS_CAPTION) != WS_CAPTION) {
    borderKind_ = TBorderKind::bkNoCaption;
  } else if (style_ & WS_THICKFRAME) {
    borderKind_ = TBorderKind::bkSizeable;
  } else if ((style_ & DS_MODALFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
    borderKind_ = TBorderKind::bkDialogFrame;
  } else {
    borderKind_ = TBorderKind::bkFixed;
  }
  if (TSkinManage::PlatformMajor() >= 5 && TSkinManage::PlatformMinor() == 0 &&
      ((TSkinManage::PlatformIsNT() && (exStyle & WS_EX_APPWINDOW)) ||
       (owner_ == nullptr && mdiRole_ != TMDIRole::mrChild)))
    caps_ |= cpKeepSysMenuStyle;
  unicode_ = IsWindowUnicode(h) != FALSE;
  isDialog_ = windowClass_ == u"#32770" || windowClass_ == u"TMessageForm";
  if (isDialog_) borderKind_ = TBorderKind::bkDialogFrame;
  if (!TSkinManage::PlatformIsNT()) data->SetSkinControls(data->SkinControls() & ~SetOf({xcSystemMenu}));
  if (mdiRole_ == TMDIRole::mrMainForm) {
    savedMenuUpdate_ = data->MenuUpdate();
    clientSubclass_ = std::make_unique<TWindowSubclass>(
        clientHandle_, [this](UINT msg, WPARAM w, LPARAM l) { return ClientWndProc(msg, w, l); });
    oldClientProc_ = clientSubclass_->Previous();
    clientUnicode_ = clientSubclass_->Unicode();
  }
  subclass_ = std::make_unique<TWindowSubclass>(h, [this](UINT msg, WPARAM w, LPARAM l) { return FrameWndProc(msg, w, l); });
  oldWndProc_ = subclass_->Previous();
  if (frameSkinned_) {
    // The menu bar drawn in the frame comes with the skinned menus; until then a
    // native menu stays where the platform puts it.
    menuHandle_ = GetMenu(h);
    LoadFrameMetrics();
  } else {
    state_ = TFormSkinState::Active;
  }
  if (mdiRole_ == TMDIRole::mrChild) {
    const int native = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CXFRAME);
    if (frameTop_ < native) menuHeight_ = native - frameTop_;
    if (showState_ == TShowState::ssMaximized && manager != nullptr && !manager->MDIChildMaximized())
      manager->SetMDIChildMaximized(true);
  }
}

void TWinSkinForm::DropCaptionButtons() {
  // The skin's images may be about to go, and the slices with them.
  ForgetBorderSlices();
  hot_.Reset();
  for (TWinSysButton* b : captionButtons_) b->Free();
  captionButtons_.clear();
}

void TWinSkinForm::LoadFrameMetrics() {
  TSkinData* data = SkinData();
  if (data == nullptr || data->NoSkinLoaded()) return;
  ForgetBorderSlices();
  if (borderKind_ == TBorderKind::bkNoCaption) {
    frameLeft_ = frameTop_ = frameRight_ = frameBottom_ = menuHeight_ = 0;
  } else {
    frameTop_ = FrameHeight(data->BorderTop.get());
    frameBottom_ = FrameHeight(data->BorderBottom.get());
    frameLeft_ = FrameWidth(data->BorderLeft.get());
    frameRight_ = FrameWidth(data->BorderRight.get());
  }
  DropCaptionButtons();
  for (const auto& skinButton : data->SysButtons) {
    auto* b = new TWinSysButton(this, skinButton.get());
    b->Enabled = true;
    if (skinButton->Action == 3 || skinButton->Action == 11) {
      LoadIcon();
      if (skinButton->Image == nullptr) skinButton->Image.reset(new TBitmap);
      if (skinButton->Image->Empty()) skinButton->Image->Assign(iconBitmap_.get());
      if (data->AppIcon()->Empty()) data->AppIcon()->Assign(iconBitmap_.get());
      skinButton->FrameCount = 1;
    }
    captionButtons_.push_back(b);
  }
}

// ---- Activation ----

void TWinSkinForm::Activate() {
  const HWND h = Handle();
  sysMenu_ = GetSystemMenu(h, FALSE);
  LoadIcon();
  RECT client, window;
  GetClientRect(h, &client);
  GetWindowRect(h, &window);
  clientRect_ = TRect(client);
  origExtents_ = {(window.right - window.left) - client.right, (window.bottom - window.top) - client.bottom};
  // Every control gets its skinner here once the control skinners exist.
  if (state_ == TFormSkinState::Attached) {
    if (mdiRole_ == TMDIRole::mrChild) {
      if (showState_ == TShowState::ssMaximized) {
        if (TSkinManage* m = TSkinManage::Instance()) PostMessageW(m->MDIClientWindow(), SKINMSG_MDIREDRAW, 0, 0);
      } else if (showState_ == TShowState::ssNormal) {
        state_ = TFormSkinState::Fitting;
        FitWindow(false);
        state_ = TFormSkinState::Active;
        UpdateRegion();
      }
    } else if (!isChild_ && borderKind_ != TBorderKind::bkNoCaption && showState_ != TShowState::ssMinimized) {
      state_ = TFormSkinState::Fitting;
      FitWindow(false);
      state_ = TFormSkinState::Active;
      if (showState_ == TShowState::ssMaximized) {
        FrameChanged(h);
      } else {
        UpdateRegion();
      }
    }
  }
  TWeakRef<TWinSkinForm> alive(this);
  SendMessageW(h, SKINMSG_SKINNED, 0, kSkinMagic);
  if (!alive) return;
  if (TSkinData* data = SkinData(); data != nullptr && data->OnAfterSkinForm)
    data->OnAfterSkinForm(form_.Get(), h, EventClassName());
  if (!alive) return;
  state_ = TFormSkinState::Active;
  timer_->SetEnabled(true);
}

// ---- The window procedure ----

LRESULT TWinSkinForm::CallDefault(UINT msg, WPARAM wParam, LPARAM lParam) {
  return unicode_ ? CallWindowProcW(oldWndProc_, Handle(), msg, wParam, lParam)
                  : CallWindowProcA(oldWndProc_, Handle(), msg, wParam, lParam);
}

LRESULT TWinSkinForm::FrameWndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage m{msg, wParam, lParam, 0};
  // Nothing of ours may escape into the platform's dispatch; the window stays usable.
  try {
    if (Stage1(m)) return m.Result;
    if (!frameSkinned_) return CallDefault(msg, wParam, lParam);
    if (Stage2(m)) return m.Result;
    Stage3(m);
  } catch (const std::exception&) {
  }
  return m.Result;
}

bool TWinSkinForm::Stage1(TMessage& m) {
  switch (m.Msg) {
    case WM_NCPAINT:
      if (state_ != TFormSkinState::Attached) return false;
      m.Result = 0;
      return true;
    case WM_NCACTIVATE:
      if (state_ != TFormSkinState::Attached || mdiRole_ == TMDIRole::mrChild) return false;
      m.Result = 0;
      return true;
    case WM_ERASEBKGND:
      EraseBackground(m);
      return true;
    case WM_NCDESTROY: {
      state_ = TFormSkinState::Destroying;
      ReleaseWindow();
      TWeakRef<TWinSkinForm> alive(this);
      m.Result = CallDefault(m.Msg, m.WParam, m.LParam);
      if (alive) state_ = TFormSkinState::Destroyed;
      return true;
    }
    case kThemeCaptionMessage:
      m.Result = 0;
      return true;
    case WM_INITMENUPOPUP:
      if (TSkinManage* manager = TSkinManage::Instance())
        manager->SetMenuKind(reinterpret_cast<HMENU>(m.WParam) == sysMenu_ ? mkSystemMenu : mkMenuBar);
      m.Result = CallDefault(m.Msg, m.WParam, m.LParam);
      return true;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
      CtlColor(m);
      return true;
    case SKINMSG_FORMINIT:
      Activate();
      return true;
    case SKINMSG_RESKINSCROLL:
      // Scroll-bar skinners come with the control skinners; there is none to replace.
      return true;
    case SKINMSG_QUERY:
      m.Result = 1;
      PostMessageW(Handle(), SKINMSG_SKINNED, 0, kSkinMagic);
      return true;
    default:
      return false;
  }
}

void TWinSkinForm::EraseBackground(TMessage& m) {
  TWeakRef<TWinSkinForm> alive(this);
  m.Result = CallDefault(m.Msg, m.WParam, m.LParam);
  if (!alive || form_.Get() != nullptr) return;
  TSkinData* data = SkinData();
  if (data == nullptr || !data->FaceBrush) return;
  RECT r;
  GetClientRect(Handle(), &r);
  FillRect(reinterpret_cast<HDC>(m.WParam), &r, data->FaceBrush.Get());
  m.Result = 1;
}

void TWinSkinForm::CtlColor(TMessage& m) {
  TWeakRef<TWinSkinForm> alive(this);
  m.Result = CallDefault(m.Msg, m.WParam, m.LParam);
  if (!alive || form_.Get() != nullptr) return;
  SetBkMode(reinterpret_cast<HDC>(m.WParam), TRANSPARENT);
  if (m.Msg == WM_CTLCOLORSTATIC)
    if (TSkinData* data = SkinData(); data != nullptr && data->FaceBrush)
      m.Result = reinterpret_cast<LRESULT>(data->FaceBrush.Get());
}

bool TWinSkinForm::Stage2(TMessage& m) {
  // A form embedded in another window keeps its native frame.
  if (isChild_ && mdiRole_ != TMDIRole::mrChild) {
    m.Result = CallDefault(m.Msg, m.WParam, m.LParam);
    return true;
  }
  TWeakRef<TWinSkinForm> alive(this);
  switch (m.Msg) {
    case WM_SYSCOMMAND:
      SysCommand(m);
      return true;
    case WM_COMMAND:
      Command(m);
      return true;
    case WM_WINDOWPOSCHANGED:
      ReadShowState();
      m.Result = CallDefault(m.Msg, m.WParam, m.LParam);
      return true;
    case WM_NCACTIVATE:
      active_ = m.WParam != 0;
      return false;
    case WM_ACTIVATE:
      active_ = LOBYTE(m.WParam) != 0;
      return false;
    case WM_GETMINMAXINFO:
      m.Result = CallDefault(m.Msg, m.WParam, m.LParam);
      if (alive) ReadShowState();
      return true;
    case CM_MENUCHANGED: {
      // The menu bar drawn in the frame comes with the skinned menus.
      TSkinData* data = SkinData();
      const bool framePaint = data != nullptr && data->FramePaint;
      if (data != nullptr) data->FramePaint = false;
      m.Result = CallDefault(m.Msg, m.WParam, m.LParam);
      if (TSkinData* d = SkinData()) d->FramePaint = framePaint;
      return true;
    }
    case SKINMSG_MENUAT:
      m.Result = 0;
      return true;
    case WM_SIZE:
      WMSize(m);
      return true;
    case WM_SETICON:
    case WM_SETTEXT:
      // The platform's own handling draws its caption straight into the frame (a form's
      // handler has the frame repainted already).
      m.Result = CallDefault(m.Msg, m.WParam, m.LParam);
      if (!alive) return true;
      if (m.Msg == WM_SETICON) LoadIcon();
      if ((m.Msg == WM_SETICON || form_.Get() == nullptr) && state_ == TFormSkinState::Active &&
          IsWindowVisible(Handle()))
        PaintFrame(nullptr);
      return true;
    default:
      return false;
  }
}

void TWinSkinForm::Stage3(TMessage& m) {
  if (state_ == TFormSkinState::Attached ||
      (mdiRole_ == TMDIRole::mrChild && showState_ == TShowState::ssMaximized)) {
    m.Result = CallDefault(m.Msg, m.WParam, m.LParam);
    return;
  }
  switch (m.Msg) {
    case WM_NCCALCSIZE:
      CalcSize(m);
      return;
    case WM_NCHITTEST:
      m.Result = HitTest(TPoint(GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)));
      return;
    case WM_NCPAINT: {
      SetSysMenuStyle(true);
      TSkinData* data = SkinData();
      if (data == nullptr || !data->FramePaint) {
        m.Result = 0;
      } else if (borderKind_ == TBorderKind::bkNoCaption) {
        m.Result = CallDefault(m.Msg, m.WParam, m.LParam);
      } else {
        PaintFrame(nullptr);
        m.Result = 0;
      }
      return;
    }
    case WM_NCACTIVATE:
      NCActivate(m);
      return;
    case WM_NCMOUSEMOVE:
      NCMouseMove(m);
      return;
    case WM_NCLBUTTONDOWN:
      NCLButtonDown(m);
      return;
    case WM_NCLBUTTONUP:
      NCLButtonUp(m);
      return;
    case WM_NCLBUTTONDBLCLK:
      NCLButtonDblClk(m);
      return;
    case WM_NCRBUTTONDOWN:
      NCRButtonDown(m);
      return;
    case SKINMSG_NCREPAINT:
      PaintFrame(nullptr);
      return;
    default:
      m.Result = CallDefault(m.Msg, m.WParam, m.LParam);
      return;
  }
}

void TWinSkinForm::FormHandler(TMessage& m) {
  switch (m.Msg) {
    case WM_SETTEXT: {
      TWeakRef<TWinSkinForm> alive(this);
      formHook_->CallPrevious(m);
      if (!alive || !IsWindowVisible(Handle())) return;
      if (showState_ == TShowState::ssMaximized)
        if (TSkinManage* manager = TSkinManage::Instance(); manager != nullptr && manager->MDIClientWindow() != nullptr)
          PostMessageW(manager->MDIClientWindow(), SKINMSG_MDIREDRAW, reinterpret_cast<WPARAM>(Handle()), 0);
      if (showState_ == TShowState::ssMinimized) {
        PaintFrame(nullptr);
      } else {
        FrameChanged(Handle());
      }
      return;
    }
    case SKINMSG_RECOLOUR:
      Reskin();
      return;
    case SKINMSG_PAINTFRAME:
      // Not passed on either way.
      if (m.LParam == kSkinMagic) {
        if (m.WParam != 0) PaintFrame(reinterpret_cast<HDC>(m.WParam));
        m.Result = kSkinMagic;
      }
      return;
    case SKINMSG_FRAMEQUERY:
      m.Result = m.LParam == kSkinMagic ? kSkinMagic : 1;
      return;
    default:
      // Menu-bar accelerators (CM_DIALOGCHAR) come with the skinned menus.
      formHook_->CallPrevious(m);
      return;
  }
}

LRESULT TWinSkinForm::ClientWndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  const HWND client = clientHandle_;
  const auto passOn = [this, client](UINT mg, WPARAM w, LPARAM l) {
    return clientUnicode_ ? CallWindowProcW(oldClientProc_, client, mg, w, l)
                          : CallWindowProcA(oldClientProc_, client, mg, w, l);
  };
  TSkinManage* manager = TSkinManage::Instance();
  TSkinData* data = SkinData();
  switch (msg) {
    case WM_NCDESTROY: {
      const LRESULT r = passOn(msg, wParam, lParam);
      RemoveClientSubclass();
      return r;
    }
    case WM_NCCALCSIZE:
      if (frameSkinned_ && data != nullptr && !InSet(data->Options(), xoMDIScrollbar)) {
        const LONG_PTR style = GetWindowLongPtrW(client, GWL_STYLE);
        if (style & (WS_HSCROLL | WS_VSCROLL)) SetWindowLongPtrW(client, GWL_STYLE, style & ~(WS_HSCROLL | WS_VSCROLL));
      }
      return passOn(msg, wParam, lParam);
    case WM_MDICREATE:
      if (data != nullptr) data->SetMenuUpdate(false);
      return passOn(msg, wParam, lParam);
    case WM_MDIDESTROY: {
      TWeakRef<TWinSkinForm> alive(this);
      const LRESULT r = passOn(msg, wParam, lParam);
      if (alive && frameSkinned_ && manager != nullptr) manager->SetMDIChildMaximized(IsActiveChildMaximized());
      if (alive && data != nullptr && SendMessageW(client, WM_MDIGETACTIVE, 0, 0) == 0)
        data->SetMenuUpdate(savedMenuUpdate_);
      return r;
    }
    case WM_MDITILE:
    case WM_MDICASCADE:
      if (frameSkinned_ && manager != nullptr && manager->MDIChildMaximized()) manager->SetMDIChildMaximized(false);
      return passOn(msg, wParam, lParam);
    case SKINMSG_MDIREDRAW:
      RedrawWindow(Handle(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
      return 0;
    default:
      return passOn(msg, wParam, lParam);
  }
}

bool TWinSkinForm::IsActiveChildMaximized() const {
  if (mdiRole_ != TMDIRole::mrMainForm || clientHandle_ == nullptr) return false;
  BOOL maximized = FALSE;
  const auto active = SendMessageW(clientHandle_, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized));
  return active != 0 && maximized;
}

// ---- Geometry ----

void TWinSkinForm::ReadShowState() {
  WINDOWPLACEMENT p{};
  p.length = sizeof(p);
  if (!GetWindowPlacement(Handle(), &p)) return;
  switch (p.showCmd) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      showState_ = TShowState::ssMinimized;
      break;
    case SW_SHOWMAXIMIZED:
      showState_ = TShowState::ssMaximized;
      break;
    default:
      showState_ = TShowState::ssNormal;
      break;
  }
}

void TWinSkinForm::CalcSize(TMessage& m) {
  auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(m.LParam);
  // The proposed window rectangle: the previous procedure turns it into its client.
  const RECT proposed = m.WParam != 0 ? params->rgrc[0] : RECT{};
  TWeakRef<TWinSkinForm> alive(this);
  m.Result = CallDefault(m.Msg, m.WParam, m.LParam);
  if (m.WParam == 0) {
    m.Result = 0;
    return;
  }
  if (!alive) return;
  if ((mdiRole_ == TMDIRole::mrChild && showState_ != TShowState::ssNormal) ||
      borderKind_ == TBorderKind::bkNoCaption) {
    params->rgrc[1] = params->rgrc[0];
  } else {
    RECT c{proposed.left + frameLeft_, proposed.top + frameTop_ + menuHeight_, proposed.right - frameRight_,
           proposed.bottom - frameBottom_};
    // A window smaller than its frame has an empty client, never an inverted one.
    c.right = std::max(c.right, c.left);
    c.bottom = std::max(c.bottom, c.top);
    params->rgrc[0] = c;
    params->rgrc[1] = c;
  }
  m.Result = WVR_VALIDRECTS;
}

TPoint TWinSkinForm::ToWindowPoint(TPoint screen) const {
  POINT p{screen.X, screen.Y};
  ScreenToClient(Handle(), &p);
  if (!(mdiRole_ == TMDIRole::mrChild && showState_ == TShowState::ssMinimized)) {
    p.x += frameLeft_;
    p.y += frameTop_ + menuHeight_;
  }
  return TPoint(p.x, p.y);
}

LRESULT TWinSkinForm::HitTest(TPoint screen) {
  TWeakRef<TWinSkinForm> alive(this);
  LRESULT r = CallDefault(WM_NCHITTEST, 0, MAKELPARAM(screen.X, screen.Y));
  if (!alive || (r != HTNOWHERE && r != HTCAPTION)) return r;
  const TPoint p = ToWindowPoint(screen);
  // The top four rows keep the platform's answer (its sizing border).
  if (p.Y > 3) r = HTCAPTION;
  if (p.Y > frameTop_ && menuHeight_ > 0) r = HTMENU;
  return r;
}

void TWinSkinForm::NCActivate(TMessage& m) {
  active_ = m.WParam != 0;
  timer_->SetEnabled(active_);
  TWeakRef<TWinSkinForm> alive(this);
  if (mdiRole_ == TMDIRole::mrMainForm && clientHandle_ != nullptr) {
    SendMessageW(clientHandle_, WM_NCACTIVATE, m.WParam, 0);
  } else if (mdiRole_ == TMDIRole::mrChild) {
    CallDefault(m.Msg, m.WParam, m.LParam);
  }
  if (!alive) return;
  if (!(mdiRole_ == TMDIRole::mrChild && showState_ == TShowState::ssMaximized)) PaintFrame(nullptr);
  m.Result = 1;
}

void TWinSkinForm::WMSize(TMessage& m) {
  TWeakRef<TWinSkinForm> alive(this);
  m.Result = CallDefault(m.Msg, m.WParam, m.LParam);
  if (!alive) return;
  switch (m.WParam) {
    case SIZE_RESTORED: showState_ = TShowState::ssNormal; break;
    case SIZE_MINIMIZED: showState_ = TShowState::ssMinimized; break;
    case SIZE_MAXIMIZED: showState_ = TShowState::ssMaximized; break;
    default: break;
  }
  if (showState_ == TShowState::ssMinimized) return;
  if (mdiRole_ == TMDIRole::mrChild) {
    TSkinManage* manager = TSkinManage::Instance();
    if ((manager != nullptr && manager->MDIChildMaximized()) || showState_ != TShowState::ssNormal) return;
  }
  if (state_ == TFormSkinState::Active || state_ == TFormSkinState::Reskinning) UpdateRegion();
}

void TWinSkinForm::ChildMaximizedChanged(bool maximized) {
  if (maximized) {
    // The window owns the region we gave it: taking it away deletes it.
    if (region_ != nullptr) SetWindowRgn(Handle(), nullptr, TRUE);
    region_ = nullptr;
    regionSize_ = {0, 0};
    return;
  }
  ReadShowState();
  if (showState_ == TShowState::ssMinimized) return;
  showState_ = TShowState::ssNormal;
  UpdateRegion();
  if (region_ == nullptr) FrameChanged(Handle());
}

void TWinSkinForm::FitWindow(bool fromClient) {
  const HWND h = Handle();
  if (showState_ == TShowState::ssMaximized) {
    FrameChanged(h);
    return;
  }
  TRect client = clientRect_;
  if (isDialog_ || state_ == TFormSkinState::Reskinning || fromClient) {
    RECT r;
    GetClientRect(h, &r);
    client = TRect(r);
  }
  int width = client.Width() + frameLeft_ + frameRight_;
  int clientHeight = client.Height();
  TCustomForm* form = form_.Get();
  if (!fromClient && form != nullptr) {
    width = form->ClientWidth() + frameLeft_ + frameRight_;
    clientHeight = mdiRole_ == TMDIRole::mrChild ? form->ClientHeight() : form->ClientHeight() - menuHeight_;
  }
  const int height = clientHeight + frameTop_ + frameBottom_ + menuHeight_;
  TSkinData* data = SkinData();
  if (isDialog_ && !fromClient && data != nullptr && data->Title != nullptr) {
    // A caption wider than the dialog widens it; the controls move to stay centred.
    HDC dc = GetWindowDC(h);
    TOwned<TCanvas> canvas(new TCanvas);
    canvas->SetHandle(dc);
    canvas->SetFont(captionFont_.get());
    WCHAR text[1000] = {};
    GetWindowTextW(h, text, 1000);
    const int needed = data->Title->LeftWidth + canvas->TextWidth(reinterpret_cast<const char16_t*>(text)) +
                       data->Title->RightWidth;
    canvas->SetHandle(nullptr);
    ReleaseDC(h, dc);
    if (width < needed) {
      const int shift = (needed - width) / 2;
      HWND child = GetWindow(h, GW_CHILD);
      while (child != nullptr) {
        const HWND next = GetWindow(child, GW_HWNDNEXT);
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, h, reinterpret_cast<POINT*>(&r), 2);
        // The Z order of a dialog's controls is their Tab order: keep it.
        SetWindowPos(child, nullptr, r.left + shift, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING | SWP_NOACTIVATE);
        child = next;
      }
      width = needed;
    }
  }
  SetWindowPos(h, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TWinSkinForm::SetSysMenuStyle(bool painting) {
  if (caps_ & cpKeepSysMenuStyle) return;
  const HWND h = Handle();
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE));
  DWORD wanted = style;
  if (painting) {
    wanted &= ~WS_SYSMENU;
  } else if (caps_ & cpSystemMenu) {
    wanted |= WS_SYSMENU;
  }
  // Written only when it changes: every write tells the window manager anew.
  if (wanted != style) SetWindowLongPtrW(h, GWL_STYLE, static_cast<LONG_PTR>(wanted));
  style_ = wanted;
}

// ---- Reskinning and giving back ----

void TWinSkinForm::Reskin() {
  TSkinData* data = SkinData();
  if (data == nullptr) return;
  const TColor face = data->Colours[scButtonFace];
  TCustomForm* form = form_.Get();
  if (form != nullptr) {
    form->SetColor(face);
    for (int i = 0; i < form->ComponentCount(); ++i) {
      TComponent* c = form->Components(i);
      if (auto* f = As<TCustomForm>(c)) f->SetColor(face);
      if (HasProperty(c, u"FixedColor")) SetOrdProp(c, u"FixedColor", face);
    }
  }
  // The control skinners hear of the change once they exist.
  state_ = TFormSkinState::Reskinning;
  if (frameSkinned_ && form != nullptr) {
    FitWindow(true);
    // A size change makes the platform recalculate and repaint the frame.
    form->SetHeight(form->Height() + 1);
    form->SetHeight(form->Height() - 1);
  } else if (frameSkinned_ && !isChild_ && borderKind_ != TBorderKind::bkNoCaption) {
    // A window without a framework form gets the new frame widths and shape as well.
    FitWindow(true);
    UpdateRegion();
  }
  TWeakRef<TWinSkinForm> alive(this);
  SendMessageW(Handle(), SKINMSG_SKINNED, 0, kSkinMagic);
  if (!alive) return;
  if (data->OnAfterSkinForm) data->OnAfterSkinForm(form_.Get(), Handle(), EventClassName());
  if (alive) state_ = TFormSkinState::Active;
}

void TWinSkinForm::RestoreFormHandler() { formHook_.reset(); }

void TWinSkinForm::RestoreWindowProc() { subclass_.reset(); }

void TWinSkinForm::RemoveClientSubclass() {
  if (clientSubclass_ != nullptr) clientSubclass_->Remove();
}

void TWinSkinForm::ReleaseUnframed() {
  timer_->SetEnabled(false);
  TCustomForm* form = form_.Get();
  if (form != nullptr && state_ != TFormSkinState::Destroying) form->SetColor(savedColor_);
  RestoreWindowProc();
  RemoveClientSubclass();
  if (form != nullptr && state_ != TFormSkinState::Destroying)
    for (int i = 0; i < form->ComponentCount(); ++i)
      if (auto* c = As<TControl>(form->Components(i))) c->Invalidate();
}

void TWinSkinForm::Unskin() {
  if (!frameSkinned_) {
    ReleaseUnframed();
    return;
  }
  const bool subclassed = Subclassed();
  ReleaseProcedures();
  if (!subclassed) return;
  const HWND h = Handle();
  TCustomForm* form = form_.Get();
  if (form != nullptr && state_ != TFormSkinState::Destroying) form->SetColor(savedColor_);
  SetSysMenuStyle(false);
  RemoveClientSubclass();
  const bool fitted = state_ != TFormSkinState::Attached;
  if (fitted && state_ != TFormSkinState::Destroying && (mdiRole_ == TMDIRole::mrChild || !isChild_)) {
    RECT r;
    GetWindowRect(h, &r);
    POINT topLeft{r.left, r.top};
    if (mdiRole_ == TMDIRole::mrChild) ScreenToClient(GetParent(h), &topLeft);
    const int width = (r.right - r.left) + origExtents_.cx - frameLeft_ - frameRight_;
    const int height = (r.bottom - r.top) + origExtents_.cy - frameTop_ - frameBottom_;
    SetWindowPos(h, nullptr, topLeft.x, topLeft.y, width, height, SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER);
  }
  // The window deletes the region it holds.
  SetWindowRgn(h, nullptr, TRUE);
  region_ = nullptr;
  regionSize_ = {0, 0};
}

void TWinSkinForm::ReleaseWindow() {
  if (!frameSkinned_) {
    ReleaseUnframed();
    return;
  }
  ReleaseProcedures();
}

void TWinSkinForm::ReleaseProcedures() {
  FreeAndNil(sysMenuPopup_);
  timer_->SetEnabled(false);
  RestoreFormHandler();
  RestoreWindowProc();
}

bool GiveRegionToWindow(HWND window, HRGN region) {
  if (SetWindowRgn(window, region, TRUE)) return true;
  DeleteObject(region);
  return false;
}
