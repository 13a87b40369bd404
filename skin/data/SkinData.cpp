/*
 * Holds one skin for the program and decides when it is shown. The skin arrives as package bytes,
 * either from the stored binary property or from a skin file. LoadSkinFrom unpacks the package,
 * reads its ini member and has TSkinDefinitionLoader fill the skin objects and colours. SetActive,
 * Loaded and ApplySkin register this component with the TSkinManage singleton and ask it to
 * attach, detach or reload form skinners after a 250 ms delay. What they do depends on
 * SkinFormtype and on whether a skin is loaded. CanSkinForm, the caption hint, the caption font
 * and the app icon serve the skinners while they paint.
 */
#include "skin/data/SkinData.h"

#include "framework/controls/HintWindow.h"
#include "framework/core/ByteOrder.h"
#include "framework/core/Exception.h"
#include "framework/core/Property.h"
#include "framework/forms/Application.h"
#include "framework/forms/CustomForm.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Colors.h"
#include "skin/data/QuickIni.h"
#include "skin/data/SkinDefinitionLoader.h"
#include "skin/data/SkinManage.h"
#include "skin/data/SkinReader.h"
#include "skin/data/SkinRoutines.h"

IMPLEMENT_CLASS_WITH_PROPERTIES(TSkinData) {
  p.Boolean(u"Active", &TSkinData::Active, &TSkinData::SetActive);
  p.Integer(u"DisableTag", &TSkinData::DisableTag, &TSkinData::SetDisableTag);
  p.Set<TSkinControlType>(u"SkinControls", &TSkinData::SkinControls, &TSkinData::SetSkinControls);
  p.Set<TSkinOption>(u"Options", &TSkinData::Options, &TSkinData::SetOptions);
  p.Object<TStrings>(u"Skin3rd", &TSkinData::Skin3rd, &TSkinData::SetSkin3rd);
  p.Text(u"SkinFile", &TSkinData::SkinFile, &TSkinData::SetSkinFile);
  p.Text(u"SkinStore", &TSkinData::SkinStore, &TSkinData::SetSkinStore);
  p.Enum<TSkinFormType>(u"SkinFormtype", &TSkinData::SkinFormtype, &TSkinData::SetSkinFormtype);
  p.Text(u"Version", &TSkinData::Version, &TSkinData::SetVersion);
  p.Boolean(u"MenuUpdate", &TSkinData::MenuUpdate, &TSkinData::SetMenuUpdate);
  p.Boolean(u"MenuMerge", &TSkinData::MenuMerge, &TSkinData::SetMenuMerge);
}

