/*
 * Supports the form skinning tests: a skin package generated from coloured strips and a written
 * skin.ini, skin data loaded from it, test forms, bare windows whose procedure logs skin messages,
 * dialogs built from an in-memory template, and coordinate helpers. FormSkinFixture::SetUp loads
 * the test skin. Form, Bare and Dialog record what they create, so TearDown can free the forms,
 * destroy any windows still alive, destroy the skin manager and then free the skin data. UseSkin
 * replaces the data between those steps.
 */
#include "tests/skin/form/FormSkinSupport.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "framework/core/Stream.h"
#include "framework/forms/Application.h"
#include "skin/data/SkinManage.h"
#include "skin/data/SkinMessages.h"
#include "tests/skin/data/SkinTestSupport.h"

namespace {

// 0x00RRGGBB to the 0x00BBGGRR that the BMP writer takes.
uint32_t Bgr(uint32_t rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }
// The colour written for every pixel that the transparent predicate selects.
constexpr uint32_t kMagenta = 0xFF00FF;

}  // namespace

// Lays frames side by side, or stacked when vertical, and fills frame i with colours[i]. The
// predicate gets the frame index and coordinates local to the frame; for w = 10 and x = 23 that is
// frame 2 at fx = 3.
std::vector<uint8_t> ColourStrip(int w, int h, bool vertical, std::vector<uint32_t> colours,
                                 const std::function<bool(int frame, int x, int y)>& transparent) {
  const int n = static_cast<int>(colours.size());
  return Bmp24(vertical ? w : w * n, vertical ? h * n : h, [&](int x, int y) {
    const int frame = vertical ? y / h : x / w;
    const int fx = vertical ? x : x % w, fy = vertical ? y % h : y;
    if (transparent && transparent(frame, fx, fy)) return kMagenta;
    return Bgr(colours[static_cast<size_t>(frame)]);
  });
}

namespace {

// Writes one border's keys, for example Left=Left.bmp, LeftFrame=2, LeftTopHeight=30,
// LeftBotHeight=4, LeftStretch=1 and LeftTrans=1.
std::string Border(const char* name, bool trans, int topHeight, int bottomHeight) {
  const std::string n = name;
  return n + "=" + n + ".bmp\r\n" + n + "Frame=2\r\n" + n + "TopHeight=" + std::to_string(topHeight) + "\r\n" + n +
         "BotHeight=" + std::to_string(bottomHeight) + "\r\n" + n + "Stretch=1\r\n" + n + "Trans=" +
         (trans ? "1" : "0") + "\r\n";
}

// Every button section written here uses four frames, Align=1 (measured from the right edge) and
// the shared ButtonY.
std::string Button(const char* section, const char* image, int action, int x, int visibility, int visibility1) {
  return std::string("[") + section + "]\r\nButtonImage=" + image + "\r\nframe=4\r\nAction=" +
         std::to_string(action) + "\r\nAlign=1\r\nXCoord=" + std::to_string(x) + "\r\nYCoord=" +
         std::to_string(TestSkin::ButtonY) + "\r\nVisibility=" + std::to_string(visibility) + "\r\nVisibility1=" +
         std::to_string(visibility1) + "\r\n";
}

}  // namespace

std::vector<uint8_t> TestSkinPackage(const TTestSkinOptions& options) {
  using namespace TestSkin;
  const bool t = options.TransparentCorners;
  std::string ini = "[Personality]\r\n" + Border("Left", t, 30, 4) + Border("Right", t, 30, 4) +
                    Border("Top", t, 8, 8) + Border("Bottom", false, 0, 0) +
                    "TextAlignment=0\r\nTextShift=24\r\nTextShiftVert=0\r\nTextRightClip=100\r\n"
                    "[Colours]\r\nTitleTextActive=255 255 255\r\nTitleTextNoActive=128 128 128\r\n"
                    "ButtonFace=211 211 211\r\n" + options.ExtraColours;
  std::vector<TPackMember> members;
  // The outer top corner of each side border is cut: three magenta pixels.
  const int side = options.SideWidth;
  members.push_back({"Left.bmp", ColourStrip(side, 40, false, {LeftActive, LeftInactive}, [t](int, int x, int y) {
                       // x + y <= 1 selects (0,0), (1,0) and (0,1), the three cut pixels of the
                       // left strip's top-left corner.
                       return t && x + y <= 1;
                     })});
  members.push_back({"Right.bmp", ColourStrip(side, 40, false, {RightActive, RightInactive}, [t, side](int, int x, int y) {
                       // The same three pixels mirrored to the top-right corner of the right
                       // strip.
                       return t && (side - 1 - x) + y <= 1;
                     })});
  members.push_back({"Top.bmp", ColourStrip(24, options.TitleHeight, true, {TopActive, TopInactive})});
  members.push_back({"Bottom.bmp", ColourStrip(24, Bottom, true, {BottomActive, BottomInactive})});
  if (options.Buttons) {
    // The close, maximise and minimise buttons get actions 0, 1 and 2. The maximise button has
    // visibility conditions 2 and 6, and the minimise button has 6.
    ini += Button("ButtonClose", "close.bmp", 0, CloseX, 0, 0) + Button("ButtonMaximize", "max.bmp", 1, MaxX, 2, 6) +
           Button("ButtonMinimize", "min.bmp", 2, MinX, 6, 0) +
           "[ButtonIcon]\r\nAction=3\r\nAlign=0\r\nXCoord=6\r\nYCoord=7\r\nVisibility=0\r\n";
    const auto frames = [](const uint32_t (&c)[4]) { return std::vector<uint32_t>(std::begin(c), std::end(c)); };
    members.push_back({"close.bmp", ColourStrip(ButtonWidth, ButtonHeight, false, frames(CloseFrames))});
    members.push_back({"max.bmp", ColourStrip(ButtonWidth, ButtonHeight, false, frames(MaxFrames))});
    members.push_back({"min.bmp", ColourStrip(ButtonWidth, ButtonHeight, false, frames(MinFrames))});
  }
  ini += options.ExtraDefinition;
  members.insert(members.end(), options.ExtraMembers.begin(), options.ExtraMembers.end());
  // skin.ini is inserted last but at the front, so it stays the first member even with extra
  // members.
  members.insert(members.begin(), TPackMember{"skin.ini", Bytes(ini)});
  return Package(members);
}

