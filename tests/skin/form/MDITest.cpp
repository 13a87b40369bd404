// A small MDI form of the platform's own kind: the main form's client window, its
// children skinned from their creation, maximising and restoring a child, scroll bars.
#include <windows.h>

#include "skin/data/SkinManage.h"
#include "skin/data/SkinMessages.h"
#include "skin/form/WinSysButton.h"
#include "tests/harness/Gtest.h"
#include "tests/skin/form/FormSkinSupport.h"

namespace {

HWND g_client = nullptr;

// Creates the MDI client inside WM_CREATE and keeps it in g_client; every other message goes to
// DefFrameProcW, which needs that client handle, so g_client must be set before the frame gets any
// message past creation.
LRESULT CALLBACK FrameProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_CREATE) {
    CLIENTCREATESTRUCT ccs{};
    ccs.idFirstChild = 1000;
    g_client = CreateWindowExW(0, u"MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
                               0, 0, 0, 0, h, nullptr, GetModuleHandleW(nullptr), &ccs);
    return 0;
  }
  return DefFrameProcW(h, g_client, msg, w, l);
}

// Child windows of an MDI client must leave unhandled messages to DefMDIChildProcW, not
// DefWindowProcW.
LRESULT CALLBACK ChildProc(HWND h, UINT msg, WPARAM w, LPARAM l) { return DefMDIChildProcW(h, msg, w, l); }

