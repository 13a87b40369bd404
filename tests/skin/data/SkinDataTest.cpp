// The skin data component: its published values, the stored package, loading with the
// form, switching on and off through the manager, run-time skin files, the class map,
// the caption hint and the shared routines.
#include <map>

#include "framework/controls/HintWindow.h"
#include "framework/core/Property.h"
#include "framework/core/Stream.h"
#include "framework/core/Unicode.h"
#include "skin/data/SkinData.h"
#include "skin/data/SkinManage.h"
#include "skin/data/SkinReader.h"
#include "skin/data/SkinRoutines.h"
#include "tests/harness/Gtest.h"
#include "tests/harness/TempDir.h"
#include "tests/skin/data/SkinTestSupport.h"
#include "tools/skinpack/LZHEncoder.h"
#include "framework/core/ByteOrder.h"

namespace {

// ReadColour puts the first number in the low byte, so 211 211 211 becomes 0xD3D3D3 and 40 40 40
// becomes 0x282828. These are the values the skin-file test compares against.
const std::string kGrey = "[Colours]\r\nButtonFace=211 211 211\r\n";
const std::string kDark = "[Colours]\r\nButtonFace=40 40 40\r\n";

// A package holding one entry named skin.ini whose bytes are the given definition text.
std::vector<uint8_t> PackageOf(const std::string& definition) { return Package({{"skin.ini", Bytes(definition)}}); }

// Pumps messages until done() or the time is up.
bool PumpUntil(const std::function<bool()>& done, int ms) {
  // The deadline is kept as a DWORD and tested through the signed difference end - now, so the
  // check stays right when GetTickCount wraps. Timer messages reach their handlers only because
  // they are dispatched here.
  const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
  while (!done()) {
    if (static_cast<int>(end - GetTickCount()) <= 0) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(5);
  }
  return true;
}

class SkinDataTest : public testing::Test {
 protected:
  // Destroying the manager after each test keeps registrations, the pending component and the
  // enabled state from carrying into the next test.
  void TearDown() override { TSkinManage::Destroy(); }

