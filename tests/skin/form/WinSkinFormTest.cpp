// The skinned form frame: geometry, hit tests, painting, shape, activation, reskinning
// and giving back, on real windows (a framework form, a bare window, dialogs and
// message boxes).  Pixels come from captures of the window DC, frame included.
#include <windows.h>

#include "framework/controls/WindowProcHook.h"
#include "framework/forms/Application.h"
#include "framework/graphics/Colors.h"
#include "skin/data/SkinManage.h"
#include "skin/data/SkinMessages.h"
#include "skin/form/WinSysButton.h"
#include "tests/harness/Gtest.h"
#include "tests/skin/form/FormSkinSupport.h"

namespace {

using namespace TestSkin;

using WinSkinFormTest = FormSkinFixture;

LRESULT HitTest(HWND h, int x, int y) {
  // WM_NCHITTEST takes screen coordinates packed into lParam, so the window-relative point is
  // converted first.
  const POINT p = ScreenPoint(h, x, y);
  return SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
}

// The colour of a skin image's pixel, 0x00RRGGBB.
uint32_t ImagePixel(TBitmap* image, int x, int y) {
  const TPixel p = image->PixelAt(x, y);
  // Packed as 0x00RRGGBB, the same layout as the capture values and the TestSkin colours it is
  // compared with.
  return (uint32_t(p.R) << 16) | (uint32_t(p.G) << 8) | p.B;
}

// Counts matches over the half-open range [Left, Right) × [Top, Bottom).
int CountColour(const TCapture& c, const TRect& r, uint32_t colour) {
  int n = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if (c.At(x, y) == colour) ++n;
  return n;
}

TEST_F(WinSkinFormTest, SkinningKeepsTheClientSizeAndUnskinGivesTheNativeFrameBack) {
  struct TCase {
    const char* Name;
    bool Framework;
    DWORD Style;
  };
  const TCase cases[] = {
      {"framework form, single border", true, 0},
      {"bare window, sizeable", false, WS_OVERLAPPEDWINDOW},
      {"bare window, fixed", false, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    HWND h;
    if (c.Framework) {
      h = Form(300, 200)->Handle();
    } else {
      RECT r{0, 0, 300, 200};
      // AdjustWindowRectEx grows the 300 × 200 client rectangle to the native window size, so the
      // bare window starts with the same client area as the form.
      AdjustWindowRectEx(&r, c.Style, FALSE, 0);
      h = Bare(c.Style, r.right - r.left, r.bottom - r.top);
    }
    // The native size is taken before skinning and is used both for OrigExtents and as the size
    // Unskin must restore.
    const SIZE native = WindowSize(h);
    ASSERT_TRUE(WaitSkinned(h));
    EXPECT_EQ(ClientSize(h).cx, 300);
    EXPECT_EQ(ClientSize(h).cy, 200);
    // The skinned size is the client size plus the skin's frame, for example 300 + 2 × Side wide
    // and 200 + Title + Bottom high.
    EXPECT_EQ(WindowSize(h).cx, 300 + 2 * Side);
    EXPECT_EQ(WindowSize(h).cy, 200 + Title + Bottom);
    TWinSkinForm* s = SkinnerOf(h);
    // OrigExtents holds the native frame's extra width and height, which is what Unskin puts back.
    EXPECT_EQ(s->OrigExtents().cx, native.cx - 300);
    EXPECT_EQ(s->OrigExtents().cy, native.cy - 200);
    s->Unskin();
    EXPECT_FALSE(s->Subclassed());
    EXPECT_EQ(ClientSize(h).cx, 300);
    EXPECT_EQ(ClientSize(h).cy, 200);
    EXPECT_EQ(WindowSize(h).cx, native.cx);
    EXPECT_EQ(WindowSize(h).cy, native.cy);
    EXPECT_EQ(SendMessageW(h, SKINMSG_QUERY, 0, 0), 0);
  }
}

TEST_F(WinSkinFormTest, AMaximisedWindowKeepsItsSize) {
  // Shown maximised before it is skinned, so skinning must keep the window rectangle and shrink
  // only the client area.
  HWND h = Bare(WS_OVERLAPPEDWINDOW, 300, 200, SW_SHOWMAXIMIZED);
  const SIZE before = WindowSize(h);
  ASSERT_TRUE(WaitSkinned(h));
  EXPECT_EQ(SkinnerOf(h)->ShowState(), TShowState::ssMaximized);
  EXPECT_EQ(WindowSize(h).cx, before.cx);
  EXPECT_EQ(WindowSize(h).cy, before.cy);
  // Only the frame was recalculated.
  EXPECT_EQ(ClientSize(h).cx, before.cx - 2 * Side);
  EXPECT_EQ(ClientSize(h).cy, before.cy - Title - Bottom);
}

TEST_F(WinSkinFormTest, HitTests) {
  HWND sizeable = Bare(WS_OVERLAPPEDWINDOW, 320, 240);
  HWND fixed = Form(300, 200)->Handle();
  ASSERT_TRUE(WaitSkinned(sizeable));
  ASSERT_TRUE(WaitSkinned(fixed));
  const SIZE s = WindowSize(sizeable), f = WindowSize(fixed);
  struct TCase {
    const char* Where;
    HWND Window;
    int X, Y;
    LRESULT Expected;
  };
  const TCase cases[] = {
      // The top four rows keep the platform's answer: its sizing border.
      {"top row, sizeable", sizeable, s.cx / 2, 0, HTTOP},
      {"fourth row, sizeable", sizeable, s.cx / 2, 3, HTTOP},
      {"top-left corner, sizeable", sizeable, 1, 1, HTTOPLEFT},
      {"title bar below them", sizeable, s.cx / 2, 4, HTCAPTION},
      {"title bar, last row", sizeable, s.cx / 2, Title - 1, HTCAPTION},
      {"caption text", sizeable, Side + TextShift + 4, Title / 2, HTCAPTION},
      {"close button", sizeable, s.cx - CloseX + ButtonWidth / 2, ButtonY + ButtonHeight / 2, HTCAPTION},
      {"client area", sizeable, s.cx / 2, Title + 20, HTCLIENT},
      {"left border, sizeable (platform's frame)", sizeable, 1, s.cy / 2, HTLEFT},
      {"bottom border, sizeable", sizeable, s.cx / 2, s.cy - 1, HTBOTTOM},
      {"outer line, single border", fixed, f.cx / 2, 0, HTBORDER},
      {"title bar, single border", fixed, f.cx / 2, 10, HTCAPTION},
      // The platform's dialog frame of a caption window is 3 pixels wide; the rest of
      // the skin's 4-pixel borders is caption.
      {"left border, platform's frame", fixed, 2, f.cy / 2, HTBORDER},
      {"left border, beyond it", fixed, 3, f.cy / 2, HTCAPTION},
      {"bottom border, platform's frame", fixed, f.cx / 2, f.cy - 3, HTBORDER},
      {"bottom border, beyond it", fixed, f.cx / 2, f.cy - 4, HTCAPTION},
      {"client area, single border", fixed, f.cx / 2, f.cy / 2, HTCLIENT},
  };
  for (const TCase& c : cases) EXPECT_EQ(HitTest(c.Window, c.X, c.Y), c.Expected) << c.Where;
}

TEST_F(WinSkinFormTest, EachBorderAndTheTitleBarInActiveAndInactiveFrames) {
  TCustomForm* form = Form(300, 200);
  HWND h = form->Handle();
  ASSERT_TRUE(WaitSkinned(h));
  // Brought to the foreground and pumped, so the first capture shows the active frame.
  SetForegroundWindow(h);
  PumpFor(30);
  const SIZE s = WindowSize(h);
  struct TPart {
    const char* Name;
    int X, Y;
    uint32_t Active, Inactive;
  };
  // Each row samples one pixel. Caption buttons use frame 0 when active and frame 3 when inactive.
  const TPart parts[] = {
      {"left border", 1, s.cy / 2, LeftActive, LeftInactive},
      {"left border beside the title", 2, 10, LeftActive, LeftInactive},
      {"right border", s.cx - 2, s.cy / 2, RightActive, RightInactive},
      {"bottom border", s.cx / 2, s.cy - 2, BottomActive, BottomInactive},
      {"title bar before the caption", Side + 10, 2, TopActive, TopInactive},
      {"title bar between caption and buttons", s.cx - MinX - 10, Title - 3, TopActive, TopInactive},
      {"close button", s.cx - CloseX + 5, ButtonY + 5, CloseFrames[0], CloseFrames[3]},
      {"minimise button", s.cx - MinX + 5, ButtonY + 5, MinFrames[0], MinFrames[3]},
      // No maximise box on this window: its button is drawn inert in both states.
      {"maximise button", s.cx - MaxX + 5, ButtonY + 5, MaxFrames[3], MaxFrames[3]},
  };
  TCapture active = CaptureWindow(h);
  active.Save(u"skinned-active.png");
  TWinSkinForm* skinner = SkinnerOf(h);
  ASSERT_TRUE(skinner->Active());
  // More than 10 pixels of the active text colour inside TextRect show that the caption was drawn.
  EXPECT_GT(CountColour(active, skinner->TextRect(), TitleTextActive), 10);
  Deactivate();
  ASSERT_FALSE(skinner->Active());
  TCapture inactive = CaptureWindow(h);
  inactive.Save(u"skinned-inactive.png");
  for (const TPart& p : parts) {
    EXPECT_EQ(active.At(p.X, p.Y), p.Active) << p.Name << " (active)";
    EXPECT_EQ(inactive.At(p.X, p.Y), p.Inactive) << p.Name << " (inactive)";
  }
  EXPECT_GT(CountColour(inactive, skinner->TextRect(), TitleTextInactive), 10);
  // The inactive frame must contain no pixel of the active text colour, so the caption really was
  // redrawn.
  EXPECT_EQ(CountColour(inactive, skinner->TextRect(), TitleTextActive), 0);
}

TEST_F(WinSkinFormTest, ALongCaptionEndsInAnEllipsisBeforeTheRightClip) {
  std::u16string caption;
  // 60 copies of a 6-character string give 360 characters, far wider than a 300-pixel title.
  for (int i = 0; i < 60; ++i) caption += u"青禾中文词典";
  HWND h = Form(300, 200, caption)->Handle();
  ASSERT_TRUE(WaitSkinned(h));
  PumpFor(20);
  TWinSkinForm* s = SkinnerOf(h);
  const SIZE size = WindowSize(h);
  // Not a popup window: the text ends TextRightClip before the title's right end.
  EXPECT_EQ(s->TextRect().Right, size.cx - Side - TextRightClip);
  EXPECT_EQ(s->TextRect().Left, Side + TextShift);
  TCapture c = CaptureWindow(h);
  const TRect text = s->TextRect();
  // The title bar after the clip shows no text, and the last characters drawn are the
  // ellipsis: a few text-coloured pixels on the text's middle rows only.
  EXPECT_EQ(CountColour(c, TRect(text.Right, 0, size.cx - MinX, Title), TitleTextActive), 0);
  // The last 12 pixels of the text rectangle: an ellipsis leaves only a few text pixels there
  // (between 1 and 29), fewer than full glyphs would.
  const TRect tail(text.Right - 12, text.Top, text.Right, text.Bottom);
  const int dots = CountColour(c, tail, TitleTextActive);
  EXPECT_GT(dots, 0);
  EXPECT_LT(dots, 30);
  // A short caption is not clipped.
  SetWindowTextW(h, u"短");
  PumpFor(20);
  // A short caption's rectangle ends before the clip.
  EXPECT_LT(s->TextRect().Right, size.cx - Side - TextRightClip);
}

TEST_F(WinSkinFormTest, PopupWindowsClipTheCaptionBeforeTheCaptionButtons) {
  struct TCase {
    DWORD Boxes;
    int RightButtons;  // the largest XCoord of the visible buttons at the right
  };
  // Close always; maximise and minimise with a box (the minimise button needs one of them).
  for (const TCase c : {TCase{0, CloseX}, TCase{WS_MAXIMIZEBOX, MinX}}) {
    HWND h = Bare(WS_POPUP | WS_CAPTION | WS_SYSMENU | c.Boxes, 300, 150);
    // 200 W characters are far wider than the 300-pixel window, so the text always reaches the
    // clip.
    SetWindowTextW(h, reinterpret_cast<LPCWSTR>(std::u16string(200, u'W').c_str()));
    ASSERT_TRUE(WaitSkinned(h));
    PumpFor(20);
    TWinSkinForm* s = SkinnerOf(h);
    EXPECT_EQ(s->RightButtonsWidth(), c.RightButtons);
    // The text stops 5 pixels before the right buttons, for example at width − Side − CloseX − 5.
    EXPECT_EQ(s->TextRect().Right, WindowSize(h).cx - Side - c.RightButtons - 5);
  }
}

TEST_F(WinSkinFormTest, TheWindowIsCutToTheMagentaOfItsBorders) {
  HWND h = Form(300, 200)->Handle();
  ASSERT_TRUE(WaitSkinned(h));
  const SIZE s = WindowSize(h);
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  // The magenta corners make the region complex rather than a rectangle.
  ASSERT_EQ(GetWindowRgn(h, r), COMPLEXREGION);
  struct TPoint2 {
    int X, Y;
    bool Inside;
  };
  // Top corners lose three pixels each: (0,0), (1,0) and (0,1) on the left, and the mirrored three
  // on the right. The bottom corners stay inside.
  const TPoint2 points[] = {{0, 0, false},         {1, 0, false},         {0, 1, false},
                            {2, 0, true},          {1, 1, true},          {s.cx - 1, 0, false},
                            {s.cx - 2, 0, false},  {s.cx - 1, 1, false},  {s.cx - 3, 0, true},
                            {0, s.cy - 1, true},   {s.cx - 1, s.cy - 1, true}, {s.cx / 2, s.cy / 2, true}};
  for (const TPoint2& p : points) EXPECT_EQ(PtInRegion(r, p.X, p.Y) != FALSE, p.Inside) << p.X << "," << p.Y;
  RECT box;
  GetRgnBox(r, &box);
  // The region still reaches the window's full width and height.
  EXPECT_EQ(box.right, s.cx);
  EXPECT_EQ(box.bottom, s.cy);
  // GetWindowRgn copies the region into r, so the test deletes its copy while the window keeps its
  // own.
  DeleteObject(r);
  // The same size again does not build a new region.
  TWinSkinForm* skinner = SkinnerOf(h);
  const HRGN given = skinner->Region();
  // With an unchanged size, UpdateRegion keeps the existing region handle.
  skinner->UpdateRegion();
  EXPECT_EQ(skinner->Region(), given);
}

TEST_F(WinSkinFormTest, ASkinWithoutTransparentBordersGivesTheWholeRectangle) {
  TTestSkinOptions opaque;
  // Without transparent corners the window gets one simple region covering the whole rectangle.
  opaque.TransparentCorners = false;
  UseSkin(TestSkinPackage(opaque));
  HWND h = Form(300, 200)->Handle();
  ASSERT_TRUE(WaitSkinned(h));
  const SIZE s = WindowSize(h);
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetWindowRgn(h, r), SIMPLEREGION);
  HRGN whole = CreateRectRgn(0, 0, s.cx, s.cy);
  EXPECT_TRUE(EqualRgn(r, whole));
  DeleteObject(r);
  DeleteObject(whole);
}

TEST_F(WinSkinFormTest, ARegionTheWindowRefusesIsDeletedAndOneItTakesIsItsOwn) {
  HWND h = Bare(WS_OVERLAPPEDWINDOW, 100, 100);
  HRGN taken = CreateRectRgn(0, 0, 50, 50);
  // A region the window accepts belongs to the window from then on; the test reads it back through
  // a copy.
  EXPECT_TRUE(GiveRegionToWindow(h, taken));
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(h, copy), SIMPLEREGION);
  RECT box;
  GetRgnBox(copy, &box);
  EXPECT_EQ(box.right, 50);
  DeleteObject(copy);
  HRGN refused = CreateRectRgn(0, 0, 10, 10);
  HWND gone = Bare(WS_OVERLAPPED, 50, 50);
  DestroyWindow(gone);
  // A destroyed window refuses the region, and GiveRegionToWindow deletes it: GetObjectType
  // returns 0 for a handle that no longer exists.
  EXPECT_FALSE(GiveRegionToWindow(gone, refused));
  EXPECT_EQ(GetObjectType(refused), 0u);
}

