// Caption buttons and the skinned system menu: visibility and action rules, layout,
// hot and pressed frames under the mouse, actions, hints, and the system menu from the
// icon button, the caption and Alt+Space.
#include <windows.h>

#include <map>

#include "framework/controls/HintWindow.h"
#include "framework/forms/Application.h"
#include "framework/graphics/Colors.h"
#include "framework/menus/MenuItem.h"
#include "skin/data/SkinManage.h"
#include "skin/data/SkinMessages.h"
#include "skin/form/WinSysButton.h"
#include "tests/harness/Gtest.h"
#include "tests/skin/form/FormSkinSupport.h"

namespace {

using namespace TestSkin;

// Caption buttons of the test skin, in its order.
enum { kClose = 0, kMax = 1, kMin = 2, kIcon = 3 };

// Moves the cursor with SetCursorPos and then sends one synthetic mouse event at the same spot, so
// the skinner sees real input rather than posted messages.
void Mouse(DWORD flags, POINT p) {
  SetCursorPos(p.x, p.y);
  INPUT in{};
  in.type = INPUT_MOUSE;
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  // Absolute input coordinates run from 0 to 65535 across the screen; the half-width term rounds.
  // For w = 1920 and x = 1919 this gives exactly 65535.
  in.mi.dx = static_cast<LONG>((p.x * 65535 + w / 2) / (w - 1));
  in.mi.dy = static_cast<LONG>((p.y * 65535 + h / 2) / (h - 1));
  in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &in, sizeof(in));
}
// The pump gives the skinner time to process the move and repaint before the test reads state or
// pixels.
void MoveTo(HWND h, int x, int y) {
  Mouse(MOUSEEVENTF_MOVE, ScreenPoint(h, x, y));
  PumpFor(40);
}
// Sends no pump, so callers choose how long to wait for the click's effect.
void Click(HWND h, int x, int y, bool right = false) {
  const POINT p = ScreenPoint(h, x, y);
  Mouse(MOUSEEVENTF_MOVE, p);
  Mouse(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN, p);
  Mouse(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP, p);
}

// The middle of a caption button, in window coordinates.
POINT Middle(TWinSysButton* b) { return {(b->Rect.Left + b->Rect.Right) / 2, (b->Rect.Top + b->Rect.Bottom) / 2}; }

// Each test gets the test skin loaded by FormSkinFixture::SetUp. The helpers read and change that
// skin's button definitions through data_.
class CaptionButtonsTest : public FormSkinFixture {
 protected:
  // Waits until the skinner is active and brings the window to the front, so the hot and active
  // rules hold before the test looks at the buttons.
  TWinSkinForm* Skinned(HWND h) {
    EXPECT_TRUE(WaitSkinned(h));
    SetForegroundWindow(h);
    PumpFor(40);
    return SkinnerOf(h);
  }
  // Returns the skin's definition of a button, not the window's button; changes to it affect every
  // skinned window.
  TDataSkinSysButton* SkinButton(int index) { return data_->SysButtons[static_cast<size_t>(index)].get(); }
  // A form that counts the requests to close it and stays open.
  TCustomForm* CountingForm(int& closed) {
    TCustomForm* f = Form(300, 200);
    f->OnClose = [&closed](TObject*, TCloseAction& action) {
      ++closed;
      action = TCloseAction::caNone;
    };
    return f;
  }
  // The colour shown at a button's left, a few pixels in.
  uint32_t ButtonPixel(HWND h, TWinSysButton* b) { return PixelAt(h, b->Rect.Left + 3, b->Rect.Top + 3); }
};