// Each row is "ClassName=kind", and the kind keeps the letter case written in its group. For
// example, the first group gives "TCategoryButtons=scrollbar". The list is built once, on first
// call, and shared by every caller.
const std::vector<std::u16string>& DefaultSkin3rd() {
  // The stored order begins and ends as the engine's own table does; between, the
  // groups follow one another, each in its own order, and three rows are stored twice.
  static const std::vector<std::u16string> rows = [] {
    struct TGroup {
      const char16_t* Kind;
      std::vector<const char16_t*> Classes;
    };
    const TGroup groups[] = {
        {u"scrollbar", {u"TCategoryButtons"}},
        {u"pngspeedbutton", {u"TPngSpeedbutton"}},
        {u"pngbitbtn", {u"TPngBitBtn"}},
        {u"scrollbar", {u"TVirtualStringTree", u"TVirtualDrawTree", u"TAdvPanelGroup", u"THTMLViewer", u"TDBCtrlGrid",
                        u"TImageEnMView", u"TImageEnView", u"TAdvMemo", u"TDBAdvMemo"}},
        {u"Panel", {u"TTBXDockablePanel", u"TControlBar", u"TTBDock", u"TTBToolbar", u"TLMDGROUPBOX",
                    u"TLMDSIMPLEPANEL", u"TLMDDBCalendar", u"TLMDButtonPanel", u"TLMDLMDCalculator",
                    u"TLMDHeaderPanel", u"TLMDTechnicalLine", u"TLMDLMDClock"}},
        {u"panel", {u"TRzGroup", u"TLMDCalculator", u"TLMDTrackbar"}},
        {u"combobox", {u"TComboboxex", u"TcxDBLookupComboBox", u"TcxDBComboBox", u"TcxDBDateEdit",
                       u"TcxDBImageComboBox", u"TcxDBCalcEdit", u"TcxDBBlobEdit", u"TcxDBPopupEdit",
                       u"TcxDBFontNameComboBox", u"TcxDBShellComboBox", u"TRxLookupEdit", u"TRxDBLookupCombo",
                       u"TRzDateTimeEdit", u"TRzColorEdit", u"TRzDateTimePicker", u"TRzDBDateTimeEdit",
                       u"TRzDbColorEdit", u"TRzDBDateTimePicker", u"TLMDListCombobox", u"TLMDCheckListCombobox",
                       u"TLMDHeaderListCombobox", u"TLMDImageCombobox", u"TLMDColorCombobox", u"TLMDFontCombobox",
                       u"TLMDFontSizeCombobox", u"TLMDFontSizeCombobox", u"TLMDPrinterCombobox",
                       u"TLMDDriveCombobox", u"TLMDCalculatorComboBox", u"TLMDTrackBarComboBox",
                       u"TLMDCalendarComboBox", u"TLMDTreeComboBox", u"TWWTempKeyCombo"}},
        {u"Combobox", {u"TDBLookupCombobox", u"TWWDBCombobox", u"TWWDBCombobox", u"TWWDBLookupCombo",
                       u"TWWKeyCombo", u"TWWDBDateTimePicker"}},
        {u"speedbutton", {u"TRxSpeedButton", u"TfrSpeedButton", u"TfrTBButton"}},
        {u"button", {u"TRzButton"}},
        {u"bitbtn", {u"TRzBitbtn", u"TLMDButton", u"TcxButton"}},
        {u"menubtn", {u"TRzMenuButton"}},
        {u"CheckGroup", {u"TRzCheckGroup", u"TLMDCheckGroup", u"TLMDDBCheckGroup"}},
        {u"Radiogroup", {u"TRzRadioGroup", u"TRzDBRadioGroup"}},
        {u"radiogroup", {u"TLMDRADIOGROUP", u"TLMDDBRADIOGROUP", u"TWWRADIOGROUP", u"TcxDBRadioGroup",
                         u"TcxRadioGroup"}},
        {u"edit", {u"TLMDCalculatorEdit"}},
        {u"Radiobutton", {u"TRzDBRadioButton", u"TLMDRadiobutton"}},
        {u"Groupbox", {u"TLMDGroupBox"}},
        {u"groupbox", {u"TcxGroupbox"}},
        {u"Checkbox", {u"TDBCheckboxEh", u"TDBCheckboxEh", u"TLMDCHECKBOX", u"TLMDDBCHECKBOX"}},
        {u"Edit", {u"TRzButtonEdit", u"TLMDEDIT", u"TLMDMASKEDIT", u"TLMDBROWSEEDIT", u"TLMDEXTSPINEDIT",
                   u"TLMDCALENDAREDIT", u"TLMDFILEOPENEDIT", u"TLMDFILESAVEEDIT", u"TLMDCOLOREDIT", u"TLMDDBEDIT",
                   u"TLMDDBMASKEDIT", u"TLMDDBEXTSPINEDIT", u"TLMDDBSPINEDIT", u"TLMDDBEDITDBLookup",
                   u"TLMDEDITDBLookup", u"TWWDBEDIT", u"TOVCPICTUREFIELD", u"TOVCDBPICTUREFIELD",
                   u"TOVCSLIDEREDIT", u"TOVCDBSLIDEREDIT", u"TOVCSIMPLEFIELD", u"TOVCDBSIMPLEFIELD",
                   u"TO32DBFLEXEDIT", u"TOVCNUMERICFIELD", u"TOVCDBNUMERICFIELD"}},
    };
    std::vector<std::u16string> list;
    for (const TGroup& g : groups)
      for (const char16_t* c : g.Classes) list.push_back(std::u16string(c) + u"=" + g.Kind);
    return list;
  }();
  return rows;
}

