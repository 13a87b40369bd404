// TWinSkinForm: the caption buttons (visibility, layout, drawing, hit test, actions and
// hints), the non-client mouse messages, the system commands and the skinned system menu.
#include <windowsx.h>

#include <algorithm>

#include "framework/forms/Application.h"
#include "framework/menus/MenuItem.h"
#include "skin/data/SkinBitmaps.h"
#include "skin/data/SkinData.h"
#include "skin/data/SkinMessages.h"
#include "skin/form/MenuItemPainter.h"
#include "skin/form/WinSkinForm.h"
#include "skin/form/WinSysButton.h"

namespace {

bool HasImage(const TDataSkinObject* o) { return o != nullptr && o->Image != nullptr && !o->Image->Empty(); }

TPoint LParamPoint(LPARAM lParam) { return TPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }

bool IsIconAction(int action) { return action == 3 || action == 11; }

// The system menu of platforms before NT 5: a fixed set of items.
struct TLegacyItem {
  const char16_t* Caption;
  int32_t Tag;
  uint8_t NeedsCap;  // 0 always
};
const TLegacyItem kLegacyItems[] = {
    {u" Restore ", 0, 0}, {u" Maximize ", 1, cpMaximizeBox}, {u" Minimize ", 2, cpMinimizeBox},
    {u"-", 100, 0},       {u" Close ", 3, 0},
};

}  // namespace

// Several action numbers share one hint text. Any other action gets the empty string, and
// TimerTick shows no hint for an empty text.
const char16_t* TWinSkinForm::HintText(int action) {
  switch (action) {
    case 0: case 9: case 62: return u"Close";
    case 1: case 22: return u"Maximize";
    case 2: case 7: case 23: case 60: return u"Minimize";
    case 8: case 61: return u"Restore";
    default: return u"";
  }
}

// Besides answering, this stores the result in button->Visible, and for actions 1 and 2 it also
// sets button->Enabled. HitButton reads Visible as the last call here left it. A button without
// skin data is hidden.
bool TWinSkinForm::ButtonVisible(int index) {
  TWinSysButton* button = captionButtons_.at(static_cast<size_t>(index));
  const TDataSkinSysButton* b = button->SkinButton.Get();
  if (b == nullptr) {
    button->Visible = false;
    return false;
  }
  const bool maximised = showState_ == TShowState::ssMaximized;
  const bool maxBox = caps_ & cpMaximizeBox, minBox = caps_ & cpMinimizeBox, help = caps_ & cpContextHelp,
             sysMenu = caps_ & cpSystemMenu;
  // The first argument is a visibility code; first tells whether it is Visibility (true) or
  // Visibility1 (false). Codes 201..999 always pass. Codes 1000..2000 pass without asking when
  // they are the second condition. As the first condition, they ask the window with
  // SKINMSG_BUTTONVISIBLE, and a positive answer passes.
  const auto condition = [&](int value, bool first) -> bool {
    if (value >= 201 && value <= 999) return true;
    if (value >= 1000 && value <= 2000)
      return !first || SendMessageW(Handle(), SKINMSG_BUTTONVISIBLE, static_cast<WPARAM>(value), b->Action) > 0;
    switch (value) {
      case 0: return true;
      case 1: return maximised;
      case 2: return !maximised;
      case 3: return active_;
      case 4: return !active_;
      case 6:
      // As the first condition, codes 6 and 8 also need the system menu. For example, caps_ =
      // cpMaximizeBox alone gives false as the first condition and true as the second.
      case 8: return first ? (minBox || maxBox) && sysMenu : minBox || maxBox;
      case 7: return !maxBox;
      case 9: return !minBox;
      case 10: return first ? help && !minBox && !maxBox : help;
      // The menu bar that shows the maximised MDI child's buttons comes with the
      // skinned menus.
      case 100: return false;
      case 200: return !isDialog_ && borderKind_ == TBorderKind::bkDialogFrame;
      // -1 as the first condition: never shown (left open; see README).
      default: return false;
    }
  };
  // Both conditions must hold. Because of the short circuit, Visibility1 is checked only when
  // Visibility passes.
  bool visible = condition(b->Visibility, true) && condition(b->Visibility1, false);
  // Adjustments by action. Action 0 is hidden without a system menu. Actions 1 and 2 stay visible
  // but are disabled unless both their box and the system menu exist. Actions 3, 11 and 12 are
  // hidden on a dialog frame.
  switch (b->Action) {
    case 0:
      if (!sysMenu) visible = false;
      break;
    case 1:
      button->Enabled = maxBox && sysMenu;
      break;
    case 2:
      button->Enabled = minBox && sysMenu;
      break;
    case 3:
    case 11:
    case 12:
      if (borderKind_ == TBorderKind::bkDialogFrame) visible = false;
      break;
    default:
      break;
  }
  button->Visible = visible;
  return visible;
}