// Each case sets both visibility conditions on the close button and checks the result against this
// window's styles.
TEST_F(CaptionButtonsTest, VisibilityConditions) {
  // A window like the main window: system menu and minimise box, no maximise box.
  HWND h = Bare(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 300, 200);
  TWinSkinForm* s = Skinned(h);
  ASSERT_TRUE(s->Active());
  struct TCase {
    int First, Second;
    bool Visible;
  };
  const TCase cases[] = {
      {0, 0, true},     {1, 0, false},   {2, 0, true},     {3, 0, true},      {4, 0, false},  {5, 0, false},
      {6, 0, true},     {8, 0, true},    {7, 0, true},     {9, 0, false},     {10, 0, false}, {0, 10, false},
      {0, 1, false},    {0, 2, true},    {0, 3, true},     {0, 4, false},     {0, 5, false},  {0, 6, true},
      {0, 7, true},     {0, 8, true},    {0, 9, false},    {200, 0, false},   {201, 0, true}, {999, 0, true},
      {1500, 0, true},  {1600, 0, false}, {0, 1500, true}, {100, 0, false},   {-1, 0, false}, {0, -1, false},
      {7000, 0, false}, {0, 7000, false},
  };
  TDataSkinSysButton* close = SkinButton(kClose);
  for (const TCase& c : cases) {
    close->Visibility = c.First;
    close->Visibility1 = c.Second;
    // The case values are streamed so that a failure names the pair of conditions.
    EXPECT_EQ(s->ButtonVisible(kClose), c.Visible) << c.First << ", " << c.Second;
  }
  // Only a first condition of 1000 to 2000 asks the window, with the button's Action.
  using TMessages = std::vector<std::pair<WPARAM, LPARAM>>;
  // BareProc answers 1 only for a wParam of 1500, which is why {1500, 0} is visible and {1600, 0}
  // is not.
  EXPECT_EQ(BareLog().ButtonVisible, (TMessages{{1500, 0}, {1600, 0}}));
}

// The same skin under four window styles. Each case checks which buttons show and which are
// enabled.
TEST_F(CaptionButtonsTest, ActionRules) {
  struct TCase {
    const char* Window;
    DWORD Style;
    bool CloseVisible, MaxEnabled, MinEnabled, IconVisible;
  };
  const TCase cases[] = {
      {"no system menu", WS_OVERLAPPED | WS_CAPTION | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, false, false, false, true},
      {"all boxes", WS_OVERLAPPEDWINDOW, true, true, true, true},
      {"minimise box only", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, true, false, true, true},
      {"dialog frame", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, true, false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Window);
    TWinSkinForm* s = Skinned(Bare(c.Style, 300, 200));
    EXPECT_EQ(s->ButtonVisible(kClose), c.CloseVisible);
    // The result is not checked. The call comes before Enabled is read because the test expects
    // this call to set it.
    s->ButtonVisible(kMax);
    EXPECT_EQ(s->CaptionButtons()[kMax]->Enabled, c.MaxEnabled);
    s->ButtonVisible(kMin);
    EXPECT_EQ(s->CaptionButtons()[kMin]->Enabled, c.MinEnabled);
    EXPECT_EQ(s->ButtonVisible(kIcon), c.IconVisible);
  }
}

TEST_F(CaptionButtonsTest, LayoutByAlignment) {
  HWND h = Bare(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 300, 200);
  TWinSkinForm* s = Skinned(h);
  const int W = WindowSize(h).cx;
  const TRect text = s->TextRect();
  struct TCase {
    int Align, X, Y;
    TRect Expected;
  };
  const int w = ButtonWidth, bh = ButtonHeight;
  // Align 0 measures from the left edge and 1 from the right edge. Aligns 2 and 8 sit left of the
  // title text, and 3 and 9 sit right of it. The test expects an Align of 7 to leave the button at
  // the origin.
  const TCase cases[] = {
      {0, 10, 3, TRect::Bounds(10, 3, w, bh)},
      {1, 30, 4, TRect::Bounds(W - 30, 4, w, bh)},
      {2, 5, 2, TRect::Bounds(text.Left - w - 5, 2, w, bh)},
      {8, 5, 2, TRect::Bounds(text.Left - w - 5, 2, w, bh)},
      {3, 5, 2, TRect::Bounds(text.Right + 5, 2, w, bh)},
      {9, 5, 2, TRect::Bounds(text.Right + 5, 2, w, bh)},
      // In the menu-bar strip, here of height 0: centred on the title's lower edge.
      {100, 30, 0, TRect::Bounds(W - 30 - Side, Title - bh / 2, w, bh)},
      {7, 30, 4, TRect::Bounds(0, 0, w, bh)},
  };
  TDataSkinSysButton* close = SkinButton(kClose);
  for (const TCase& c : cases) {
    close->Align = c.Align;
    close->XCoord = c.X;
    close->YCoord = c.Y;
    // LayoutButtons is called again after each change, because editing the definition alone does
    // not move the button.
    s->LayoutButtons();
    EXPECT_EQ(s->CaptionButtons()[kClose]->Rect, c.Expected) << "Align " << c.Align;
  }
}