  // As a form's loading builds it: the stored values, then Loaded.
  TOwned<TSkinData> Loaded(const std::vector<uint8_t>& stored, bool active,
                           const std::function<void(TSkinData&)>& setUp = nullptr) {
    // Everything inside the TLoadingScope happens while loading is in progress, as when a form
    // reads its stored values, and setUp runs there too. FinishLoading is called only after the
    // scope ends.
    TSkinData* d;
    {
      TLoadingScope loading;
      d = new TSkinData(nullptr);
      TOwned<TMemoryStream> s(new TMemoryStream);
      s->Assign(stored);
      d->ReadSkinStream(*s);
      d->SetActive(active);
      if (setUp) setUp(*d);
    }
    d->FinishLoading();
    return TOwned<TSkinData>(d);
  }
};

TEST_F(SkinDataTest, PublishedValuesAfterConstruction) {
  TOwned<TSkinData> d(new TSkinData(nullptr));
  struct TCase {
    const char16_t* Name;
    std::u16string Text;
  };
  const TCase cases[] = {
      {u"Active", u"False"},
      {u"DisableTag", u"99"},
      {u"SkinControls",
       u"[xcMainMenu,xcPopupMenu,xcToolbar,xcControlbar,xcCombo,xcCheckBox,xcRadioButton,xcProgress,xcScrollbar,"
       u"xcEdit,xcButton,xcBitBtn,xcSpeedButton,xcSpin,xcPanel,xcGroupBox,xcStatusBar,xcTab,xcTrackBar,"
       u"xcSystemMenu]"},
      {u"Options", u"[xoPreview,xoToolbarBK,xoCaptionButtonHint]"},
      {u"SkinFile", u""},
      {u"SkinStore", u"(none)"},
      {u"SkinFormtype", u"sfMainform"},
      {u"Version", u"5.40.07.15"},
      {u"MenuUpdate", u"True"},
      {u"MenuMerge", u"False"},
  };
  for (const TCase& c : cases) {
    const TPropInfo* info = GetPropInfo(d.get(), c.Name);
    ASSERT_NE(info, nullptr) << Utf16ToUtf8(c.Name);
    std::u16string text;
    // Each property is read through the accessor for its kind: integers as decimal text, sets and
    // enumerations as names, and everything else as a string. The comparison ignores ASCII case.
    switch (info->Kind) {
      case TPropKind::Integer: text = IntToStr(GetOrdProp(d.get(), c.Name)); break;
      case TPropKind::Set: text = GetSetProp(d.get(), c.Name); break;
      case TPropKind::Enumeration: text = GetEnumProp(d.get(), c.Name); break;
      default: text = GetStrProp(d.get(), c.Name); break;
    }
    EXPECT_TRUE(SameTextAscii(text, c.Text)) << Utf16ToUtf8(c.Name) << ": " << Utf16ToUtf8(text);
  }
  // Writing Version or SkinStore changes nothing.
  SetStrProp(d.get(), u"Version", u"1.0");
  SetStrProp(d.get(), u"SkinStore", u"(Good)");
  EXPECT_EQ(GetStrProp(d.get(), u"Version"), u"5.40.07.15");
  EXPECT_EQ(GetStrProp(d.get(), u"SkinStore"), u"(none)");
  // A new component has no skin loaded, yet it already has its button, border and title objects.
  EXPECT_TRUE(d->NoSkinLoaded());
  EXPECT_TRUE(d->Buttons && d->BorderLeft && d->BorderRight && d->BorderTop && d->BorderBottom && d->Title);
  ASSERT_EQ(d->MenuGlyphs()->Count(), 4) << "VELOURMENU: restore, maximise, minimise, close";
  TOwned<TBitmap> glyph(new TBitmap);
  // The brush colour is the background GetBitmap draws under the glyph. Pure green at (1, 1)
  // therefore marks a masked pixel, while zero red and green at (7, 7) mark the cross.
  glyph->Canvas()->Brush()->SetColor(0x00FF00);
  d->MenuGlyphs()->GetBitmap(3, *glyph);
  EXPECT_EQ(glyph->PixelAt(7, 7).R, 0) << "the cross of the close glyph";
  EXPECT_EQ(glyph->PixelAt(7, 7).G, 0);
  EXPECT_EQ(glyph->PixelAt(1, 1).G, 255) << "white is the mask: the background shows";
  EXPECT_TRUE(d->FramePaint);
  EXPECT_EQ(d->HintCount, 0);
}

TEST_F(SkinDataTest, DefaultClassMapRows) {
  TOwned<TSkinData> d(new TSkinData(nullptr));
  const TStrings& rows = *d->Skin3rd();
  ASSERT_EQ(rows.Count(), 118);
  EXPECT_EQ(rows[0], u"TCategoryButtons=scrollbar");
  EXPECT_EQ(rows[1], u"TPngSpeedbutton=pngspeedbutton");
  EXPECT_EQ(rows[2], u"TPngBitBtn=pngbitbtn");
  EXPECT_EQ(rows[3], u"TVirtualStringTree=scrollbar");
  EXPECT_EQ(rows[116], u"TOVCNUMERICFIELD=Edit");
  EXPECT_EQ(rows[117], u"TOVCDBNUMERICFIELD=Edit");
  std::map<std::u16string, int> counts;
  std::map<std::u16string, int> kinds;
  for (int i = 0; i < rows.Count(); ++i) {
    ++counts[rows[i]];
    ++kinds[rows.ValueFromIndex(i)];
  }
  for (const std::u16string row : {u"TLMDFontSizeCombobox=combobox", u"TWWDBCombobox=Combobox", u"TDBCheckboxEh=Checkbox"})
    EXPECT_EQ(counts[row], 2) << Utf16ToUtf8(row);
  EXPECT_EQ(counts.size(), 115u) << "three rows are stored twice";
  // Values are counted with case kept, so Panel and panel, or Edit and edit, are distinct kinds.
  // The counts add up to all 118 rows.
  const std::map<std::u16string, int> expected = {
      {u"scrollbar", 10}, {u"pngspeedbutton", 1}, {u"pngbitbtn", 1}, {u"Panel", 12}, {u"panel", 3},
      {u"combobox", 33},  {u"Combobox", 6},       {u"speedbutton", 3}, {u"button", 1}, {u"bitbtn", 3},
      {u"menubtn", 1},    {u"CheckGroup", 3},     {u"Radiogroup", 2}, {u"radiogroup", 5}, {u"Edit", 25},
      {u"edit", 1},       {u"Radiobutton", 2},    {u"Groupbox", 1},   {u"groupbox", 1},   {u"Checkbox", 4}};
  EXPECT_EQ(kinds, expected);
  // Setting the map copies the lines.
  TOwned<TStringList> mine(new TStringList);
  mine->Add(u"TMyGrid=scrollbar");
  SetObjectProp(d.get(), u"Skin3rd", mine.get());
  mine->Add(u"TOther=edit");
  ASSERT_EQ(d->Skin3rd()->Count(), 1);
  EXPECT_EQ((*d->Skin3rd())[0], u"TMyGrid=scrollbar");
}

TEST_F(SkinDataTest, StoredPackageIsWrittenBackUnchanged) {
  const std::vector<uint8_t> package = PackageOf(kGrey);
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Stored;
    std::vector<uint8_t> Written;
    bool Loaded;
  };
  // Four 0xFF bytes read as the length -1. It loads nothing and is written back as the zero
  // length.
  std::vector<uint8_t> negative = {0xFF, 0xFF, 0xFF, 0xFF};
  // Bytes that are not a package still come back byte for byte, although nothing was loaded from
  // them.
  const TCase cases[] = {
      {"a package", StoredValue(package), StoredValue(package), true},
      {"L = 0", {0, 0, 0, 0}, {0, 0, 0, 0}, false},
      {"L < 0", negative, {0, 0, 0, 0}, false},
      {"bytes that are no package", StoredValue(Bytes("not a package")), StoredValue(Bytes("not a package")), false},
  };
  for (const TCase& c : cases) {
    TOwned<TSkinData> d(new TSkinData(nullptr));
    TOwned<TMemoryStream> in(new TMemoryStream);
    in->Assign(c.Stored);
    d->ReadSkinStream(*in);
    EXPECT_EQ(!d->NoSkinLoaded(), c.Loaded) << c.Name;
    TOwned<TMemoryStream> out(new TMemoryStream);
    d->WriteSkinStream(*out);
    EXPECT_TRUE(out->Bytes() == c.Written) << c.Name;
  }
}