// 0x3FFFFF has bits 0 to 21 set, one for each of the 22 control types. Removing xcMenuItem (bit 2)
// and xcFastReport (bit 21) leaves 0x1FFFFB.
TSkinData::TSkinData(TComponent* owner)
    : TComponent(owner),
      skinControls_(0x3FFFFFu & ~SetOf({xcMenuItem, xcFastReport})),
      options_(SetOf({xoPreview, xoToolbarBK, xoCaptionButtonHint})),
      skin3rd_(new TStringList),
      package_(new TMemoryStream),
      captionFont_(new TFont),
      appIcon_(new TBitmap) {
  for (const std::u16string& row : DefaultSkin3rd()) skin3rd_->Add(row);
  // Only these six skin objects exist from construction. Every other skin-object member starts
  // null.
  Buttons.reset(new TDataSkinButton("Buttons"));
  BorderLeft.reset(new TDataSkinBorder("Left"));
  BorderRight.reset(new TDataSkinBorder("Right"));
  BorderTop.reset(new TDataSkinBorder("Top"));
  BorderBottom.reset(new TDataSkinBorder("Bottom"));
  Title.reset(new TDataSkinTitle("Personality"));
  // The image list and the hint window are owned through the component tree, so no member frees
  // them.
  menuGlyphs_ = new TImageList(this);
  menuGlyphs_->SetSize(16, 16);
  try {
    TOwned<TBitmap> glyphs(new TBitmap);
    glyphs->LoadFromResourceName(GetModuleHandleW(nullptr), u"VELOURMENU");
    // Pixels that are white in the resource bitmap become the mask, so they draw as transparent.
    menuGlyphs_->AddMasked(*glyphs, clWhite);
  } catch (const Exception&) {
    // A program linked without the built-in bitmaps has no menu glyphs.
  }
  hintWindow_ = new THintWindow(this);
}

void TSkinData::BeforeDestruction() {
  // Unregister first, so the manager keeps no pointer to a component that is being destroyed. The
  // hint is hidden while its window still exists.
  if (TSkinManage* m = TSkinManage::Instance()) m->UnregisterSkinData(this);
  HideCaptionHint();
  TComponent::BeforeDestruction();
}

TColor TSkinData::ReadColour(std::string_view text, TColor defaultValue) {
  return static_cast<TColor>(::ReadColour(text, static_cast<uint32_t>(defaultValue)));
}

// A null list leaves the class map empty rather than keeping the old rows.
void TSkinData::SetSkin3rd(const TStrings* lines) {
  skin3rd_->Clear();
  if (lines != nullptr) skin3rd_->AddStrings(*lines);
}

void TSkinData::ReadSkinStream(TStream& stream) {
  // Clearing first means that a short header or a non-positive length leaves an empty package, and
  // no skin is loaded.
  package_->Clear();
  uint8_t header[4];
  if (stream.Read(header, 4) != 4) return;
  const int32_t length = ReadLE32Signed(header);
  if (length <= 0) return;
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  // A stored value shorter than its length keeps what is there.
  bytes.resize(static_cast<size_t>(stream.Read(bytes.data(), length)));
  package_->Assign(std::move(bytes));
  if (package_->Size() > 0) LoadSkin();
}

void TSkinData::WriteSkinStream(TStream& stream) const {
  std::vector<uint8_t> header;
  // The length is written even when it is 0, so ReadSkinStream reads back an empty package and
  // stops there.
  AppendLE32(header, static_cast<uint32_t>(package_->Size()));
  stream.WriteBuffer(header.data(), 4);
  if (package_->Size() > 0) stream.WriteBuffer(package_->Memory(), package_->Size());
}

bool TSkinData::LoadSkin() { return LoadSkinFrom(*package_); }

bool TSkinData::LoadSkinFrom(TMemoryStream& package) {
  // The flag stays set if ReadPackage fails. It is cleared only after the definition loader has
  // run. A failed ReadPackage returns before the loader touches any skin object.
  noSkinLoaded_ = true;
  TSkinReader reader;
  if (!reader.ReadPackage(package)) return false;
  TOwned<TMemoryStream> member(new TMemoryStream);
  std::string name;
  reader.ExtractMemberContaining(".ini", *member, name);
  // Rewinds the extracted member so the ini reader starts at its first byte.
  member->SetPosition(0);
  TQuickIni ini;
  ini.LoadFromStream(*member);
  TSkinDefinitionLoader(*this, ini, reader).Load();
  noSkinLoaded_ = false;
  return true;
}

void TSkinData::SetSkinFile(const std::u16string& fileName) {
  skinFile_ = fileName;
  // Read with the form, the name is only stored: the stored package is the skin.
  if (IsLoading()) return;
  const bool hadSkin = !noSkinLoaded_;
  // While the file is read, the component counts as skinless. Both failure paths put back the
  // state it had before.
  noSkinLoaded_ = true;
  if (!FileExists(fileName)) return;
  // Read into a temporary: a file that is no readable package keeps the skin we have.
  TOwned<TMemoryStream> candidate(new TMemoryStream);
  try {
    candidate->LoadFromFile(fileName);
  } catch (const Exception&) {
    noSkinLoaded_ = !hadSkin;
    return;
  }
  if (!LoadSkinFrom(*candidate)) {
    noSkinLoaded_ = !hadSkin;
    return;
  }
  // The package is replaced only after the new bytes have loaded. WriteSkinStream then stores the
  // new file, while a failed file keeps the old bytes.
  package_ = std::move(candidate);
  ApplySkin();
}