// Frames 0, 1 and 2 are checked here as normal, pressed and hot. The hot frame moves from close to
// minimise when the mouse does.
TEST_F(CaptionButtonsTest, HotAndPressedFramesAndAPressReleasedElsewhere) {
  TCustomForm* f = Form(300, 200);
  HWND h = f->Handle();
  TWinSkinForm* s = Skinned(h);
  TWinSysButton* close = s->CaptionButtons()[kClose];
  TWinSysButton* min = s->CaptionButtons()[kMin];
  EXPECT_EQ(ButtonPixel(h, close), CloseFrames[0]);
  MoveTo(h, Middle(close).x, Middle(close).y);
  EXPECT_EQ(s->Hot(), close);
  EXPECT_EQ(ButtonPixel(h, close), CloseFrames[2]);
  MoveTo(h, Middle(min).x, Middle(min).y);
  EXPECT_EQ(s->Hot(), min);
  EXPECT_EQ(ButtonPixel(h, close), CloseFrames[0]);
  EXPECT_EQ(ButtonPixel(h, min), MinFrames[2]);
  // The press is sent without a release, so the button stays in its pressed frame until the mouse
  // is let go.
  Mouse(MOUSEEVENTF_LEFTDOWN, ScreenPoint(h, Middle(min).x, Middle(min).y));
  PumpFor(40);
  EXPECT_EQ(ButtonPixel(h, min), MinFrames[1]);
  // Released over the client area: no action; the next timer tick lets the button go.
  const POINT inside = ScreenPoint(h, 150, 120);
  Mouse(MOUSEEVENTF_MOVE, inside);
  Mouse(MOUSEEVENTF_LEFTUP, inside);
  // The release over the client area must not minimise. The button returns to frame 0 only once
  // Hot is cleared.
  EXPECT_TRUE(PumpUntil([&] { return s->Hot() == nullptr; }, 1000));
  EXPECT_FALSE(IsIconic(h));
  EXPECT_EQ(ButtonPixel(h, min), MinFrames[0]);
}

// With another window in front, the buttons draw frame 3 and hovering sets no hot button.
TEST_F(CaptionButtonsTest, AnInactiveWindowShowsNoHotButton) {
  HWND h = Form(300, 200)->Handle();
  TWinSkinForm* s = Skinned(h);
  Deactivate();
  ASSERT_FALSE(s->Active());
  TWinSysButton* close = s->CaptionButtons()[kClose];
  MoveTo(h, Middle(close).x, Middle(close).y);
  EXPECT_EQ(s->Hot(), nullptr);
  EXPECT_EQ(ButtonPixel(h, close), CloseFrames[3]);
  // Clicking activates the window first.
  Mouse(MOUSEEVENTF_LEFTDOWN, ScreenPoint(h, Middle(close).x, Middle(close).y));
  PumpFor(40);
  // Only the press is checked. The release outside the button just ends the press without an
  // action.
  EXPECT_EQ(GetForegroundWindow(), h);
  Mouse(MOUSEEVENTF_LEFTUP, ScreenPoint(h, 150, 120));
  PumpFor(40);
}

