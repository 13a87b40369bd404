#pragma once
// TWinSkinForm: the form skinner.  It takes over the frame of one top-level window
// (a framework form or a window of the platform's own, such as a message box): it
// replaces the window procedure (and a form's WindowProc) with its own, draws the
// skin's borders, title bar and caption buttons instead of the native frame, cuts the
// window to the shape of the border images, keeps the client area at its size, and
// gives it all back when skinning ends.
//
// WinSkinForm.cpp: attaching, the window procedure, geometry and giving back.
// WinSkinFormPaint.cpp: the frame, the title bar, the caption text and the shape.
// WinSkinFormButtons.cpp: caption buttons, non-client mouse, system commands and menu.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/controls/WindowProcHook.h"
#include "framework/forms/CustomForm.h"
#include "framework/forms/Timer.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/GdiHandle.h"
#include "framework/menus/PopupMenu.h"
#include "skin/data/SkinManage.h"
#include "skin/form/NCObject.h"
#include "skin/form/WindowSubclass.h"

class TSkinData;
class TWinSysButton;

enum class TFormSkinState : int32_t {
  Attached = 0,     // until SKINMSG_FORMINIT: neither the skin nor the platform paints the frame
  Active = 1,
  Reskinning = 3,
  Destroying = 4,   // WM_NCDESTROY is being handled
  Fitting = 5,      // resizing during activation
  Destroyed = 6,    // the next purge of the manager frees the skinner
};
enum class TBorderKind : uint8_t { bkSizeable, bkFixed, bkNoCaption, bkDialogFrame };
enum class TMDIRole : uint8_t { mrNone, mrMainForm, mrChild };
enum class TShowState : uint8_t { ssNormal, ssMaximized, ssMinimized };
// Caps: what the window's styles offer.
enum : uint8_t {
  cpMaximizeBox = 1, cpMinimizeBox = 2, cpContextHelp = 4, cpSystemMenu = 8, cpKeepSysMenuStyle = 16
};
// Tag of the skinned system menu.
constexpr int32_t kSystemMenuTag = 33333;

class TWinSkinForm : public TFormSkinnerBase {
  DECLARE_CLASS(TWinSkinForm, TFormSkinnerBase)
  explicit TWinSkinForm(TComponent* owner);

  // The manager's side.
  TSkinData* SkinData() const override { return skinData_.Get(); }
  void HookForm(TSkinData* data, TCustomForm* form) override;
  void HookWindow(TSkinData* data) override;
  bool Released() const override { return state_ == TFormSkinState::Destroyed; }
  bool IsMDIChild() const override { return mdiRole_ == TMDIRole::mrChild; }
  void Unskin() override;
  void DropCaptionButtons() override;
  void LoadFrameMetrics() override;
  void Reskin() override;
  void ChildMaximizedChanged(bool maximized) override;

  // Geometry and the window's state.
  void FitWindow(bool fromClient);
  void ReadShowState();
  TPoint ToWindowPoint(TPoint screen) const;
  void SetSysMenuStyle(bool painting);
  bool IsActiveChildMaximized() const;
  LRESULT CallDefault(UINT msg, WPARAM wParam, LPARAM lParam);
  // The non-client hit test as the skin answers it.
  LRESULT HitTest(TPoint screen);

  // Painting and shape.
  void PaintFrame(HDC dc);
  void DrawBorder(int index, const TRect& rect, HDC dc);
  void UpdateRegion();
  // Copies the title bar as composed before the caption buttons were drawn on it.
  void RestoreTitleBackground(HDC dc, const TRect& rect) const;