void TSkinData::EnsureLoaded() {
  // A component created at run time is not streamed with a form, so Loaded may never be called for
  // it. loadedDone_ makes sure it runs only once.
  if (!loadedDone_) Loaded();
}

void TSkinData::SetActive(bool value) {
  if (value == active_) return;
  active_ = value;
  // While the form is loading, only the flag is stored. Loaded acts on it afterwards.
  if (IsLoading()) return;
  EnsureLoaded();
  TSkinManage* m = TSkinManage::Instance();
  switch (skinFormtype_) {
    case TSkinFormType::sfOnlyThisForm:
      // This form type becomes the pending skin data even when activation waits for a skin. In
      // that case nothing is scheduled.
      m->SetPendingSkinData(this);
      if (value && noSkinLoaded_) return;
      m->Schedule(value ? scmAttach : scmDetach, 250);
      return;
    case TSkinFormType::sfDialog:
    case TSkinFormType::sfDLL:
      // For dialog and DLL types, changing Active changes only the flag.
      return;
    case TSkinFormType::sfMainform:
      if (value) {
        // Main-form activation without a skin does nothing, not even set the pending skin data.
        if (noSkinLoaded_) return;
        m->SetPendingSkinData(this);
        m->Schedule(scmAttach, 250);
        m->SetManagerState(smRunning);
      } else {
        m->SetPendingSkinData(this);
        m->Schedule(scmDetach, 250);
      }
      return;
  }
}

void TSkinData::ApplySkin() {
  if (IsLoading()) return;
  EnsureLoaded();
  TSkinManage* m = TSkinManage::Instance();
  m->SetPendingSkinData(this);
  // The caption buttons refer to the old skin's objects; they are rebuilt by the reload.
  m->ReloadFormSkinners();
  if (m->ManagerState() == smRunning) m->Schedule(scmReload, 250);
}

void TSkinData::Loaded() {
  TComponent::Loaded();
  // The guard stops a second call, whether from the framework or from EnsureLoaded, from
  // registering twice.
  if (loadedDone_) return;
  loadedDone_ = true;
  // Scroll bars are skinned only when the GetScrollBarInfo entry point is available.
  if (SkinEntryPoints().GetScrollBarInfo == nullptr) skinControls_ &= ~SetOf({xcScrollbar});
  TSkinManage* m = TSkinManage::Create();
  m->RegisterSkinData(this);
  MakeCaptionFont();
  // Other form types skip the hook. They mark the manager running and attach the owner form at
  // once if Active is set.
  if (skinFormtype_ != TSkinFormType::sfMainform) {
    m->SetEnabled(true);
    m->SetManagerState(smRunning);
    if (active_) m->AttachForm(As<TCustomForm>(Owner()));
    return;
  }
  m->InstallHook();
  if (active_) {
    if (noSkinLoaded_) {
      // An Active main form with no skin is switched off rather than attached to nothing.
      active_ = false;
    } else {
      m->Schedule(scmAttach, 250);
    }
  }
  // Main-menu skinning excludes item skinning; without it, the system menu is excluded instead.
  // Example: clearing xcMainMenu from 0x1FFFFB also clears xcSystemMenu (0x100000).
  if (InSet(skinControls_, xcMainMenu)) {
    skinControls_ &= ~SetOf({xcMenuItem});
  } else {
    skinControls_ &= ~SetOf({xcSystemMenu});
  }
  MakeAppIcon();
}

void TSkinData::CanSkinForm(HWND, const std::u16string& className, bool& doSkin) {
  // An assigned handler replaces both built-in rules below.
  if (OnFormSkin) {
    OnFormSkin(this, className, doSkin);
    return;
  }
  if (className == u"SysMonthCal32") doSkin = false;
  // rfind at position 0 is a prefix test. Because the constructor leaves xcFastReport out, this
  // rule applies only after it is added.
  if (InSet(skinControls_, xcFastReport) && className.rfind(u"Tfr", 0) == 0) doSkin = false;
}

void TSkinData::ShowCaptionHint(const TRect& rect, const std::u16string& text) {
  // Only one hint is shown at a time. Further calls do nothing until HideCaptionHint runs.
  if (!InSet(options_, xoCaptionButtonHint) || hintShown_) return;
  // The rect sized for the text is moved by the caption button's top-left corner.
  const TRect r = hintWindow_->CalcHintRect(500, text).Offset(rect.Left, rect.Top);
  hintWindow_->ActivateHint(r, text);
  hintShown_ = true;
}