TEST_F(SkinDataTest, LoadedRegistersAndAdjustsTheSwitches) {
  struct TCase {
    const char* Name;
    TSkinControlTypes Before, After;
  };
  const TCase cases[] = {
      {"main menu: no menu items", SetOf({xcMainMenu, xcMenuItem, xcSystemMenu}), SetOf({xcMainMenu, xcSystemMenu})},
      {"no main menu: no system menu", SetOf({xcPopupMenu, xcSystemMenu}), SetOf({xcPopupMenu})},
  };
  for (const TCase& c : cases) {
    TOwned<TSkinData> d = Loaded(StoredValue(PackageOf(kGrey)), false, [&](TSkinData& s) { s.SetSkinControls(c.Before); });
    EXPECT_EQ(d->SkinControls(), c.After) << c.Name;
    // Each pass destroys its component at the end of the pass, which unregisters it, so the second
    // component becomes the main one of the same manager.
    TSkinManage* m = TSkinManage::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->HookInstalled());
    EXPECT_EQ(m->MainSkinData(), d.get());
  }
}

TEST_F(SkinDataTest, AnEmptyStoredPackageSwitchesItselfOff) {
  // A length of 0 loads no skin, so after FinishLoading Active is off even though it was stored as
  // on, and the manager stays disabled.
  TOwned<TSkinData> d = Loaded({0, 0, 0, 0}, true);
  EXPECT_FALSE(d->Active());
  EXPECT_TRUE(d->NoSkinLoaded());
  EXPECT_FALSE(TSkinManage::Instance()->Enabled());
}