  // Caption buttons, icon and system menu.
  void LayoutButtons();
  void DrawButtons(TCanvas& canvas);
  bool ButtonVisible(int index);
  TWinSysButton* HitButton(TPoint windowPoint) const;
  void DoButtonAction(TWinSysButton* button, int x, int y);
  // fromIcon: the call came from the icon button (only two such calls in a row close).
  void ShowSystemMenu(TPoint screen, bool fromIcon);
  void BuildSystemMenu();
  void DrawIcon(HDC dc, const TRect& rect);
  void LoadIcon();
  void TimerTick();
  // Menu-item handlers of the skinned system menu.
  void SysMenuItemMeasure(TObject* sender, TCanvas* canvas, int& width, int& height);
  void MenuItemDraw(TObject* sender, TCanvas* canvas, TRect rect, bool selected);

  TNCObject* Hot() const { return hot_.Get(); }
  void SetHot(TNCObject* object) { hot_ = object; }

  TCustomForm* Form() const { return form_.Get(); }
  TFormSkinState State() const { return state_; }
  bool FrameSkinned() const { return frameSkinned_; }
  TBorderKind BorderKind() const { return borderKind_; }
  TMDIRole MDIRole() const { return mdiRole_; }
  uint8_t Caps() const { return caps_; }
  TShowState ShowState() const { return showState_; }
  bool Active() const { return active_; }
  bool RightToLeft() const { return rightToLeft_; }
  bool IsDialog() const { return isDialog_; }
  const std::u16string& WindowClass() const { return windowClass_; }
  int FrameLeft() const { return frameLeft_; }
  int FrameTop() const { return frameTop_; }
  int FrameRight() const { return frameRight_; }
  int FrameBottom() const { return frameBottom_; }
  int MenuHeight() const { return menuHeight_; }
  SIZE OrigExtents() const { return origExtents_; }
  const TRect& TextRect() const { return textRect_; }
  int RightButtonsWidth() const { return rightButtonsWidth_; }
  HRGN Region() const { return region_; }
  SIZE RegionSize() const { return regionSize_; }
  const std::vector<TWinSysButton*>& CaptionButtons() const { return captionButtons_; }
  TPopupMenu* SysMenuPopup() const { return sysMenuPopup_; }
  TTimer* Timer() const { return timer_; }
  TBitmap* TitleBitmap() const { return titleBitmap_.get(); }
  TBitmap* IconBitmap() const { return iconBitmap_.get(); }
  HMENU SysMenu() const { return sysMenu_; }
  const std::u16string& CaptionPrefix() const { return captionPrefix_; }
  const std::u16string& CaptionSuffix() const { return captionSuffix_; }
  // The window text as the caption shows it (prefix and suffix included).
  std::u16string CaptionText() const;
  bool Subclassed() const { return subclass_ != nullptr && subclass_->Installed(); }
  // The hint text of a caption button's Action ("" for none).
  static const char16_t* HintText(int action);

 protected:
  void BeforeDestruction() override;

 private:
  LRESULT FrameWndProc(UINT msg, WPARAM wParam, LPARAM lParam);
  bool Stage1(TMessage& m);
  bool Stage2(TMessage& m);
  void Stage3(TMessage& m);
  void FormHandler(TMessage& m);
  LRESULT ClientWndProc(UINT msg, WPARAM wParam, LPARAM lParam);

  void Activate();
  void CalcSize(TMessage& m);
  void NCActivate(TMessage& m);
  void WMSize(TMessage& m);
  void EraseBackground(TMessage& m);
  void CtlColor(TMessage& m);
  // WM_NCDESTROY: the procedures go back; colours, size and shape go with the window.
  void ReleaseWindow();
  // The skinned system menu, the hover timer and both procedures: what Unskin and
  // ReleaseWindow begin with.
  void ReleaseProcedures();
  void ReleaseUnframed();
  void RemoveClientSubclass();
  void RestoreFormHandler();
  void RestoreWindowProc();

  // Painting (WinSkinFormPaint.cpp).
  void PaintTitle(HDC dc, bool minimised);
  void PaintCaptionText(TCanvas& canvas, const TRect& title);
  HRGN BorderRegion(int index, const TRect& piece, int dx, int dy);
  void ForgetBorderSlices();