// CountingForm cancels each close, so the close click can be counted while the window stays for
// the minimise step.
TEST_F(CaptionButtonsTest, CloseMinimiseAndTheInertMaximise) {
  int closed = 0;
  HWND h = CountingForm(closed)->Handle();
  TWinSkinForm* s = Skinned(h);
  TWinSysButton* max = s->CaptionButtons()[kMax];
  // No maximise box: the button shows its inactive frame, hot or not, and does nothing.
  MoveTo(h, Middle(max).x, Middle(max).y);
  EXPECT_EQ(ButtonPixel(h, max), MaxFrames[3]);
  Click(h, Middle(max).x, Middle(max).y);
  PumpFor(100);
  EXPECT_FALSE(IsZoomed(h));
  EXPECT_EQ(ButtonPixel(h, max), MaxFrames[3]);
  TWinSysButton* close = s->CaptionButtons()[kClose];
  Click(h, Middle(close).x, Middle(close).y);
  EXPECT_TRUE(PumpUntil([&] { return closed == 1; }));
  TWinSysButton* min = s->CaptionButtons()[kMin];
  Click(h, Middle(min).x, Middle(min).y);
  EXPECT_TRUE(PumpUntil([&] { return IsIconic(h) != FALSE; }));
  // ShowState follows the window after both the minimise and the restore done through ShowWindow.
  EXPECT_EQ(s->ShowState(), TShowState::ssMinimized);
  ShowWindow(h, SW_RESTORE);
  PumpFor(40);
  EXPECT_EQ(s->ShowState(), TShowState::ssNormal);
}

// The bare window has a maximise box, so the maximise button is live and shows frame 0.
TEST_F(CaptionButtonsTest, MaximiseAndRestoreByTheButtonAndTheCaption) {
  HWND h = Bare(WS_OVERLAPPEDWINDOW, 300, 200);
  TWinSkinForm* s = Skinned(h);
  TWinSysButton* max = s->CaptionButtons()[kMax];
  EXPECT_EQ(ButtonPixel(h, max), MaxFrames[0]);
  Click(h, Middle(max).x, Middle(max).y);
  EXPECT_TRUE(PumpUntil([&] { return IsZoomed(h) != FALSE; }));
  EXPECT_EQ(s->ShowState(), TShowState::ssMaximized);
  // This skin has no restore button: a double click on the caption restores.
  Click(h, 100, 10);
  Click(h, 100, 10);
  EXPECT_TRUE(PumpUntil([&] { return IsZoomed(h) == FALSE; }));
  EXPECT_EQ(s->ShowState(), TShowState::ssNormal);
}

// The close button's Action is edited in the skin definition, so the same window can be checked
// with two different actions.
TEST_F(CaptionButtonsTest, ButtonsWithOtherActions) {
  HWND h = Bare(WS_OVERLAPPEDWINDOW, 300, 200);
  TWinSkinForm* s = Skinned(h);
  TWinSysButton* close = s->CaptionButtons()[kClose];
  // An action of the window's own is posted to it.
  SkinButton(kClose)->Action = 50;
  Click(h, Middle(close).x, Middle(close).y);
  PumpFor(80);
  // The posted action reaches BareProc as SKINMSG_BUTTONCLICK with wParam 50, and the window is
  // not closed.
  EXPECT_EQ(BareLog().ButtonClick, (std::vector<std::pair<WPARAM, LPARAM>>{{50, 0}}));
  // A negative Action is drawn but never reacts to the mouse.
  SkinButton(kClose)->Action = -1;
  RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  MoveTo(h, Middle(close).x, Middle(close).y);
  EXPECT_EQ(s->Hot(), nullptr);
  EXPECT_EQ(ButtonPixel(h, close), CloseFrames[0]);
  // HitButton also skips the button, so neither hovering nor clicking reaches it.
  EXPECT_EQ(s->HitButton(TPoint(Middle(close).x, Middle(close).y)), nullptr);
  Click(h, Middle(close).x, Middle(close).y);
  PumpFor(80);
  // The count stays at one: the second click sent nothing.
  EXPECT_EQ(BareLog().ButtonClick.size(), 1u);
  EXPECT_TRUE(IsWindow(h));
}