TEST_F(SkinDataTest, AnUnknownVersionShowsTheMessageAndSwitchesOff) {
  std::vector<std::u16string> messages;
  TSkinReader::TMessageHandler old = TSkinReader::SetMessageHandler([&](const std::u16string& m) { messages.push_back(m); });
  std::vector<uint8_t> decoded = BuildDecodedPackage(20000, {{"skin.ini", Bytes(kGrey)}});
  // Bytes 0 and 1 hold the version little-endian: 0x10 + 0x27 × 256 = 10000, which this reader
  // rejects. The file is then assembled as the reader expects: a 32-bit little-endian decoded size
  // followed by the LZH stream.
  decoded[0] = 0x10, decoded[1] = 0x27;  // version 10000
  std::vector<uint8_t> file;
  AppendLE32(file, static_cast<uint32_t>(decoded.size()));
  const std::vector<uint8_t> stream = TLZHEncoder::Encode(decoded);
  file.insert(file.end(), stream.begin(), stream.end());
  TOwned<TSkinData> d = Loaded(StoredValue(file), true);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_TRUE(d->NoSkinLoaded());
  EXPECT_FALSE(d->Active());
  // Restores the previous handler, because the lambda refers to messages, which goes out of scope
  // when the test ends.
  TSkinReader::SetMessageHandler(old);
}

TEST_F(SkinDataTest, SwitchingOnBeforeTheFirstActivationOnlyEnablesTheManager) {
  // Before any activation the manager is in smStarting. There, Active on only enables it, and
  // Active off acts at once without the timer: it disables the manager and makes this component
  // pending.
  TOwned<TSkinData> d = Loaded(StoredValue(PackageOf(kGrey)), true);
  TSkinManage* m = TSkinManage::Instance();
  EXPECT_TRUE(d->Active());
  EXPECT_TRUE(m->Enabled()) << "command 1 before any activation switches the manager on";
  EXPECT_EQ(m->ManagerState(), smStarting);
  EXPECT_FALSE(m->CommandTimer()->Enabled()) << "and runs nothing";
  EXPECT_EQ(m->PendingSkinData(), nullptr) << "without becoming the pending component";

  int changed = 0;
  d->OnSkinChanged = [&changed](TObject*) { ++changed; };
  d->SetActive(false);
  EXPECT_EQ(m->PendingSkinData(), d.get());
  EXPECT_FALSE(m->Enabled());
  // Switching back on in smStarting moves the manager to smRunning. From then on, the next command
  // waits on the timer.
  d->SetActive(true);
  EXPECT_EQ(m->ManagerState(), smRunning);
  // Now running: the command goes through the timer and fires OnSkinChanged.
  d->SetActive(false);
  EXPECT_TRUE(m->CommandTimer()->Enabled());
  // The timer's command runs only when its message is dispatched, so the pump waits up to 2
  // seconds for OnSkinChanged. Afterwards the manager is disabled, nothing is pending and the
  // timer is off.
  EXPECT_TRUE(PumpUntil([&] { return changed > 0; }, 2000));
  EXPECT_EQ(changed, 1);
  EXPECT_FALSE(m->Enabled());
  EXPECT_EQ(m->PendingSkinData(), nullptr);
  EXPECT_FALSE(m->CommandTimer()->Enabled());
}

TEST_F(SkinDataTest, TheFirstActivationSetsTheManagerRunning) {
  TOwned<TSkinData> d = Loaded(StoredValue(PackageOf(kGrey)), true);
  // A top-level popup window is created, activated and shown. Pumping messages lets the manager
  // move to smRunning.
  HWND w = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  SetActiveWindow(w);
  ShowWindow(w, SW_SHOW);
  EXPECT_TRUE(PumpUntil([] { return TSkinManage::Instance()->ManagerState() == smRunning; }, 2000));
  DestroyWindow(w);
}