TEST_F(WinSkinFormTest, UnskinTakesTheShapeAwayAndPutsTheSystemMenuStyleBack) {
  HWND h = Form(300, 200)->Handle();
  ASSERT_TRUE(WaitSkinned(h));
  // Forces a skinned frame paint, which strips WS_SYSMENU, before the style is checked.
  RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  // Before every skinned frame paint the platform loses its caption buttons.
  EXPECT_EQ(GetWindowLongPtrW(h, GWL_STYLE) & WS_SYSMENU, 0);
  SkinnerOf(h)->Unskin();
  EXPECT_NE(GetWindowLongPtrW(h, GWL_STYLE) & WS_SYSMENU, 0);
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  // ERROR from GetWindowRgn means the window has no region left after Unskin.
  EXPECT_EQ(GetWindowRgn(h, r), ERROR);
  DeleteObject(r);
}

TEST_F(WinSkinFormTest, AWindowWithoutCaptionKeepsItsFrameAndShape) {
  EnsureApplication();
  auto* about = new TForm(Application);
  forms_.push_back(about);
  // A form without a border has no caption, so it is skinned as bkNoCaption with zero frame widths
  // but still answers the query with 1.
  about->SetBorderStyle(TFormBorderStyle::bsNone);
  about->SetClientSize(200, 150);
  about->Show();
  HWND h = about->Handle();
  ASSERT_TRUE(WaitSkinned(h));
  TWinSkinForm* s = SkinnerOf(h);
  EXPECT_EQ(s->BorderKind(), TBorderKind::bkNoCaption);
  EXPECT_EQ(s->FrameLeft() + s->FrameTop() + s->FrameRight() + s->FrameBottom(), 0);
  EXPECT_EQ(SendMessageW(h, SKINMSG_QUERY, 0, 0), 1);
  EXPECT_EQ(WindowSize(h).cx, 200);
  EXPECT_EQ(WindowSize(h).cy, 150);
  // Nothing of the skin is painted: the frame paint leaves the window's pixels alone.
  const uint32_t corner = PixelAt(h, 0, 0);
  s->PaintFrame(nullptr);
  EXPECT_EQ(PixelAt(h, 0, 0), corner);
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  const int kind = GetWindowRgn(h, r);
  // A region is optional here; if one is set, it must be the plain 200 × 150 rectangle.
  if (kind != ERROR) {
    RECT box;
    GetRgnBox(r, &box);
    EXPECT_EQ(kind, SIMPLEREGION);
    EXPECT_EQ(box.right, 200);
    EXPECT_EQ(box.bottom, 150);
  }
  DeleteObject(r);
}