TEST_F(CaptionButtonsTest, HintsShowTheirTextAfterTheDelayAndGo) {
  // The application's hint pauses are saved here and restored at the end, because the test changes
  // them globally.
  const int pause = Application->HintPause(), hidePause = Application->HintHidePause();
  // Shown at the third tick of 250 ms (750 >= 2 x 300), hidden at the fifth (1250 >= 1200).
  Application->SetHintPause(300);
  Application->SetHintHidePause(600);
  HWND h = Bare(WS_OVERLAPPEDWINDOW, 300, 200);
  TWinSkinForm* s = Skinned(h);
  struct TCase {
    int Index;
    const char16_t* Text;
  };
  for (const TCase c : {TCase{kClose, u"Close"}, TCase{kMin, u"Minimize"}, TCase{kMax, u"Maximize"}}) {
    TWinSysButton* b = s->CaptionButtons()[static_cast<size_t>(c.Index)];
    const DWORD start = GetTickCount();
    MoveTo(h, Middle(b).x, Middle(b).y);
    EXPECT_FALSE(data_->HintShown());
    ASSERT_TRUE(PumpUntil([&] { return data_->HintShown(); }, 2000)) << Utf16ToUtf8(c.Text);
    // The hint must not appear before 500 ms, two ticks of 250 ms.
    EXPECT_GE(GetTickCount() - start, 500u);
    THintWindow* hint = data_->HintWindow();
    EXPECT_EQ(hint->Caption(), c.Text);
    RECT r;
    GetWindowRect(hint->Handle(), &r);
    // The hint's left edge lines up with the button's left edge in screen coordinates.
    EXPECT_EQ(r.left, ScreenPoint(h, b->Rect.Left, 0).x);
  }
  // The last one goes by itself after the hide pause.
  EXPECT_TRUE(PumpUntil([&] { return !data_->HintShown(); }, 2000));
  MoveTo(h, 150, 120);
  EXPECT_TRUE(PumpUntil([&] { return s->Hot() == nullptr; }, 1000));
  // Moving away leaves no hint counted as pending.
  EXPECT_EQ(data_->HintCount, 0);
  Application->SetHintPause(pause);
  Application->SetHintHidePause(hidePause);
}

// Inspects the menu being tracked from a timer inside its loop, then ends it.
struct TMenuWatch {
  // Counts distinct appearances: a menu still open from the last tick is not counted again.
  int MenusSeen = 0;  // how many times a menu window appeared
  HWND Menu = nullptr;
  TCapture Captured;
  bool Ended = false;
} g_menu;

// Keeps the last visible window of the standard menu class, #32768, that the current thread owns.
BOOL CALLBACK FindMenu(HWND w, LPARAM out) {
  if (WindowClass(w) == u"#32768" && IsWindowVisible(w)) *reinterpret_cast<HWND*>(out) = w;
  return TRUE;
}

// Runs from a thread timer every 40 ms. Timer messages are also dispatched inside a menu's modal
// loop, so this can see a tracked menu while it is open.
void CALLBACK WatchMenu(HWND, UINT, UINT_PTR, DWORD) {
  HWND menu = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindMenu, reinterpret_cast<LPARAM>(&menu));
  // Clearing Menu when no menu is visible lets the next menu count as new, even if it gets the
  // same handle.
  if (menu == nullptr) {
    g_menu.Menu = nullptr;
    return;
  }
  if (menu == g_menu.Menu) return;
  ++g_menu.MenusSeen;
  g_menu.Menu = menu;
  g_menu.Captured = CaptureWindow(menu);
  // Ends the tracking after capturing, so the call that opened the menu can return and the test
  // continues.
  EndMenu();
  g_menu.Ended = true;
}

class SystemMenuTest : public CaptionButtonsTest {
 protected:
  void SetUp() override {
    CaptionButtonsTest::SetUp();
    // The shared watch is reset before the timer starts, so state from an earlier test cannot leak
    // in.
    g_menu = TMenuWatch();
    // A null window makes this a thread timer, delivered to WatchMenu through the message loop.
    timer_ = SetTimer(nullptr, 0, 40, WatchMenu);
  }
  void TearDown() override {
    KillTimer(nullptr, timer_);
    CaptionButtonsTest::TearDown();
  }
  UINT_PTR timer_ = 0;
};