std::vector<uint8_t> DrawnSkinPackage(const std::string& name) {
  const std::string path = std::string(QH_BIN_DIR) + "/skins/" + name + ".skn";
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("no drawn skin at " + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads and activates the data inside a loading scope. setUp runs while still in the scope, before
// FinishLoading is called.
TSkinData* LoadedSkinData(const std::vector<uint8_t>& package, TComponent* owner,
                          const std::function<void(TSkinData&)>& setUp) {
  TSkinData* data;
  {
    TLoadingScope loading;
    data = new TSkinData(owner);
    TOwned<TMemoryStream> s(new TMemoryStream);
    s->Assign(StoredValue(package));
    data->ReadSkinStream(*s);
    data->SetActive(true);
    if (setUp) setUp(*data);
  }
  data->FinishLoading();
  return data;
}

TWinSkinForm* SkinnerOf(HWND window) {
  TSkinManage* m = TSkinManage::Instance();
  // Returns null when no skin manager instance exists.
  return m != nullptr ? As<TWinSkinForm>(m->FindFormSkinner(window)) : nullptr;
}

bool WaitSkinned(HWND window, int timeoutMs) {
  return PumpUntil(
      [window] {
        TWinSkinForm* s = SkinnerOf(window);
        // Waits for the Active state, not just for a skinner to exist.
        return s != nullptr && s->State() == TFormSkinState::Active;
      },
      timeoutMs);
}

TCustomForm* ShowTestForm(int clientWidth, int clientHeight, const std::u16string& caption) {
  EnsureApplication();
  auto* form = new TForm(Application);
  form->SetBorderStyle(TFormBorderStyle::bsSingle);
  form->SetBorderIcons(biSystemMenuBit | biMinimizeBit);
  form->SetPosition(TPosition::poScreenCenter);
  form->SetCaption(caption);
  form->SetClientSize(clientWidth, clientHeight);
  form->Show();
  return form;
}

TBareLog& BareLog() {
  // A single log shared by all bare windows. FormSkinFixture::SetUp clears it before each test.
  static TBareLog log;
  return log;
}

namespace {
LRESULT CALLBACK BareProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case SKINMSG_BUTTONVISIBLE:
      BareLog().ButtonVisible.emplace_back(w, l);
      // Answers 1 only for wParam 1500, so the tests can tell a condition that asks the window
      // apart from one that does not.
      return w == 1500 ? 1 : 0;
    case SKINMSG_BUTTONCLICK:
      BareLog().ButtonClick.emplace_back(w, l);
      return 0;
    default:
      return DefWindowProcW(h, msg, w, l);
  }
}
}  // namespace

const char16_t* BareWindowClass() {
  // Registers the class once, on the first call. The atom is not used afterwards; the class is
  // referred to by name.
  static const ATOM atom = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = BareProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = u"QhBareTestWindow";
    return RegisterClassExW(&wc);
  }();
  (void)atom;
  return u"QhBareTestWindow";
}