// Places each visible button that has an image, in window coordinates. Buttons that are skipped
// keep their old Rect. The layout reads windowSize_ and textRect_ as they stand, so both must be
// current before this runs.
void TWinSkinForm::LayoutButtons() {
  TSkinData* data = SkinData();
  const int W = windowSize_.cx;
  for (size_t i = 0; i < captionButtons_.size(); ++i) {
    TWinSysButton* button = captionButtons_[i];
    const TDataSkinSysButton* b = button->SkinButton.Get();
    if (!ButtonVisible(static_cast<int>(i)) || !HasImage(b)) continue;
    // The image holds the frames side by side, so one frame is Width / Frames() wide. For example,
    // a 64-pixel strip with 4 frames gives buttons 16 pixels wide.
    const int fw = b->Image->Width() / b->Frames(), fh = b->Image->Height();
    int left = 0, top = 0;
    switch (b->Align) {
      case 0: left = b->XCoord; top = b->YCoord; break;
      // XCoord counts from the right edge to the button's left side. With W = 400 and XCoord = 30,
      // left is 370.
      case 1: left = W - b->XCoord; top = b->YCoord; break;
      case 2: case 8: left = textRect_.Left - fw - b->XCoord; top = b->YCoord; break;
      case 3: case 9: left = textRect_.Right + b->XCoord; top = b->YCoord; break;
      case 100: {
        const int menuBarLeft = data != nullptr && data->MenuBar != nullptr ? data->MenuBar->LeftWidth : 0;
        left = W - b->XCoord - frameRight_ - menuBarLeft;
        // Align 100 centres the button in the menu row below the title. With frameTop_ = 30,
        // menuHeight_ = 20 and fh = 16, top is 32.
        top = frameTop_ + (menuHeight_ - fh) / 2;
        break;
      }
      default: break;
    }
    button->Rect = TRect::Bounds(left, top, fw, fh);
  }
}

// Buttons with Visibility code 100 belong to the menu bar and are skipped here. Icon actions draw
// the icon in place of a frame.
void TWinSkinForm::DrawButtons(TCanvas& canvas) {
  for (size_t i = 0; i < captionButtons_.size(); ++i) {
    TWinSysButton* button = captionButtons_[i];
    TDataSkinSysButton* b = button->SkinButton.Get();
    if (!ButtonVisible(static_cast<int>(i)) || !HasImage(b) || b->Visibility == 100) continue;
    if (IsIconAction(b->Action)) {
      DrawIcon(canvas.Handle(), button->Rect);
      continue;
    }
    // This parses as (Frames() < 4 || (active_ && Enabled)) ? 1 : kCaptionFrameInactive. A strip
    // with fewer than 4 frames therefore always shows frame 1.
    const int frame = b->Frames() < 4 || (active_ && button->Enabled) ? 1 : kCaptionFrameInactive;
    button->DrawFrame(canvas.Handle(), frame);
  }
}