TEST_F(SystemMenuTest, FromTheIconButton) {
  HWND h = Form(300, 200)->Handle();
  TWinSkinForm* s = Skinned(h);
  TWinSysButton* icon = s->CaptionButtons()[kIcon];
  ASSERT_TRUE(icon->Visible);
  Click(h, Middle(icon).x, Middle(icon).y);
  // The menu is ended by WatchMenu, so the test waits for that flag instead of closing the menu
  // itself.
  ASSERT_TRUE(PumpUntil([] { return g_menu.Ended; }));
  EXPECT_EQ(g_menu.MenusSeen, 1);
  TPopupMenu* popup = s->SysMenuPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Tag(), kSystemMenuTag);
  EXPECT_TRUE(popup->OwnerDraw());
  EXPECT_EQ(popup->Images(), data_->MenuGlyphs());
  // One item per item of the window's own system menu, with the rules for each command.
  HMENU native = GetSystemMenu(h, FALSE);
  // The skinned popup mirrors the window's native system menu item for item.
  ASSERT_EQ(popup->Items()->Count(), GetMenuItemCount(native));
  struct TRule {
    UINT Command;
    int Image;
    bool Enabled;
  };
  // Commands are found by item Tag. Restore and maximise are disabled because the form is normal
  // and has no maximise box. Move has no image (-1).
  const TRule rules[] = {{SC_RESTORE, 0, false}, {SC_MAXIMIZE, 1, false}, {SC_MINIMIZE, 2, true},
                         {SC_CLOSE, 3, true},    {SC_MOVE, -1, true}};
  for (const TRule& r : rules) {
    TMenuItem* item = nullptr;
    for (int i = 0; i < popup->Items()->Count(); ++i)
      if (popup->Items()->Items(i)->Tag() == static_cast<int32_t>(r.Command)) item = popup->Items()->Items(i);
    ASSERT_NE(item, nullptr) << r.Command;
    EXPECT_EQ(item->ImageIndex(), r.Image) << r.Command;
    EXPECT_EQ(item->Enabled(), r.Enabled) << r.Command;
    EXPECT_FALSE(item->Caption().empty());
  }
  // The items are drawn by the skin: without a MenuItem image, on the Menu colour.
  const TCapture& c = g_menu.Captured;
  ASSERT_GT(c.Width, 0);
  // Saves the capture as a file.
  c.Save(u"system-menu-test-skin.png");
  const uint32_t menu = Rgb(ColorToRGB(data_->Colours[scMenu]));
  int menuPixels = 0;
  for (uint32_t p : c.Pixels) menuPixels += p == menu ? 1 : 0;
  // More than half of the captured pixels must be exactly the skin's Menu colour.
  EXPECT_GT(menuPixels, c.Width * c.Height / 2);
}

TEST_F(SystemMenuTest, SizeOnlyForASizeableFrameInItsNormalState) {
  struct TCase {
    DWORD Style;
    int Show;
    bool SizeEnabled, MoveEnabled;
  } cases[] = {
      {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, SW_SHOWNORMAL, false, true},  // the main window
      {WS_OVERLAPPEDWINDOW, SW_SHOWNORMAL, true, true},
      {WS_OVERLAPPEDWINDOW, SW_SHOWMAXIMIZED, false, false},
  };
  for (const TCase& c : cases) {
    HWND h = Bare(c.Style, 300, 200, c.Show);
    TWinSkinForm* s = Skinned(h);
    ASSERT_NE(s, nullptr);
    // Builds the popup without opening it, so the items can be read with no menu loop running.
    s->BuildSystemMenu();
    std::map<int32_t, bool> enabled;
    for (int i = 0; i < s->SysMenuPopup()->Items()->Count(); ++i)
      enabled[s->SysMenuPopup()->Items()->Items(i)->Tag()] = s->SysMenuPopup()->Items()->Items(i)->Enabled();
    ASSERT_EQ(enabled.count(SC_SIZE), 1u);
    EXPECT_EQ(enabled[SC_SIZE], c.SizeEnabled) << std::hex << c.Style << " " << c.Show;
    EXPECT_EQ(enabled[SC_MOVE], c.MoveEnabled) << std::hex << c.Style << " " << c.Show;
    // Each window is destroyed inside the loop; TearDown skips windows that are already gone
    // because it checks IsWindow.
    DestroyWindow(h);
  }
}

