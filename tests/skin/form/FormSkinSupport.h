#pragma once
// Fixtures of the form skinner's tests: a skin drawn in plain colours (one per border,
// frame and button state, so a captured pixel tells which piece and frame was drawn),
// skin data components made as a form's loading makes them, windows of three kinds
// (a framework form, a bare window, a dialog) and waiting for their skinners.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/forms/CustomForm.h"
#include "skin/data/SkinData.h"
#include "skin/form/WinSkinForm.h"
#include "tests/harness/Gtest.h"
#include "tests/harness/Gui/Gui.h"
#include "tools/skinpack/PackageFile.h"

// Colours of the test skin, 0x00RRGGBB as captures give them.
namespace TestSkin {
constexpr uint32_t LeftActive = 0xC00000, LeftInactive = 0x600000;
constexpr uint32_t RightActive = 0x00C000, RightInactive = 0x006000;
constexpr uint32_t TopActive = 0x0000C0, TopInactive = 0x000060;
constexpr uint32_t BottomActive = 0xC0C000, BottomInactive = 0x606000;
// Caption buttons: one colour per frame (normal, pressed, hot, inactive), per button.
constexpr uint32_t CloseFrames[4] = {0xE01010, 0xE02020, 0xE03030, 0xE04040};
constexpr uint32_t MaxFrames[4] = {0x10E010, 0x20E020, 0x30E030, 0x40E040};
constexpr uint32_t MinFrames[4] = {0x1010E0, 0x2020E0, 0x3030E0, 0x4040E0};
constexpr uint32_t TitleTextActive = 0xFFFFFF, TitleTextInactive = 0x808080;
constexpr uint32_t Face = 0xD3D3D3;
constexpr int Side = 4, Title = 30, Bottom = 4;  // frame widths
constexpr int ButtonWidth = 20, ButtonHeight = 18;
constexpr int CloseX = 30, MaxX = 60, MinX = 90, ButtonY = 4;  // Align 1: XCoord from the right edge
constexpr int TextShift = 24, TextRightClip = 100;
}  // namespace TestSkin

struct TTestSkinOptions {
  bool TransparentCorners = true;  // magenta in the outer top corners of the side borders
  bool Buttons = true;
  int SideWidth = TestSkin::Side;    // of the left and right borders
  int TitleHeight = TestSkin::Title;  // of the top border
  std::string ExtraColours;        // more lines of [Colours]
  std::string ExtraDefinition;     // more sections, appended
  std::vector<TPackMember> ExtraMembers;
};
// The package file of the test skin.
std::vector<uint8_t> TestSkinPackage(const TTestSkinOptions& options = {});
// Frames side by side (vertical false) or stacked, each w x h, one colour (0x00RRGGBB)
// each; pixels where transparent(frame, x, y) holds (frames from 0, coordinates within
// the frame) are magenta.
std::vector<uint8_t> ColourStrip(int w, int h, bool vertical, std::vector<uint32_t> colours,
                                 const std::function<bool(int frame, int x, int y)>& transparent = nullptr);
// A package file of the drawn skins beside the program (build/bin/skins/NAME.skn).
std::vector<uint8_t> DrawnSkinPackage(const std::string& name);

// A skin data component as a form's loading makes it: stored package, the given
// switches, then Loaded (which creates the manager and registers the component).
TSkinData* LoadedSkinData(const std::vector<uint8_t>& package, TComponent* owner = nullptr,
                          const std::function<void(TSkinData&)>& setUp = nullptr);

// The form skinner of a window, or null.
TWinSkinForm* SkinnerOf(HWND window);
// Pumps until the window's skinner has activated (true) or the time is up.
bool WaitSkinned(HWND window, int timeoutMs = 3000);

// A framework form with a single border, system menu and minimise box, shown.
TCustomForm* ShowTestForm(int clientWidth = 300, int clientHeight = 200, const std::u16string& caption = u"窗口");
// The class of the bare test windows (registered on first use).
const char16_t* BareWindowClass();
// A plain top-level window of a class of ours with the given styles, shown.
HWND ShowBareWindow(DWORD style, int width, int height, const std::u16string& caption = u"bare",
                    int show = SW_SHOWNORMAL);
// The skin's messages that the bare test windows received (wParam, lParam); they
// answer SKINMSG_BUTTONVISIBLE with 1 for the Visibility 1500 only.
struct TBareLog {
  std::vector<std::pair<WPARAM, LPARAM>> ButtonVisible, ButtonClick;
};
TBareLog& BareLog();
// A modeless dialog box ("#32770") with a caption and some buttons, from a template.
HWND ShowDialog(const std::u16string& caption, int width, int height, int buttons, DWORD extraStyle = 0);

// 0x00RRGGBB of a capture's pixel in window coordinates.
uint32_t PixelAt(HWND window, int x, int y);

// A test with the test skin loaded and registered; the windows it makes go at its end,
// then the manager and the skin.
class FormSkinFixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Starts again with another package.
  void UseSkin(const std::vector<uint8_t>& package);
  TCustomForm* Form(int w = 300, int h = 200, const std::u16string& caption = u"窗口");
  HWND Bare(DWORD style, int w, int h, int show = SW_SHOWNORMAL);
  HWND Dialog(const std::u16string& caption, int w, int h, int buttons, DWORD extraStyle = 0);
  // A second window takes the activation.
  void Deactivate();

  TSkinData* data_ = nullptr;
  std::vector<TCustomForm*> forms_;
  std::vector<HWND> windows_;
};

SIZE ClientSize(HWND h);
SIZE WindowSize(HWND h);
// A point in window coordinates to the screen.
POINT ScreenPoint(HWND h, int x, int y);