// The point is in window coordinates, and the Visible flag is the one the last ButtonVisible
// stored. Buttons with a negative Action are never hit. Where rectangles overlap, the first button
// in the list wins.
TWinSysButton* TWinSkinForm::HitButton(TPoint windowPoint) const {
  for (TWinSysButton* button : captionButtons_) {
    const TDataSkinSysButton* b = button->SkinButton.Get();
    if (b != nullptr && button->Visible && b->Action >= 0 && button->Rect.Contains(windowPoint)) return button;
  }
  return nullptr;
}

// ---- Icon ----

void TWinSkinForm::LoadIcon() {
  // The bitmap is first filled with kSkinTransparent so that DrawIcon can later draw it
  // transparently. iconSize_ takes the small-icon width even when the window has no icon.
  const int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
  if (!iconBitmap_) iconBitmap_.reset(new TBitmap);
  iconBitmap_->SetPixelFormat(TPixelFormat::pf16bit);
  iconBitmap_->SetSize(cx, cy);
  TCanvas* canvas = iconBitmap_->Canvas();
  canvas->Brush()->SetColor(kSkinTransparent);
  canvas->FillRect(TRect(0, 0, cx, cy));
  iconSize_ = cx;
  // The small icon is preferred; the big one is asked for next and scaled down to the small size
  // by CopyImage.
  auto icon = reinterpret_cast<HICON>(SendMessageW(Handle(), WM_GETICON, ICON_SMALL, 0));
  if (icon == nullptr) icon = reinterpret_cast<HICON>(SendMessageW(Handle(), WM_GETICON, ICON_BIG, 0));
  if (icon == nullptr) return;
  if (auto copy = static_cast<HICON>(CopyImage(icon, IMAGE_ICON, cx, cy, LR_COPYFROMRESOURCE))) {
    DrawIconEx(canvas->Handle(), 0, 0, copy, cx, cy, 0, nullptr, DI_NORMAL);
    DestroyIcon(copy);
  }
}

// The application window's icon wins. Only when there is none does the bitmap made by LoadIcon get
// drawn.
void TWinSkinForm::DrawIcon(HDC dc, const TRect& rect) {
  HWND app = Application != nullptr ? Application->Handle() : nullptr;
  HICON icon = nullptr;
  if (app != nullptr) {
    icon = reinterpret_cast<HICON>(SendMessageW(app, WM_GETICON, ICON_SMALL, 0));
    if (icon == nullptr) icon = reinterpret_cast<HICON>(SendMessageW(app, WM_GETICON, ICON_BIG, 0));
  }
  // The copy at the small size is made once for each icon the application shows.
  if (icon != appIconSource_) {
    appIconSource_ = icon;
    appIconCopy_.Reset(icon != nullptr
                           ? static_cast<HICON>(CopyImage(icon, IMAGE_ICON, iconSize_, iconSize_, LR_COPYFROMRESOURCE))
                           : nullptr);
  }
  if (appIconCopy_) {
    DrawIconEx(dc, rect.Left, rect.Top, appIconCopy_.Get(), iconSize_, iconSize_, 0, nullptr, DI_NORMAL);
    return;
  }
  if (iconBitmap_ && !iconBitmap_->Empty())
    DrawTransparent(dc, TRect::Bounds(rect.Left, rect.Top, iconBitmap_->Width(), iconBitmap_->Height()),
                    iconBitmap_.get(), kSkinTransparent);
}

// ---- Hints ----

void TWinSkinForm::HideHint() {
  if (TSkinData* data = SkinData()) data->HideCaptionHint();
}

