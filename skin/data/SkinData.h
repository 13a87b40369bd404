#pragma once
// TSkinData: the non-visual component that owns one loaded skin (skin objects, colour
// table, derived objects), the switches that say what is skinned, the class map for
// other libraries' controls, and the events through which the application can veto or
// observe skinning.  It keeps the package file's bytes unchanged in memory.
#include <windows.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/ClassInfo.h"
#include "framework/core/Component.h"
#include "framework/core/Stream.h"
#include "framework/core/Strings.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/GdiHandle.h"
#include "framework/graphics/ImageList.h"
#include "skin/data/DataSkinObject.h"

class TControl;
class THintWindow;
class TSkinData;

enum TSkinControlType {
  xcMainMenu, xcPopupMenu, xcMenuItem, xcToolbar, xcControlbar, xcCombo, xcCheckBox, xcRadioButton,
  xcProgress, xcScrollbar, xcEdit, xcButton, xcBitBtn, xcSpeedButton, xcSpin, xcPanel, xcGroupBox,
  xcStatusBar, xcTab, xcTrackBar, xcSystemMenu, xcFastReport
};
DECLARE_ENUM_NAMES(TSkinControlType, u"xcMainMenu", u"xcPopupMenu", u"xcMenuItem", u"xcToolbar", u"xcControlbar",
                   u"xcCombo", u"xcCheckBox", u"xcRadioButton", u"xcProgress", u"xcScrollbar", u"xcEdit",
                   u"xcButton", u"xcBitBtn", u"xcSpeedButton", u"xcSpin", u"xcPanel", u"xcGroupBox",
                   u"xcStatusBar", u"xcTab", u"xcTrackBar", u"xcSystemMenu", u"xcFastReport")
// A set of TSkinControlType: bit n is member n.
using TSkinControlTypes = uint32_t;

enum TSkinOption {
  xoMDIScrollbar, xoMenuMerge, xoTransparent, xoPreview, xoParentBackGround, xoNoFocusRect, xoToolbarBK,
  xoToolbarButton, xoMDIChildBorder, xoMenuBG, xoCaptionButtonHint, xoFormScrollbar
};
DECLARE_ENUM_NAMES(TSkinOption, u"xoMDIScrollbar", u"xoMenuMerge", u"xoTransparent", u"xoPreview",
                   u"xoParentBackGround", u"xoNoFocusRect", u"xoToolbarBK", u"xoToolbarButton",
                   u"xoMDIChildBorder", u"xoMenuBG", u"xoCaptionButtonHint", u"xoFormScrollbar")
using TSkinOptions = uint32_t;

enum class TSkinFormType { sfMainform, sfOnlyThisForm, sfDialog, sfDLL };
DECLARE_ENUM_NAMES(TSkinFormType, u"sfMainform", u"sfOnlyThisForm", u"sfDialog", u"sfDLL")

template <class E>
constexpr uint32_t SetOf(std::initializer_list<E> members) {
  uint32_t mask = 0;
  for (E e : members) mask |= 1u << static_cast<int>(e);
  return mask;
}
template <class E>
constexpr bool InSet(uint32_t set, E member) {
  return (set >> static_cast<int>(member)) & 1u;
}

using TOnFormSkin = std::function<void(TObject* sender, const std::u16string& aName, bool& doSkin)>;
using TOnSkinForm = std::function<void(TObject* sender, HWND ahwnd, const std::u16string& aName)>;
using TOnSkinControl = std::function<void(TComponent* sender, TSkinData* skinData, TControl* form, TControl* control,
                                          const std::u16string& controlClass, TComponent*& skinnedControl)>;

// Colour slots of the colour table (9, 10 and 17 are not used).
enum TSkinColourSlot {
  scWindowText = 0, scTitleTextActive = 1, scTitleTextNoActive = 2, scButtonFace = 3, scButtonText = 4,
  scButtonHilight = 5, scButtonlight = 6, scButtonShadow = 7, scButtonDkShadow = 8, scHilightText = 11,
  scHilight = 12, scMenubar = 13, scMenuBarText = 14, scMenuText = 15, scMenu = 16, scScrollbar = 18
};
constexpr int kSkinColourSlots = 19;

class TSkinData : public TComponent {
  DECLARE_CLASS(TSkinData, TComponent)
  explicit TSkinData(TComponent* owner);