TEST_F(WinSkinFormTest, BeforeActivationTheFrameIsNotPainted) {
  // Attached by hand, without pumping: SKINMSG_FORMINIT is still in the queue.
  HWND h = CreateWindowExW(0, BareWindowClass(), u"", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  windows_.push_back(h);
  // Shown with SWP_NOACTIVATE, so no activation runs before the manual attach.
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  ASSERT_TRUE(TSkinManage::Instance()->AttachWindow(h));
  TWinSkinForm* s = SkinnerOf(h);
  // The skinner stays Attached rather than Active until the queued SKINMSG_FORMINIT is handled.
  ASSERT_EQ(s->State(), TFormSkinState::Attached);
  // Before activation, WM_NCPAINT returns 0 and paints no skin border.
  EXPECT_EQ(SendMessageW(h, WM_NCPAINT, 1, 0), 0);
  EXPECT_NE(PixelAt(h, 1, 100), LeftActive);
  // Inactivation is refused meanwhile.
  EXPECT_EQ(SendMessageW(h, WM_NCACTIVATE, FALSE, 0), 0);
  ASSERT_TRUE(WaitSkinned(h));
  // After pumping, the border colour follows whichever activation state the skinner ended in.
  EXPECT_EQ(PixelAt(h, 1, 100), SkinnerOf(h)->Active() ? LeftActive : LeftInactive);
}

TEST_F(WinSkinFormTest, ActivationReportsSkinningOnceAndQueriesAreAnswered) {
  std::vector<HWND> reported;
  std::u16string className;
  data_->OnAfterSkinForm = [&](TObject*, HWND h, const std::u16string& name) {
    reported.push_back(h);
    className = name;
  };
  TCustomForm* f = Form();
  HWND h = f->Handle();
  ASSERT_TRUE(WaitSkinned(h));
  // OnAfterSkinForm fires exactly once, with the form's handle and its class name.
  EXPECT_EQ(reported, std::vector<HWND>{h});
  EXPECT_EQ(className, u"TForm");
  EXPECT_EQ(SendMessageW(h, SKINMSG_QUERY, 0, 0), 1);
  // SKINMSG_FRAMEQUERY echoes kSkinMagic back when given it in lParam, and answers 1 for any other
  // value.
  EXPECT_EQ(f->Perform(SKINMSG_FRAMEQUERY, 0, kSkinMagic), kSkinMagic);
  EXPECT_EQ(f->Perform(SKINMSG_FRAMEQUERY, 0, 5), 1);
  // A frame painted into a DC of the caller's.
  const SIZE s = WindowSize(h);
  TOwned<TBitmap> b(new TBitmap(s.cx, s.cy));
  // SKINMSG_PAINTFRAME paints the frame into the DC passed in wParam and returns kSkinMagic when
  // lParam carries it. A null DC with another lParam returns 0.
  EXPECT_EQ(f->Perform(SKINMSG_PAINTFRAME, reinterpret_cast<WPARAM>(b->Canvas()->Handle()), kSkinMagic), kSkinMagic);
  EXPECT_EQ(ImagePixel(b.get(), 1, s.cy / 2), LeftActive);
  EXPECT_EQ(ImagePixel(b.get(), s.cx / 2, s.cy - 1), BottomActive);
  EXPECT_EQ(f->Perform(SKINMSG_PAINTFRAME, 0, 1), 0);
  // The form itself wears the skin's face.
  EXPECT_EQ(ColorToRGB(f->Color()), RGB(211, 211, 211));
}

// Looks at a message box from inside its modal loop, then closes it.
struct TBoxWatch {
  // Global, because the timer callback has no pointer through which to reach test state.
  TCapture Captured;
  bool Skinned = false;
  bool Done = false;
  int Ticks = 0;
} g_box;

BOOL CALLBACK FindBox(HWND w, LPARAM out) {
  // Keeps the last visible "#32770" (dialog class) window of the thread and returns TRUE to
  // continue the enumeration.
  if (WindowClass(w) == u"#32770" && IsWindowVisible(w)) *reinterpret_cast<HWND*>(out) = w;
  return TRUE;
}

// The thread timer fires inside MessageBoxW's modal loop, so the box can be examined while it is
// open.
void CALLBACK WatchBox(HWND, UINT, UINT_PTR id, DWORD) {
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
  if (box == nullptr || g_box.Done) return;
  TWinSkinForm* s = SkinnerOf(box);
  // Waits up to 20 ticks (about 600 ms at 30 ms each) for the skinner to become Active, then
  // captures anyway so the box is always closed.
  if ((s == nullptr || s->State() != TFormSkinState::Active) && ++g_box.Ticks < 20) return;
  g_box.Skinned = s != nullptr && s->State() == TFormSkinState::Active;
  g_box.Captured = CaptureWindow(box);
  g_box.Done = true;
  KillTimer(nullptr, id);
  // Posting IDOK closes the box and ends MessageBoxW.
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}

TEST_F(WinSkinFormTest, TheMessageBoxOfThePlatformIsSkinned) {
  g_box = TBoxWatch();
  // With a null window, the system picks the timer id and passes it to WatchBox for KillTimer.
  SetTimer(nullptr, 0, 30, WatchBox);
  // The box is a window of the platform's module, not of ours.
  MessageBoxW(nullptr, u"没有打开的文件！", u"提示", MB_OK);
  ASSERT_TRUE(g_box.Done);
  EXPECT_TRUE(g_box.Skinned);
  const TCapture& c = g_box.Captured;
  ASSERT_GT(c.Width, 0);
  c.Save(u"messagebox-test-skin.png");
  EXPECT_EQ(c.At(1, c.Height / 2), LeftActive);
  EXPECT_EQ(c.At(c.Width / 2, c.Height - 2), BottomActive);
  EXPECT_EQ(c.At(Side + 10, 2), TopActive);
  EXPECT_EQ(c.At(c.Width - CloseX + 5, ButtonY + 5), CloseFrames[0]);
}

TEST_F(WinSkinFormTest, ADialogThatAsksForTheForegroundIsNotSkinned) {
  HWND plain = Dialog(u"plain", 80, 40, 1);
  HWND foreground = Dialog(u"foreground", 80, 40, 1, DS_SETFOREGROUND);
  ASSERT_TRUE(WaitSkinned(plain));
  // Even when activated, the DS_SETFOREGROUND dialog gets no skinner, while the plain dialog is
  // skinned.
  SetActiveWindow(foreground);
  PumpFor(50);
  EXPECT_EQ(SkinnerOf(foreground), nullptr);
  EXPECT_EQ(SendMessageW(foreground, SKINMSG_QUERY, 0, 0), 0);
}

TEST_F(WinSkinFormTest, ADialogWidenedForItsCaptionMovesItsControlsAndKeepsTheirOrder) {
  std::u16string caption;
  // 24 wide characters, so the caption needs more width than the dialog has.
  for (int i = 0; i < 12; ++i) caption += u"标题";
  HWND d = Dialog(caption, 80, 40, 3);
  // Collects the children in Z order, with rectangles in dialog coordinates.
  const auto children = [d] {
    std::vector<std::pair<HWND, RECT>> list;
    for (HWND c = GetWindow(d, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
      RECT r;
      GetWindowRect(c, &r);
      MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
      list.emplace_back(c, r);
    }
    return list;
  };
  const auto before = children();
  ASSERT_EQ(before.size(), 3u);
  RECT client;
  GetClientRect(d, &client);
  ASSERT_TRUE(WaitSkinned(d));
  TWinSkinForm* s = SkinnerOf(d);
  EXPECT_TRUE(s->IsDialog());
  EXPECT_EQ(s->BorderKind(), TBorderKind::bkDialogFrame);
  const int width = WindowSize(d).cx;
  // The width the skinned dialog would have without widening: client width plus both borders.
  const int skinnedWidth = client.right + 2 * Side;
  ASSERT_GT(width, skinnedWidth);
  // Controls move right by half the added width, for example (400 − 300) / 2 = 50.
  const int shift = (width - skinnedWidth) / 2;
  const auto after = children();
  ASSERT_EQ(after.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    // Same windows in the same order: the Z order is the Tab order.
    EXPECT_EQ(after[i].first, before[i].first);
    EXPECT_EQ(after[i].second.left, before[i].second.left + shift);
    EXPECT_EQ(after[i].second.top, before[i].second.top);
    EXPECT_EQ(after[i].second.right - after[i].second.left, before[i].second.right - before[i].second.left);
  }
  // The dialog frame hides the icon and moves the caption 16 pixels left.
  EXPECT_EQ(s->TextRect().Left, Side + TextShift - 16);
}

TEST_F(WinSkinFormTest, TheDarkSkinSwitchedAtRunTimeRepaintsTheFrame) {
  UseSkin(DrawnSkinPackage("default"));
  TCustomForm* f = Form(500, 300, u"青禾中文词典");
  HWND h = f->Handle();
  ASSERT_TRUE(WaitSkinned(h));
  PumpFor(50);
  // The middle of the title bar, below the caption's row: the top border's middle.
  const auto titleColour = [this] {
    TBitmap* top = data_->BorderTop->Image.get();
    // The image stacks its frames vertically: height / Frames() is one frame's height, and the
    // sample is 3 rows above that frame's bottom.
    return ImagePixel(top, top->Width() / 2, top->Height() / data_->BorderTop->Frames() - 3);
  };
  const SIZE size = WindowSize(h);
  const uint32_t light = titleColour();
  const TColor lightFace = data_->Colours[scButtonFace];
  // The window pixel at FrameTop() − 3 must match the skin image's title colour.
  EXPECT_EQ(PixelAt(h, size.cx / 2, SkinnerOf(h)->FrameTop() - 3), light);
  // QH_BIN_DIR joins with the literal to form the path of the dark skin file.
  data_->SetSkinFile(reinterpret_cast<const char16_t*>(u"" QH_BIN_DIR "/skins/dark.skn"));
  const uint32_t dark = titleColour();
  ASSERT_NE(dark, light);
  ASSERT_NE(data_->Colours[scButtonFace], lightFace);
  // The repaint happens during message handling, so the test pumps until the new colour appears.
  EXPECT_TRUE(PumpUntil([&] { return PixelAt(h, size.cx / 2, SkinnerOf(h)->FrameTop() - 3) == dark; }));
  // The form's colour follows the new skin's button face.
  EXPECT_EQ(f->Color(), data_->Colours[scButtonFace]);
  EXPECT_EQ(ClientSize(h).cx, 500);
  EXPECT_EQ(ClientSize(h).cy, 300);
  // The caption buttons were rebuilt from the new skin's objects.
  for (TWinSysButton* b : SkinnerOf(h)->CaptionButtons()) EXPECT_NE(b->SkinButton.Get(), nullptr);
}

TEST_F(WinSkinFormTest, SetTextRedrawsTheCaption) {
  HWND h = Form(300, 200, u"一")->Handle();
  ASSERT_TRUE(WaitSkinned(h));
  const TRect first = SkinnerOf(h)->TextRect();
  SetWindowTextW(h, u"一二三四五六");
  PumpFor(30);
  EXPECT_GT(SkinnerOf(h)->TextRect().Right, first.Right);
  // The platform's own caption never shows: the title row stays the skin's.
  EXPECT_EQ(PixelAt(h, Side + 10, 2), TopActive);
  HWND bare = Bare(WS_OVERLAPPEDWINDOW, 300, 200);
  ASSERT_TRUE(WaitSkinned(bare));
  SetWindowTextW(bare, u"新的标题");
  // Checked without pumping: setting the text must not leave the platform's caption drawn over the
  // skin's title row or close button.
  EXPECT_EQ(PixelAt(bare, Side + 10, 2), TopActive);
  EXPECT_EQ(PixelAt(bare, WindowSize(bare).cx - CloseX + 5, ButtonY + 5), CloseFrames[0]);
}

int g_nativeSeen = 0;
WNDPROC g_previous = nullptr;
LRESULT CALLBACK CountingProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  // Counts WM_USER + 5 and chains to the procedure saved in g_previous.
  if (msg == WM_USER + 5) ++g_nativeSeen;
  return CallWindowProcW(g_previous, w, msg, wp, lp);
}

TEST_F(WinSkinFormTest, AnotherHandlerInFrontOfTheFormKeepsWorkingAfterUnskin) {
  TCustomForm* f = Form();
  HWND h = f->Handle();
  ASSERT_TRUE(WaitSkinned(h));
  // Another subclass of each kind after ours: the window procedure and WindowProc.
  g_nativeSeen = 0;
  // Installed after skinning, so this procedure sits in front of the skinner's subclass.
  g_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
  // Static, because the local struct THook can use the function's static locals but cannot capture
  // ordinary ones.
  static int handlerSeen;
  handlerSeen = 0;
  struct THook : TObject {
    void Handle(TMessage& m) {
      if (m.Msg == WM_USER + 5) ++handlerSeen;
      hook->CallPrevious(m);
    }
    TWindowProcHook* hook = nullptr;
  };
  THook* target = new THook;
  auto hook = std::make_unique<TWindowProcHook>(f, TWndMethod::Of<&THook::Handle>(target));
  target->hook = hook.get();
  // With another procedure in front, Unskin cannot unhook its subclass, so the subclass turns into
  // a pass-through and the count rises by one.
  const int passThroughs = TWindowSubclass::PassThroughCount();
  SkinnerOf(h)->Unskin();
  EXPECT_EQ(TWindowSubclass::PassThroughCount(), passThroughs + 1);
  SendMessageW(h, WM_USER + 5, 0, 0);
  // Both the native procedure and the WindowProc hook still see the message exactly once after
  // Unskin.
  EXPECT_EQ(g_nativeSeen, 1);
  EXPECT_EQ(handlerSeen, 1);
  // Skinning is gone from the chain: the frame query goes unanswered.
  EXPECT_EQ(f->Perform(SKINMSG_FRAMEQUERY, 0, kSkinMagic), 0);
  EXPECT_EQ(SendMessageW(h, SKINMSG_QUERY, 0, 0), 0);
  hook.reset();
  target->Free();
  // The other subclass goes too: ours, passing on meanwhile, steps out after it.
  SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous));
  SendMessageW(h, WM_USER + 5, 0, 0);
  EXPECT_EQ(g_nativeSeen, 1);
  EXPECT_EQ(TWindowSubclass::PassThroughCount(), passThroughs);
}

}  // namespace