void TWinSkinForm::TimerTick() {
  TSkinData* data = SkinData();
  // No hover tracking runs while the window is inactive or a menu is being tracked. Tracking also
  // needs skin data and a hot object.
  if (!active_ || menuTracking_ || data == nullptr) return;
  TNCObject* hot = Hot();
  if (hot == nullptr) return;
  POINT cursor;
  GetCursorPos(&cursor);
  RECT window;
  GetWindowRect(Handle(), &window);
  // The cursor is converted to window coordinates, matching the Rect that LayoutButtons sets on
  // each button.
  const TPoint p(cursor.x - window.left, cursor.y - window.top);
  // When the cursor has left the hot object, the hot object and the hint both go.
  if (!hot->Rect.Contains(p)) {
    hot->MouseLeave();
    SetHot(nullptr);
    data->HideCaptionHint();
    return;
  }
  auto* button = As<TWinSysButton>(hot);
  if (button == nullptr || button->SkinButton.Get() == nullptr) return;
  // HintCount lives on the skin data and grows by one timer interval per tick. With pause 500,
  // hidePause 2500 and a 100 ms interval, the hint shows from 1000 ms and hides at 3500 ms.
  // Between those points it is shown again on each tick.
  data->HintCount += static_cast<int>(timer_->Interval());
  const int pause = Application != nullptr ? Application->HintPause() : 500;
  const int hidePause = Application != nullptr ? Application->HintHidePause() : 2500;
  const std::u16string text = HintText(button->SkinButton->Action);
  if (data->HintCount >= 2 * pause + hidePause) {
    data->HideCaptionHint();
  } else if (data->HintCount >= 2 * pause && !text.empty()) {
    // The hint goes under the button's left edge in screen coordinates, 24 pixels below the
    // cursor.
    const int x = button->Rect.Left + window.left, y = cursor.y + 24;
    data->ShowCaptionHint(TRect(x, y, x, y), text);
  }
}

// ---- Non-client mouse ----

void TWinSkinForm::NCMouseMove(TMessage& m) {
  // While the window is inactive, non-client mouse moves are answered here and never reach the
  // default procedure.
  if (!active_) {
    m.Result = 0;
    return;
  }
  // Moves over a button go to the button and are kept from the default procedure. Moves anywhere
  // else drop the hot object first.
  if (TWinSysButton* hit = HitButton(ToWindowPoint(LParamPoint(m.LParam)))) {
    hit->MouseEnter();
    m.Result = 0;
    return;
  }
  if (TNCObject* hot = Hot()) hot->MouseLeave();
  SetHot(nullptr);
  m.Result = CallDefault(m.Msg, m.WParam, m.LParam);
}

void TWinSkinForm::NCLButtonDown(TMessage& m) {
  HideHint();
  if (TWinSysButton* hit = HitButton(ToWindowPoint(LParamPoint(m.LParam)))) {
    // An inactive window is brought to the foreground before the button takes the press.
    if (!active_) SetForegroundWindow(Handle());
    hit->MouseDown();
    m.Result = 0;
    return;
  }
  // Turning HTCAPTION into HTMENU leaves the default procedure nothing to drag.
  WPARAM hitTest = m.WParam;
  // A maximised window is not dragged by its caption.
  if (showState_ == TShowState::ssMaximized && active_ && hitTest == HTCAPTION) hitTest = HTMENU;
  m.Result = CallDefault(m.Msg, hitTest, m.LParam);
}

void TWinSkinForm::NCLButtonUp(TMessage& m) {
  HideHint();
  const TPoint screen = LParamPoint(m.LParam);
  if (TWinSysButton* hit = HitButton(ToWindowPoint(screen))) {
    // The action fires only if the button under the release is the current hot object. A release
    // over any other button is still answered here and does nothing.
    if (hit == Hot()) {
      hit->MouseUp();
      DoButtonAction(hit, screen.X, screen.Y);
    }
    m.Result = 0;
    return;
  }
  m.Result = CallDefault(m.Msg, m.WParam, m.LParam);
}