  // Non-client mouse and commands (WinSkinFormButtons.cpp).
  void NCMouseMove(TMessage& m);
  void NCLButtonDown(TMessage& m);
  void NCLButtonUp(TMessage& m);
  void NCLButtonDblClk(TMessage& m);
  void NCRButtonDown(TMessage& m);
  void SysCommand(TMessage& m);
  void Command(TMessage& m);
  void Restore();
  void Maximize();
  void Minimize();
  void SysMenuClick(TObject* sender);
  void HideHint();

  TWeakRef<TCustomForm> form_;
  TWeakRef<TSkinData> skinData_;
  std::u16string windowClass_;
  std::unique_ptr<TWindowSubclass> subclass_;
  WNDPROC oldWndProc_ = nullptr;
  bool unicode_ = true;
  std::unique_ptr<TWindowProcHook> formHook_;
  HWND clientHandle_ = nullptr;
  std::unique_ptr<TWindowSubclass> clientSubclass_;
  WNDPROC oldClientProc_ = nullptr;
  bool clientUnicode_ = true;
  bool frameSkinned_ = false;
  TFormSkinState state_ = TFormSkinState::Attached;
  TMDIRole mdiRole_ = TMDIRole::mrNone;
  TBorderKind borderKind_ = TBorderKind::bkSizeable;
  uint8_t caps_ = 0;
  TShowState showState_ = TShowState::ssNormal;
  bool active_ = true;
  bool rightToLeft_ = false;
  bool isChild_ = false;
  bool isDialog_ = false;
  DWORD style_ = 0;
  HWND owner_ = nullptr;
  int frameLeft_ = 0, frameTop_ = 0, frameRight_ = 0, frameBottom_ = 0;
  int menuHeight_ = 0;
  SIZE origExtents_{0, 0};
  TRect clientRect_;
  TRect windowRect_;
  SIZE windowSize_{0, 0};
  SIZE regionSize_{0, 0};
  HRGN region_ = nullptr;  // the window's now; kept to know which one we gave
  TOwned<TFont> captionFont_;
  std::u16string captionPrefix_ = u"  ";
  std::u16string captionSuffix_ = u" ";
  TRect textRect_;
  int rightButtonsWidth_ = 0;
  TOwned<TBitmap> titleBitmap_;
  TOwned<TBitmap> titleBackground_;
  // The last slice drawn of each border (1 left .. 4 bottom): most paints are of the
  // same size and state as the one before.
  struct TBorderSlice {
    const void* Border = nullptr;
    int Width = 0, Height = 0, Frame = 0;
    TOwned<TBitmap> Bitmap;
  };
  TBorderSlice borderSlices_[5];
  // The application's icon at the small size, and the icon it was copied from.
  HICON appIconSource_ = nullptr;
  TIconHandle appIconCopy_;
  TOwned<TBitmap> iconBitmap_;
  int iconSize_ = 16;
  HMENU sysMenu_ = nullptr;
  HMENU menuHandle_ = nullptr;
  TColor savedColor_ = 0;
  bool savedMenuUpdate_ = true;
  TTimer* timer_ = nullptr;
  std::vector<TWinSysButton*> captionButtons_;
  TWeakRef<TNCObject> hot_;
  TPopupMenu* sysMenuPopup_ = nullptr;
  // The last ShowSystemMenu: when, and whether from the icon button.
  DWORD lastSysMenuTime_ = 0;
  bool lastSysMenuFromIcon_ = false;
  bool sysMenuShown_ = false;
  bool menuTracking_ = false;
};

// Hands a region to a window, which owns it from then on (taking it away or replacing
// it deletes it); a region the window refuses is deleted here.  Answers whether the
// window took it.
bool GiveRegionToWindow(HWND window, HRGN region);

// Hands the skin manager the factory of form skinners (FormLayer.cpp does, in every
// program that links this layer).
void UseFormSkinners();

// The bitmap shared by every form skinner of the process (stretch mode COLORONCOLOR),
// made with the first form skinner and freed with the last; a frame is painted only
// while it exists.
TBitmap* FrameScratchBitmap();