void TSkinData::HideCaptionHint() {
  if (!hintShown_) return;
  if (hintWindow_ != nullptr) hintWindow_->ReleaseHandle();
  hintShown_ = false;
}

void TSkinData::MakeCaptionFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  // If the query fails, the font keeps whatever it already had.
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) return;
  const LOGFONTW& lf = metrics.lfCaptionFont;
  captionFont_->SetName(std::u16string(reinterpret_cast<const char16_t*>(lf.lfFaceName)));
  // lfHeight is copied unchanged, so a negative GDI character height stays negative.
  captionFont_->SetHeight(lf.lfHeight);
  captionFont_->SetCharset(lf.lfCharSet);
  TFontStyles style = 0;
  // FW_BOLD is 700, so a semibold weight of 600 is not shown as bold.
  if (lf.lfWeight >= FW_BOLD) style |= fsBold;
  if (lf.lfItalic) style |= fsItalic;
  if (lf.lfUnderline) style |= fsUnderline;
  if (lf.lfStrikeOut) style |= fsStrikeOut;
  captionFont_->SetStyle(style);
}

void TSkinData::MakeAppIcon() {
  // Clearing first means that a missing application window or icon leaves an empty bitmap.
  appIcon_->Assign(nullptr);
  HWND app = Application != nullptr ? Application->Handle() : nullptr;
  if (app == nullptr) return;
  HICON icon = reinterpret_cast<HICON>(SendMessageW(app, WM_GETICON, ICON_SMALL, 0));
  // The small icon is preferred, and the big one is the fallback.
  if (icon == nullptr) icon = reinterpret_cast<HICON>(SendMessageW(app, WM_GETICON, ICON_BIG, 0));
  if (icon == nullptr) return;
  const int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
  // If this copy fails, DrawIconEx scales the original icon to cx by cy instead.
  HICON smallIcon = static_cast<HICON>(CopyImage(icon, IMAGE_ICON, cx, cy, LR_COPYFROMRESOURCE));
  appIcon_->SetPixelFormat(TPixelFormat::pf24bit);
  appIcon_->SetSize(cx, cy);
  TCanvas* canvas = appIcon_->Canvas();
  canvas->Brush()->SetColor(clFuchsia);
  canvas->FillRect(TRect(0, 0, cx, cy));
  DrawIconEx(canvas->Handle(), 0, 0, smallIcon != nullptr ? smallIcon : icon, cx, cy, 0, nullptr, DI_NORMAL);
  // Only the copy is destroyed. The original handle came from the window.
  if (smallIcon != nullptr) DestroyIcon(smallIcon);
  appIcon_->SetTransparentColor(clFuchsia);
}

std::vector<const TDataSkinObject*> TSkinData::LoadedObjects() const {
  std::vector<const TDataSkinObject*> list;
  const auto add = [&list](const TDataSkinObject* o) {
    if (o != nullptr) list.push_back(o);
  };
  // Casting the first element gives the initializer_list one pointer type across the mixed derived
  // types.
  for (const TDataSkinObject* o : std::initializer_list<const TDataSkinObject*>{static_cast<const TDataSkinObject*>(BorderLeft.get()), BorderRight.get(),
                                   BorderTop.get(), BorderBottom.get()})
    add(o);
  // Null entries are skipped. The order is borders, then system buttons, then the remaining
  // objects.
  for (const auto& b : SysButtons) add(b.get());
  for (const TDataSkinObject* o : std::initializer_list<const TDataSkinObject*>{static_cast<const TDataSkinObject*>(Buttons.get()), Title.get(), Progress.get(), ProgressChunk.get(),
        MenuBar.get(), GroupBoxEdge.get(), GroupBox.get(), Tabs.get(), StatusBarEdges.get(), TabPane.get(),
        ToolBars.get(), ComboButton.get(), SunkEdge.get(), ExtraImages.get(), Headerbar.get(), MenuItem.get(),
        MenuBackground.get(), Scrollbar.get(), HorzScroll.get(), VertScroll.get(), HorzScrollThumb.get(),
        VertScrollThumb.get(), TrackbarThumbHorz.get(), TrackbarThumbVert.get(), TrackbarThumbLeft.get(),
        TrackbarThumbRight.get(), TrackbarThumbUp.get(), TrackbarThumbDown.get(), UpDownHorz.get(),
        UpDownVert.get(), Track.get(), TrackVert.get(), ComboxArrow.get(), Toolbar.get()})
    add(o);
  return list;
}