void TWinSkinForm::NCLButtonDblClk(TMessage& m) {
  if (TWinSysButton* hit = HitButton(ToWindowPoint(LParamPoint(m.LParam)))) {
    // Double-clicking an icon button closes the window. The timer stops first so that no hover
    // tick runs while the window closes. Double clicks on other buttons are swallowed.
    if (IsIconAction(hit->SkinButton->Action)) {
      timer_->SetEnabled(false);
      PostMessageW(Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    m.Result = 0;
    return;
  }
  // A double click on the rest of the frame toggles the state. A minimised or maximised window
  // restores; a normal window maximises if it has the box. Otherwise the default procedure handles
  // the click.
  if (showState_ != TShowState::ssNormal) {
    Restore();
  } else if (caps_ & cpMaximizeBox) {
    Maximize();
  } else {
    m.Result = CallDefault(m.Msg, m.WParam, m.LParam);
  }
}

void TWinSkinForm::NCRButtonDown(TMessage& m) {
  HideHint();
  // MDI children keep the default right-click handling, so only other windows get the skinned menu
  // here.
  if (m.WParam == HTCAPTION && mdiRole_ != TMDIRole::mrChild) {
    ShowSystemMenu(LParamPoint(m.LParam), false);
    m.Result = 0;
    return;
  }
  m.Result = CallDefault(m.Msg, m.WParam, m.LParam);
}

// ---- Actions ----

void TWinSkinForm::Restore() {
  // showState_ changes as soon as the command is posted, before the window actually changes state.
  showState_ = TShowState::ssNormal;
  PostMessageW(Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
}

void TWinSkinForm::Maximize() {
  // Maximising an MDI child is reported to the manager. SysCommand clears that report when the
  // child is restored.
  if (mdiRole_ == TMDIRole::mrChild)
    if (TSkinManage* manager = TSkinManage::Instance()) manager->SetMDIChildMaximized(true);
  showState_ = TShowState::ssMaximized;
  PostMessageW(Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  SetHot(nullptr);
}

void TWinSkinForm::Minimize() {
  showState_ = TShowState::ssMinimized;
  // The window manager and the task bar treat a window without a system menu as one
  // that cannot be minimised.
  SetSysMenuStyle(false);
  PostMessageW(Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

// Dispatches on the skin's action number. Actions without a case here are posted to the window as
// SKINMSG_BUTTONCLICK, with the action as wParam.
void TWinSkinForm::DoButtonAction(TWinSysButton* button, int x, int y) {
  const TDataSkinSysButton* b = button->SkinButton.Get();
  if (b == nullptr) return;
  const int action = b->Action;
  switch (action) {
    case 0: {
      MENUITEMINFOA info{};
      info.cbSize = sizeof(info);
      info.fMask = MIIM_ID;
      // GetMenuItemInfoA looks up SC_CLOSE by command. Close is posted only if the system menu has
      // that item, or on a platform that is not NT 5 or later; otherwise the click does nothing.
      const bool closeInMenu = sysMenu_ != nullptr && GetMenuItemInfoA(sysMenu_, SC_CLOSE, FALSE, &info);
      const bool oldPlatform = !TSkinManage::PlatformIsNT() || TSkinManage::PlatformMajor() < 5;
      if (closeInMenu || oldPlatform) {
        timer_->SetEnabled(false);
        PostMessageW(Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return;
    }
    case 1: case 22:
    case 2: case 23: {
      if (!button->Enabled) return;
      // Each button restores a window that is already in its state.
      const bool maximise = action == 1 || action == 22;
      // Each button toggles. For example, the maximise button on a maximised window restores it
      // instead.
      if (showState_ == (maximise ? TShowState::ssMaximized : TShowState::ssMinimized)) {
        Restore();
      } else if (maximise) {
        Maximize();
      } else {
        Minimize();
      }
      return;
    }
    case 3:
    case 11:
    case 12:
      // The menu opens one pixel right of and below the click. It is marked as coming from the
      // icon, so a second quick click closes the window.
      ShowSystemMenu(TPoint(x + 1, y + 1), true);
      return;
    case 4:
      PostMessageW(Handle(), WM_SYSCOMMAND, SC_CONTEXTHELP, 0);
      return;
    case 7: case 60:
    case 8: case 61:
    case 9: case 62: {
      // These actions reach the active MDI child, found through the client window. They work only
      // on an MDI main form whose client window is known.
      if (mdiRole_ != TMDIRole::mrMainForm || clientHandle_ == nullptr) return;
      const auto child = reinterpret_cast<HWND>(SendMessageW(clientHandle_, WM_MDIGETACTIVE, 0, 0));
      if (child == nullptr) return;
      const WPARAM command = action == 7 || action == 60 ? SC_MINIMIZE : action == 8 || action == 61 ? SC_RESTORE : SC_CLOSE;
      SendMessageW(child, WM_SYSCOMMAND, command, 0);
      return;
    }
    default:
      PostMessageW(Handle(), SKINMSG_BUTTONCLICK, static_cast<WPARAM>(action), 0);
      return;
  }
}

// ---- System commands ----

void TWinSkinForm::SysCommand(TMessage& m) {
  // The low four bits of a system command are used by the platform itself, so only the masked
  // value is compared.
  const UINT command = static_cast<UINT>(m.WParam & 0xFFF0);
  if (!menuTracking_ && command == SC_KEYMENU) {
    // For SC_KEYMENU, lParam carries the character typed with Alt. A space opens the system menu.
    // A '-' and keys pressed while the mouse is captured go on to the default procedure.
    const auto key = static_cast<char16_t>(m.LParam);
    if (key != u' ' && key != u'-' && GetCapture() == nullptr) {
      // Alt and Alt+letter open the skinned menu bar, which comes with the skinned
      // menus; the native one is not opened either.
      m.Result = 1;
      return;
    }
    if (key == u' ') {
      // The menu opens at the top-left corner of the client area, in screen coordinates.
      POINT origin{0, 0};
      ClientToScreen(Handle(), &origin);
      TWeakRef<TWinSkinForm> alive(this);
      ShowSystemMenu(TPoint(origin.x, origin.y), false);
      // Menu tracking is modal, so the window and this skinner may be gone when it returns. No
      // member may be touched then.
      if (!alive) return;
    }
  }
  // showState_ is recorded before the default procedure carries out the command. Every command
  // then reaches the default procedure.
  switch (command) {
    case SC_MINIMIZE: showState_ = TShowState::ssMinimized; break;
    case SC_MAXIMIZE: showState_ = TShowState::ssMaximized; break;
    case SC_RESTORE: {
      showState_ = TShowState::ssNormal;
      TSkinManage* manager = TSkinManage::Instance();
      // Restoring an MDI child clears the manager's maximised flag that Maximize set.
      if (mdiRole_ == TMDIRole::mrChild && manager != nullptr && manager->MDIChildMaximized())
        manager->SetMDIChildMaximized(false);
      break;
    }
    default: break;
  }
  m.Result = CallDefault(m.Msg, m.WParam, m.LParam);
}

void TWinSkinForm::Command(TMessage& m) {
  // Other command ids go to the default procedure unchanged.
  switch (LOWORD(m.WParam)) {
    case SC_SIZE: case SC_MOVE: case SC_MINIMIZE: case SC_MAXIMIZE:
    case SC_NEXTWINDOW: case SC_PREVWINDOW: case SC_CLOSE: case SC_RESTORE:
      // Menus tracked with the window as owner deliver system commands this way.
      PostMessageW(Handle(), WM_SYSCOMMAND, LOWORD(m.WParam), 0);
      m.Result = 0;
      return;
    default:
      m.Result = CallDefault(m.Msg, m.WParam, m.LParam);
      return;
  }
}

// ---- The skinned system menu ----

void TWinSkinForm::ShowSystemMenu(TPoint screen, bool fromIcon) {
  // GetTickCount wraps around, but the unsigned subtraction below still gives the elapsed time
  // across the wrap.
  const DWORD now = GetTickCount();
  // Within the double-click time after an earlier menu, the menu is never shown again. For
  // example, with a 500 ms double-click time, icon calls at 1000 and 1300 ms close the window on
  // the second call.
  if (sysMenuShown_ && now - lastSysMenuTime_ < GetDoubleClickTime()) {
    // A double click on the icon button closes the window; two quick right clicks on
    // the caption do nothing, whatever button happens to be under the mouse.
    if (fromIcon && lastSysMenuFromIcon_) {
      timer_->SetEnabled(false);
      PostMessageW(Handle(), WM_CLOSE, 0, 0);
    }
    return;
  }
  sysMenuShown_ = true;
  lastSysMenuTime_ = now;
  lastSysMenuFromIcon_ = fromIcon;
  if (TSkinManage* manager = TSkinManage::Instance()) manager->SetMenuKind(mkSystemMenu);
  BuildSystemMenu();
  TWeakRef<TWinSkinForm> alive(this);
  // While menuTracking_ is set, TimerTick does nothing and SysCommand stops intercepting
  // SC_KEYMENU. The flag is cleared only if the skinner survived the modal Popup.
  menuTracking_ = true;
  sysMenuPopup_->Popup(screen.X, screen.Y);
  if (alive) menuTracking_ = false;
}

void TWinSkinForm::BuildSystemMenu() {
  // The popup is rebuilt on each show, so items follow the current state, caps and native menu.
  // The new popup is owned by this skinner.
  FreeAndNil(sysMenuPopup_);
  TSkinData* data = SkinData();
  sysMenuPopup_ = new TPopupMenu(this);
  sysMenuPopup_->SetTag(kSystemMenuTag);
  sysMenuPopup_->SetOwnerDraw(true);
  if (data != nullptr) sysMenuPopup_->SetImages(data->MenuGlyphs());
  TMenuItem* root = sysMenuPopup_->Items();
  // Every item is owner-drawn through this skinner's handlers, so those handlers can run only
  // while the skinner exists.
  const auto add = [this, root](const std::u16string& caption, int32_t tag, int image, bool enabled) {
    auto* item = new TMenuItem(sysMenuPopup_);
    item->SetCaption(caption);
    item->SetTag(tag);
    item->SetImageIndex(image);
    item->SetEnabled(enabled);
    item->OnClick = [this](TObject* sender) { SysMenuClick(sender); };
    item->OnMeasureItem = [this](TObject* s, TCanvas* c, int& w, int& h) { SysMenuItemMeasure(s, c, w, h); };
    item->OnDrawItem = [this](TObject* s, TCanvas* c, TRect r, bool selected) { MenuItemDraw(s, c, r, selected); };
    root->Add(item);
    return item;
  };
  const bool maximised = showState_ == TShowState::ssMaximized, minimised = showState_ == TShowState::ssMinimized;
  // On NT before version 5, the fixed list is used. Its Tag doubles as the image index for tags
  // 0..3; the separator (100) has no image; Close (3) gets Alt+F4. An entry with NeedsCap 0 is
  // always listed.
  if (TSkinManage::PlatformIsNT() && TSkinManage::PlatformMajor() < 5) {
    for (const TLegacyItem& legacy : kLegacyItems) {
      if (legacy.NeedsCap != 0 && !(caps_ & legacy.NeedsCap)) continue;
      TMenuItem* item = add(legacy.Caption, legacy.Tag, legacy.Tag < 4 ? legacy.Tag : -1, true);
      if (legacy.Tag == 3) item->SetShortCut(MakeShortCut(VK_F4, ssAlt));
    }
    return;
  }
  // Without the system-menu style or a native system menu, the popup stays empty.
  if (!(caps_ & cpSystemMenu) || sysMenu_ == nullptr) return;
  const int count = GetMenuItemCount(sysMenu_);
  for (int i = 0; i < count; ++i) {
    // Captions longer than 79 characters are cut, and the buffer stays zero-terminated. An item
    // with no text becomes a separator.
    WCHAR text[80] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE | MIIM_ID | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = 80 - 1;
    if (!GetMenuItemInfoW(sysMenu_, static_cast<UINT>(i), TRUE, &info)) continue;
    std::u16string caption(reinterpret_cast<const char16_t*>(text));
    if (caption.empty()) caption = u"-";
    const UINT id = info.wID;
    bool enabled = true;
    int image = -1;
    // Each item's id is kept as its tag, so SysMenuClick can post it back as a system command.
    // Standard commands get a glyph and are enabled by the window's state and caps.
    switch (id) {
      // Only a sizeable frame can be sized, as the platform's own menu has it.
      case SC_SIZE: enabled = !maximised && !minimised && borderKind_ == TBorderKind::bkSizeable; break;
      case SC_MOVE: enabled = !maximised; break;
      case SC_MINIMIZE: image = 2; enabled = !minimised && (caps_ & cpMinimizeBox); break;
      case SC_MAXIMIZE: image = 1; enabled = !maximised && (caps_ & cpMaximizeBox); break;
      case SC_CLOSE: image = 3; break;
      case SC_RESTORE: image = 0; enabled = showState_ != TShowState::ssNormal; break;
      default: break;
    }
    // A native item marked greyed stays disabled, whatever the switch decided.
    if ((info.fState & (MFS_GRAYED | MFS_DISABLED)) == (MFS_GRAYED | MFS_DISABLED)) enabled = false;
    TMenuItem* item = add(caption, static_cast<int32_t>(id), image, enabled);
    if (info.fState & MFS_CHECKED) item->SetChecked(true);
  }
}

void TWinSkinForm::SysMenuClick(TObject* sender) {
  auto* item = As<TMenuItem>(sender);
  if (item == nullptr) return;
  // Legacy tags stand for this skinner's own actions, not system commands. Tags 1 and 2 toggle
  // like the caption buttons do.
  if (TSkinManage::PlatformIsNT() && TSkinManage::PlatformMajor() < 5) {
    switch (item->Tag()) {
      case 0: Restore(); return;
      case 1: (showState_ == TShowState::ssMaximized ? Restore() : Maximize()); return;
      case 2: (showState_ == TShowState::ssMinimized ? Restore() : Minimize()); return;
      case 3:
        timer_->SetEnabled(false);
        PostMessageW(Handle(), WM_CLOSE, 0, 0);
        return;
      default: return;
    }
  }
  // Every other item's tag is the command id copied from the native menu.
  PostMessageW(Handle(), WM_SYSCOMMAND, static_cast<WPARAM>(item->Tag()), 0);
}

void TWinSkinForm::SysMenuItemMeasure(TObject* sender, TCanvas* canvas, int& width, int& height) {
  auto* item = As<TMenuItem>(sender);
  if (item == nullptr) return;
  // The default measure comes first; the painter then widens it, depending on whether the parent
  // menu has images.
  item->DefaultMeasure(canvas, width, height);
  // The skin data may have gone since the menu was built.
  TMenuItemPainter(SkinData()).WidenSystemItem(width, item->GetParentMenu() != nullptr &&
                                                          item->GetParentMenu()->Images() != nullptr);
}

void TWinSkinForm::MenuItemDraw(TObject* sender, TCanvas* canvas, TRect rect, bool selected) {
  auto* item = As<TMenuItem>(sender);
  TSkinData* data = SkinData();
  if (item == nullptr || canvas == nullptr) return;
  // When the skin data is gone, the item falls back to the default drawing.
  if (data == nullptr) {
    item->DefaultDraw(canvas, rect, selected ? TOwnerDrawState{odSelected} : TOwnerDrawState{0});
    return;
  }
  TMenuItemPainter(data).Draw(*canvas, rect, selected, TMenuItemLook::Of(item));
}