TEST_F(SkinDataTest, TwoMainFormComponentsRegisterInOrder) {
  // Both components load as active and register in load order; the first one loaded stays the main
  // one.
  TOwned<TSkinData> a = Loaded(StoredValue(PackageOf(kGrey)), true);
  TOwned<TSkinData> b = Loaded(StoredValue(PackageOf(kGrey)), true);
  TSkinManage* m = TSkinManage::Instance();
  ASSERT_EQ(m->SkinDataList().size(), 2u);
  EXPECT_EQ(m->SkinDataList()[0], a.get());
  EXPECT_EQ(m->MainSkinData(), a.get());
  b.reset();
  EXPECT_EQ(m->SkinDataList().size(), 1u) << "a destroyed component unregisters";
}

TEST_F(SkinDataTest, SkinFileReplacesTheSkinOnlyWhenItReads) {
  TTempDir dir;
  const std::u16string dark = dir.Write(u"dark.skn", std::string(reinterpret_cast<const char*>(PackageOf(kDark).data()),
                                                                   PackageOf(kDark).size()));
  // Both files start with the four-byte size header but are followed by bytes that do not form a
  // readable package.
  const std::u16string broken = dir.Write(u"broken.skn", "\x10\x00\x00\x00garbage");
  const std::u16string lying = dir.Write(u"lying.skn", std::string("\xFF\xFF\xFF\x7F", 4) + "x");
  const std::vector<uint8_t> grey = PackageOf(kGrey);
  TOwned<TSkinData> d = Loaded(StoredValue(grey), true);
  TSkinManage* m = TSkinManage::Instance();

  // A file that is no readable package: the package and the skin stay, still usable.
  for (const std::u16string& file : {broken, lying}) {
    d->SetSkinFile(file);
    EXPECT_EQ(d->SkinFile(), file);
    EXPECT_TRUE(d->Package()->Bytes() == grey);
    EXPECT_EQ(d->Colours[scButtonFace], 0xD3D3D3);
    EXPECT_FALSE(d->NoSkinLoaded());
  }
  // A readable package replaces both and hands the skin on.
  d->SetSkinFile(dark);
  EXPECT_EQ(d->Colours[scButtonFace], 0x282828);
  EXPECT_TRUE(d->Package()->Bytes() == PackageOf(kDark));
  EXPECT_EQ(m->PendingSkinData(), d.get()) << "ApplySkin made it the pending component";
  // A file that does not exist: the objects stay, but there is no skin to switch on.
  d->SetActive(false);
  // Clearing the pending component first means a non-null value after SetActive(true) could only
  // come from that call.
  m->SetPendingSkinData(nullptr);
  d->SetSkinFile(dir.Path() + u"\\missing.skn");
  EXPECT_TRUE(d->NoSkinLoaded());
  EXPECT_EQ(d->Colours[scButtonFace], 0x282828);
  d->SetActive(true);
  EXPECT_EQ(m->PendingSkinData(), nullptr) << "switching on does nothing";
  // And back to a real file.
  d->SetSkinFile(dark);
  EXPECT_FALSE(d->NoSkinLoaded());
  // Read with the form, the name is only stored: the stored package is the skin.
  TOwned<TSkinData> stored = Loaded(StoredValue(grey), true, [&](TSkinData& s) { s.SetSkinFile(dark); });
  EXPECT_EQ(stored->SkinFile(), dark);
  EXPECT_EQ(stored->Colours[scButtonFace], 0xD3D3D3);
  EXPECT_TRUE(stored->Active());
}