  // Published properties.
  bool Active() const { return active_; }
  void SetActive(bool value);
  int32_t DisableTag() const { return disableTag_; }
  void SetDisableTag(int32_t value) { disableTag_ = value; }
  TSkinControlTypes SkinControls() const { return skinControls_; }
  void SetSkinControls(TSkinControlTypes value) { skinControls_ = value; }
  TSkinOptions Options() const { return options_; }
  void SetOptions(TSkinOptions value) { options_ = value; }
  TStrings* Skin3rd() const { return skin3rd_.get(); }
  void SetSkin3rd(const TStrings* lines);
  const std::u16string& SkinFile() const { return skinFile_; }
  void SetSkinFile(const std::u16string& fileName);
  std::u16string SkinStore() const { return u"(none)"; }
  void SetSkinStore(const std::u16string&) {}
  TSkinFormType SkinFormtype() const { return skinFormtype_; }
  void SetSkinFormtype(TSkinFormType value) { skinFormtype_ = value; }
  std::u16string Version() const { return u"5.40.07.15"; }
  void SetVersion(const std::u16string&) {}
  bool MenuUpdate() const { return menuUpdate_; }
  void SetMenuUpdate(bool value) { menuUpdate_ = value; }
  bool MenuMerge() const { return menuMerge_; }
  void SetMenuMerge(bool value) { menuMerge_ = value; }

  TOnFormSkin OnFormSkin;
  TNotifyEvent OnSkinChanged;
  TOnSkinControl OnSkinControl;
  TOnSkinForm OnBeforeSkinForm;
  TOnSkinForm OnAfterSkinForm;

  // The stored binary property: L (32-bit signed little-endian), then L package bytes.
  // Reading with L > 0 loads the skin at once; writing gives back what was read.
  void ReadSkinStream(TStream& stream);
  void WriteSkinStream(TStream& stream) const;

  bool LoadSkin();
  void ApplySkin();
  void CanSkinForm(HWND window, const std::u16string& className, bool& doSkin);
  void ShowCaptionHint(const TRect& rect, const std::u16string& text);
  void HideCaptionHint();
  // The colour reader of the definition: default for empty text.
  static TColor ReadColour(std::string_view text, TColor defaultValue);

  // Every skin object that exists, in loading order.
  std::vector<const TDataSkinObject*> LoadedObjects() const;

  // The loaded skin (null where absent).
  TOwned<TDataSkinBorder> BorderLeft, BorderRight, BorderTop, BorderBottom;
  std::vector<TOwned<TDataSkinSysButton>> SysButtons;
  TOwned<TDataSkinButton> Buttons;
  TOwned<TDataSkinTitle> Title;
  TOwned<TDataSkinBorder> Progress;
  TOwned<TDataSkinObject> ProgressChunk, MenuBar, GroupBoxEdge;
  TOwned<TDataSkinBoxLabel> GroupBox;
  TOwned<TDataSkinBorder> Tabs;
  TOwned<TDataSkinObject> StatusBarEdges, TabPane, ToolBars;
  TOwned<TDataSkinBorder> ComboButton;
  TOwned<TDataSkinObject> SunkEdge, ExtraImages, Headerbar, MenuItem, MenuBackground, Scrollbar, HorzScroll,
      VertScroll, HorzScrollThumb, VertScrollThumb, TrackbarThumbHorz, TrackbarThumbVert, TrackbarThumbLeft,
      TrackbarThumbRight, TrackbarThumbUp, TrackbarThumbDown;
  TOwned<TDataSkinBorder> UpDownHorz, UpDownVert;
  TOwned<TDataSkinObject> Track, TrackVert, ComboxArrow, Toolbar;
  std::array<TColor, kSkinColourSlots> Colours{};
  std::array<bool, kSkinColourSlots> ColourGiven{};
  TColor SkinColour = 0;
  TBrushHandle FaceBrush;

  TMemoryStream* Package() const { return package_.get(); }
  bool NoSkinLoaded() const { return noSkinLoaded_; }
  TFont* CaptionFont() const { return captionFont_.get(); }
  TBitmap* AppIcon() const { return appIcon_.get(); }
  TImageList* MenuGlyphs() const { return menuGlyphs_; }
  THintWindow* HintWindow() const { return hintWindow_; }
  bool HintShown() const { return hintShown_; }
  bool FramePaint = true;
  int HintCount = 0;

 protected:
  void Loaded() override;
  void BeforeDestruction() override;

 private:
  friend class TSkinDefinitionLoader;
  bool LoadSkinFrom(TMemoryStream& package);
  // Loaded() for a component that was made outside a form's loading.
  void EnsureLoaded();
  void MakeCaptionFont();
  void MakeAppIcon();

  bool active_ = false;
  int32_t disableTag_ = 99;
  TSkinControlTypes skinControls_;
  TSkinOptions options_;
  TOwned<TStringList> skin3rd_;
  std::u16string skinFile_;
  TSkinFormType skinFormtype_ = TSkinFormType::sfMainform;
  bool menuUpdate_ = true;
  bool menuMerge_ = false;

  TOwned<TMemoryStream> package_;
  bool noSkinLoaded_ = true;
  TOwned<TFont> captionFont_;
  TOwned<TBitmap> appIcon_;
  TImageList* menuGlyphs_ = nullptr;   // owned as a component
  THintWindow* hintWindow_ = nullptr;  // owned as a component
  bool hintShown_ = false;
  bool loadedDone_ = false;
};

// The 118 default rows of Skin3rd, in their stored order.
const std::vector<std::u16string>& DefaultSkin3rd();