TEST_F(SystemMenuTest, ByAltSpaceOnlyTheSkinnedOne) {
  TCustomForm* f = Form(300, 200);
  HWND h = f->Handle();
  TWinSkinForm* s = Skinned(h);
  // Alt+Space is sent as a key press.
  PressKey(VK_SPACE, false, true);
  ASSERT_TRUE(PumpUntil([] { return g_menu.Ended; }));
  ASSERT_NE(s->SysMenuPopup(), nullptr);
  // The platform's own system menu does not follow once the skinned one closed.
  PumpFor(400);
  // Only one menu window may appear: the platform menu must not open after the skinned one is
  // ended.
  EXPECT_EQ(g_menu.MenusSeen, 1);
}

TEST_F(SystemMenuTest, AKeyboardMenuRequestForALetterOpensNothing) {
  HWND h = Form(300, 200)->Handle();
  Skinned(h);
  // SC_KEYMENU with a letter in lParam is answered with 1 and opens no menu.
  EXPECT_EQ(SendMessageW(h, WM_SYSCOMMAND, SC_KEYMENU, 'x'), 1);
  PumpFor(200);
  EXPECT_EQ(g_menu.MenusSeen, 0);
}

// Two ShowSystemMenu calls in quick succession close the form only when both come from the icon
// button.
TEST_F(SystemMenuTest, TwoCallsInTheDoubleClickTimeCloseOnlyFromTheIconButton) {
  struct TCase {
    bool FirstFromIcon, SecondFromIcon, Closes;
  };
  for (const TCase c : {TCase{true, true, true}, TCase{false, false, false}, TCase{true, false, false},
                        TCase{false, true, false}}) {
    SCOPED_TRACE(std::string(c.FirstFromIcon ? "icon" : "caption") + ", then " + (c.SecondFromIcon ? "icon" : "caption"));
    int closed = 0;
    TWinSkinForm* s = Skinned(CountingForm(closed)->Handle());
    // A caption button under the mouse, as when right-clicking over it.
    s->SetHot(s->CaptionButtons()[kMin]);
    g_menu = TMenuWatch();
    // No pump follows, yet the count is checked as one: the call returns after WatchMenu has ended
    // the menu inside its loop.
    s->ShowSystemMenu(TPoint(100, 100), c.FirstFromIcon);
    EXPECT_EQ(g_menu.MenusSeen, 1);
    // Hot is set again before the second call, as a right-click over the button would do.
    s->SetHot(s->CaptionButtons()[kMin]);
    s->ShowSystemMenu(TPoint(100, 100), c.SecondFromIcon);
    PumpFor(100);
    // The second call never opens the menu again.
    EXPECT_EQ(g_menu.MenusSeen, 1);
    EXPECT_EQ(closed, c.Closes ? 1 : 0);
  }
}

// Real right-clicks over a hot caption button open the menu but must not count as the close double
// click.
TEST_F(SystemMenuTest, TwoQuickRightClicksOverTheMinimiseButtonDoNotClose) {
  int closed = 0;
  HWND h = CountingForm(closed)->Handle();
  TWinSkinForm* s = Skinned(h);
  TWinSysButton* min = s->CaptionButtons()[kMin];
  MoveTo(h, Middle(min).x, Middle(min).y);
  ASSERT_EQ(s->Hot(), min);
  Click(h, Middle(min).x, Middle(min).y, true);
  Click(h, Middle(min).x, Middle(min).y, true);
  // The long pump covers the double-click time and any menus the clicks open.
  PumpFor(600);
  EXPECT_GE(g_menu.MenusSeen, 1);
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(IsWindowVisible(h));
}

TEST_F(SystemMenuTest, MenuCommandsComeBackAsSystemCommands) {
  int closed = 0;
  HWND h = CountingForm(closed)->Handle();
  Skinned(h);
  // Commands from the popup arrive as WM_COMMAND carrying SC_ codes. The skinner is expected to
  // carry them out as system commands.
  SendMessageW(h, WM_COMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(PumpUntil([&] { return closed == 1; }));
  SendMessageW(h, WM_COMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(PumpUntil([&] { return IsIconic(h) != FALSE; }));
}

}  // namespace