class MDITest : public FormSkinFixture {
 protected:
  void SetUp() override {
    FormSkinFixture::SetUp();
    // The static initialiser registers both classes once per process, so later tests reuse them;
    // the child class copies the frame's fields and changes only its procedure, style and name.
    static const bool registered = [] {
      WNDCLASSW frame{};
      frame.lpfnWndProc = FrameProc;
      frame.hInstance = GetModuleHandleW(nullptr);
      frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
      frame.lpszClassName = u"QhMdiFrame";
      WNDCLASSW child = frame;
      child.lpfnWndProc = ChildProc;
      child.style = CS_DBLCLKS;
      child.lpszClassName = u"QhMdiChild";
      return RegisterClassW(&frame) != 0 && RegisterClassW(&child) != 0;
    }();
    ASSERT_TRUE(registered);
  }
  // The main form, shown and skinned.
  void MakeFrame() {
    // WM_CREATE runs inside CreateWindowExW, so g_client already holds this frame's client when
    // the call returns; a second frame overwrites it, which is why client_ is taken right away.
    frame_ = CreateWindowExW(0, u"QhMdiFrame", u"MDI", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 50, 50, 500, 400,
                             nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    windows_.push_back(frame_);
    client_ = g_client;
    ShowWindow(frame_, SW_SHOWNORMAL);
    ASSERT_TRUE(WaitSkinned(frame_));
  }
  // WM_MDICREATE sent to the client returns the new child's handle; the 200 x 150 child is placed
  // at (x, y) in the client's coordinates.
  HWND Child(int x = 10, int y = 10) {
    MDICREATESTRUCTW mcs{};
    mcs.szClass = u"QhMdiChild";
    mcs.szTitle = u"子窗口";
    mcs.hOwner = GetModuleHandleW(nullptr);
    mcs.x = x;
    mcs.y = y;
    mcs.cx = 200;
    mcs.cy = 150;
    mcs.style = WS_OVERLAPPEDWINDOW;
    return reinterpret_cast<HWND>(SendMessageW(client_, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  }
  // GetWindowRgn answers ERROR when the window has no region and COMPLEXREGION for the skin's
  // shaped outline; the scratch region is deleted either way.
  int RegionKind(HWND h) {
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    const int kind = GetWindowRgn(h, r);
    DeleteObject(r);
    return kind;
  }
  HWND frame_ = nullptr;
  HWND client_ = nullptr;
};

TEST_F(MDITest, TheMainFormAndAChildSkinnedFromItsCreation) {
  MakeFrame();
  TWinSkinForm* main = SkinnerOf(frame_);
  EXPECT_EQ(main->MDIRole(), TMDIRole::mrMainForm);
  EXPECT_EQ(TSkinManage::Instance()->MDIClientWindow(), client_);
  EXPECT_EQ(TSkinManage::Instance()->MDIMainWindow(), frame_);
  HWND child = Child();
  // Attached while it was being created, before it was ever activated.
  TWinSkinForm* s = SkinnerOf(child);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->MDIRole(), TMDIRole::mrChild);
  ASSERT_TRUE(WaitSkinned(child));
  // The skin's side borders replace the native ones: a 200-pixel-wide child has a client 200 - 2 *
  // 4 = 192 wide.
  EXPECT_EQ(ClientSize(child).cx, WindowSize(child).cx - 2 * TestSkin::Side);
  EXPECT_EQ(RegionKind(child), COMPLEXREGION);
  // x = 1 lies inside the left border, whose colour depends on whether the child is active.
  EXPECT_EQ(PixelAt(child, 1, 75), s->Active() ? TestSkin::LeftActive : TestSkin::LeftInactive);
}

TEST_F(MDITest, AChildWithALowTitleGetsAnEmptyStripBelowIt) {
  TTestSkinOptions low;
  low.TitleHeight = 12;
  UseSkin(TestSkinPackage(low));
  MakeFrame();
  HWND child = Child();
  ASSERT_TRUE(WaitSkinned(child));
  TWinSkinForm* s = SkinnerOf(child);
  // The native caption and frame keep their height; a 12-pixel title leaves the rest as a strip,
  // e.g. native 23 gives MenuHeight 11 and a non-client height of 23 + 4 = 27.
  const int native = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CXFRAME);
  ASSERT_GT(native, 12);
  EXPECT_EQ(s->MenuHeight(), native - 12);
  EXPECT_EQ(WindowSize(child).cy - ClientSize(child).cy, native + TestSkin::Bottom);
  // The strip answers as a menu bar; the title above it as caption.
  POINT p = ScreenPoint(child, 100, 12 + s->MenuHeight() / 2);
  EXPECT_EQ(SendMessageW(child, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTMENU);
  p = ScreenPoint(child, 100, 8);
  EXPECT_EQ(SendMessageW(child, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTCAPTION);
  // It is painted with the face.
  EXPECT_EQ(PixelAt(child, 100, 12 + s->MenuHeight() / 2), TestSkin::Face);
}

TEST_F(MDITest, MaximisingAChildTakesItsShapeAwayAndRestoringGivesItBack) {
  MakeFrame();
  HWND child = Child();
  ASSERT_TRUE(WaitSkinned(child));
  TWinSkinForm* s = SkinnerOf(child);
  TWinSysButton* max = s->CaptionButtons()[1];
  ASSERT_TRUE(s->ButtonVisible(1));
  ASSERT_TRUE(max->Enabled);
  // Pressing maximise sets the manager's flag and drops the region at once, before the child is
  // actually zoomed.
  s->DoButtonAction(max, 0, 0);
  EXPECT_TRUE(TSkinManage::Instance()->MDIChildMaximized());
  EXPECT_EQ(RegionKind(child), ERROR);
  ASSERT_TRUE(PumpUntil([&] { return IsZoomed(child) != FALSE; }));
  EXPECT_TRUE(SkinnerOf(frame_)->IsActiveChildMaximized());
  // Restoring must bring back both the normal show state and the shaped region.
  SendMessageW(child, WM_SYSCOMMAND, SC_RESTORE, 0);
  PumpFor(30);
  EXPECT_FALSE(IsZoomed(child));
  EXPECT_FALSE(TSkinManage::Instance()->MDIChildMaximized());
  EXPECT_EQ(s->ShowState(), TShowState::ssNormal);
  EXPECT_EQ(RegionKind(child), COMPLEXREGION);
  // The main form's skin redraws it when its client window is asked to.
  EXPECT_EQ(SendMessageW(client_, SKINMSG_MDIREDRAW, 0, 0), 0);
  // Destroying the child reports no maximised child.
  SendMessageW(client_, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
  EXPECT_FALSE(TSkinManage::Instance()->MDIChildMaximized());
}

TEST_F(MDITest, TheClientWindowShowsNoScrollBarsUnlessTheOptionsAskForThem) {
  // Each pass makes its own frame and child; the second pass turns xoMDIScrollbar on first, so
  // only then may the forced scroll bars stay.
  for (bool scrollBars : {false, true}) {
    SCOPED_TRACE(scrollBars ? "xoMDIScrollbar" : "no option");
    if (scrollBars) data_->SetOptions(data_->Options() | SetOf({xoMDIScrollbar}));
    MakeFrame();
    HWND child = Child();
    ASSERT_TRUE(WaitSkinned(child));
    // As the client does when its children reach past it.
    ShowScrollBar(client_, SB_BOTH, TRUE);
    PumpFor(30);
    const LONG_PTR style = GetWindowLongPtrW(client_, GWL_STYLE);
    EXPECT_EQ((style & (WS_HSCROLL | WS_VSCROLL)) != 0, scrollBars);
  }
}

TEST_F(MDITest, ChildrenKeepTheirOwnBorderWhenTheOptionsSaySo) {
  // With xoMDIChildBorder the child still gets an active skinner that answers SKINMSG_QUERY, but
  // its frame stays native, so it has no region.
  data_->SetOptions(data_->Options() | SetOf({xoMDIChildBorder}));
  MakeFrame();
  HWND child = Child();
  PumpFor(50);
  TWinSkinForm* s = SkinnerOf(child);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->FrameSkinned());
  EXPECT_EQ(s->State(), TFormSkinState::Active);
  EXPECT_EQ(RegionKind(child), ERROR);
  EXPECT_EQ(SendMessageW(child, SKINMSG_QUERY, 0, 0), 1);
  // No broadcast of the maximised state either.
  TSkinManage::Instance()->SetMDIChildMaximized(true);
  EXPECT_EQ(RegionKind(child), ERROR);
}

}  // namespace