TEST_F(SkinDataTest, CanSkinForm) {
  TOwned<TSkinData> d(new TSkinData(nullptr));
  struct TCase {
    const char16_t* Class;
    bool FastReport;
    bool Expected;
  };
  const TCase cases[] = {
      {u"SysMonthCal32", false, false}, {u"TForm1", false, true},   {u"TfrPreviewForm", false, true},
      {u"TfrPreviewForm", true, false}, {u"TFRPreview", true, true},
  };
  for (const TCase& c : cases) {
    // Setting the controls to only xcFastReport, or to none, isolates its effect: TfrPreviewForm
    // is skinned without it, and TFRPreview is skinned with it.
    d->SetSkinControls(c.FastReport ? SetOf({xcFastReport}) : 0);
    bool doSkin = true;
    d->CanSkinForm(nullptr, c.Class, doSkin);
    EXPECT_EQ(doSkin, c.Expected) << Utf16ToUtf8(c.Class);
  }
  std::u16string asked;
  d->OnFormSkin = [&](TObject* sender, const std::u16string& name, bool& doSkin) {
    EXPECT_EQ(sender, d.get());
    asked = name;
    doSkin = !doSkin;
  };
  // doSkin starts false, and SysMonthCal32 is refused without a handler. The true that comes back
  // shows the handler's flip is not overridden after it runs.
  bool doSkin = false;
  d->CanSkinForm(nullptr, u"SysMonthCal32", doSkin);
  EXPECT_TRUE(doSkin) << "the handler's answer stands";
  EXPECT_EQ(asked, u"SysMonthCal32");
}

TEST_F(SkinDataTest, CaptionHint) {
  TOwned<TSkinData> d(new TSkinData(nullptr));
  // The hint window is placed at the top-left of the given rect, (100, 50).
  d->ShowCaptionHint(TRect(100, 50, 120, 70), u"关闭");
  EXPECT_TRUE(d->HintShown());
  HWND hint = d->HintWindow()->Handle();
  RECT r;
  GetWindowRect(hint, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 50);
  d->ShowCaptionHint(TRect(300, 300, 320, 320), u"最小化");
  GetWindowRect(hint, &r);
  EXPECT_EQ(r.left, 100) << "one hint at a time";
  d->HideCaptionHint();
  EXPECT_FALSE(d->HintShown());
  d->SetOptions(0);
  d->ShowCaptionHint(TRect(100, 50, 120, 70), u"关闭");
  EXPECT_FALSE(d->HintShown()) << "without xoCaptionButtonHint";
}

TEST_F(SkinDataTest, SharedRoutinesWithAndWithoutTheirEntryPoints) {
  HWND w = CreateWindowExW(0, u"SCROLLBAR", u"", WS_POPUP | SBS_HORZ, 0, 0, 100, 16, nullptr, nullptr, nullptr, nullptr);
  SCROLLBARINFO info{};
  EXPECT_TRUE(ScrollBarInfo(w, OBJID_CLIENT, info));
  const TSkinEntryPoints saved = SkinEntryPoints();
  // An empty TSkinEntryPoints removes every entry point. The saved copy is put back before the
  // test ends, so later tests keep them.
  SkinEntryPoints() = TSkinEntryPoints{};
  EXPECT_FALSE(ScrollBarInfo(w, OBJID_CLIENT, info));
  TrackMouseLeave(w);  // does nothing without the entry point
  TOwned<TSkinData> d = Loaded(StoredValue(PackageOf(kGrey)), false);
  EXPECT_FALSE(InSet(d->SkinControls(), xcScrollbar)) << "no scroll bars without GetScrollBarInfo";
  SkinEntryPoints() = saved;
  DestroyWindow(w);
  HDC dc = CreateCompatibleDC(nullptr);
  RECT r{0, 0, 0, 0};
  // DT_CALCRECT asks for measuring rather than drawing. A positive return and an r widened from
  // its zero start show the text was measured.
  EXPECT_GT(DrawTextWide(dc, u"青禾", r, DT_CALCRECT | DT_SINGLELINE), 0);
  EXPECT_GT(r.right, 0);
  DeleteDC(dc);
  EXPECT_EQ(ControlFromHandle(nullptr), nullptr);
  EXPECT_EQ(AnsiToWide("abc"), u"abc");
}

}  // namespace