HWND ShowBareWindow(DWORD style, int width, int height, const std::u16string& caption, int show) {
  HWND h = CreateWindowExW(0, BareWindowClass(), reinterpret_cast<LPCWSTR>(caption.c_str()), style, 100, 100, width,
                           height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ShowWindow(h, show);
  return h;
}

namespace {
// Returning TRUE for WM_INITDIALOG lets the dialog manager set the default focus.
INT_PTR CALLBACK DialogProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

void AlignWord(std::vector<uint8_t>& t) {
  while (t.size() % 2 != 0) t.push_back(0);
}
void AlignDword(std::vector<uint8_t>& t) {
  while (t.size() % 4 != 0) t.push_back(0);
}
void Word(std::vector<uint8_t>& t, uint16_t v) {
  t.push_back(static_cast<uint8_t>(v));
  t.push_back(static_cast<uint8_t>(v >> 8));
}
void Dword(std::vector<uint8_t>& t, uint32_t v) {
  Word(t, static_cast<uint16_t>(v));
  Word(t, static_cast<uint16_t>(v >> 16));
}
void Text(std::vector<uint8_t>& t, const std::u16string& s) {
  for (char16_t c : s) Word(t, c);
  Word(t, 0);
}
}  // namespace

HWND ShowDialog(const std::u16string& caption, int width, int height, int buttons, DWORD extraStyle) {
  // A DLGTEMPLATE in dialog units; the controls are buttons side by side.
  std::vector<uint8_t> t;
  // DS_SETFONT requires the point size and font name that follow the title.
  Dword(t, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | extraStyle);
  Dword(t, 0);
  Word(t, static_cast<uint16_t>(buttons));
  Word(t, 10);
  Word(t, 10);
  Word(t, static_cast<uint16_t>(width));
  Word(t, static_cast<uint16_t>(height));
  Word(t, 0);  // no menu
  Word(t, 0);  // the dialog class
  Text(t, caption);
  Word(t, 9);
  Text(t, u"MS Shell Dlg");
  for (int i = 0; i < buttons; ++i) {
    // Each item template must start on a DWORD boundary.
    AlignDword(t);
    Dword(t, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON);
    Dword(t, 0);
    // Buttons are 20 dialog units wide, placed 24 apart: at x = 4, 28, 52 and so on.
    Word(t, static_cast<uint16_t>(4 + i * 24));
    Word(t, 4);
    Word(t, 20);
    Word(t, 12);
    Word(t, static_cast<uint16_t>(100 + i));
    Word(t, 0xFFFF);
    // The 0xFFFF marker followed by atom 0x0080 names the predefined button class.
    Word(t, 0x0080);  // button
    Text(t, u"B" + std::u16string(1, static_cast<char16_t>(u'0' + i)));
    // Zero bytes of creation data end the item.
    Word(t, 0);
  }
  AlignWord(t);
  HWND h = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), nullptr,
                                      DialogProc, 0);
  ShowWindow(h, SW_SHOWNORMAL);
  return h;
}

// Captures the whole window on every call, so repeated reads are not cheap.
uint32_t PixelAt(HWND window, int x, int y) { return CaptureWindow(window).At(x, y); }

void FormSkinFixture::SetUp() {
  EnsureApplication();
  BareLog() = TBareLog();
  data_ = LoadedSkinData(TestSkinPackage());
}

void FormSkinFixture::TearDown() {
  // The skin manager is destroyed before the skin data it used is freed.
  for (TCustomForm* f : forms_) f->Free();
  for (HWND h : windows_)
    if (IsWindow(h)) DestroyWindow(h);
  TSkinManage::Destroy();
  FreeObject(data_);
  PumpFor(10);
}

void FormSkinFixture::UseSkin(const std::vector<uint8_t>& package) {
  TSkinManage::Destroy();
  FreeObject(data_);
  data_ = LoadedSkinData(package);
}

TCustomForm* FormSkinFixture::Form(int w, int h, const std::u16string& caption) {
  TCustomForm* f = ShowTestForm(w, h, caption);
  forms_.push_back(f);
  return f;
}

HWND FormSkinFixture::Bare(DWORD style, int w, int h, int show) {
  HWND b = ShowBareWindow(style, w, h, u"bare", show);
  windows_.push_back(b);
  return b;
}

HWND FormSkinFixture::Dialog(const std::u16string& caption, int w, int h, int buttons, DWORD extraStyle) {
  HWND d = ShowDialog(caption, w, h, buttons, extraStyle);
  windows_.push_back(d);
  return d;
}

void FormSkinFixture::Deactivate() {
  // The other window is made with Bare, so TearDown also destroys it.
  HWND other = Bare(WS_OVERLAPPED | WS_CAPTION, 120, 80);
  SetForegroundWindow(other);
  SetActiveWindow(other);
  PumpFor(30);
}

SIZE ClientSize(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  return {r.right, r.bottom};
}

SIZE WindowSize(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// Converts window coordinates, measured from the window's outer top-left corner including the
// frame, to screen coordinates.
POINT ScreenPoint(HWND h, int x, int y) {
  RECT r;
  GetWindowRect(h, &r);
  return {r.left + x, r.top + y};
}
