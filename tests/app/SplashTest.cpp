// The splash window and the about box: one design, the picture and the version label,
// closed by their timer or a click.
#include <windows.h>

#include "app/Splash.h"
#include "framework/forms/Application.h"
#include "framework/graphics/JPEGImage.h"
#include "tests/app/DictionaryFixture.h"
#include "tests/harness/Gtest.h"
#include "tests/harness/Gui/Gui.h"

namespace {

// fm is not declared in this fixture. TearDown frees it and sets it null, so each test creates its
// own form.
class SplashTest : public testing::Test {
 protected:
  void SetUp() override { EnsureApplication(); }
  void TearDown() override {
    FreeAndNil(fm);
    EndProgram();
  }
};

TEST_F(SplashTest, APictureWithTheVersionLabelCentredOnTopWithoutBorder) {
  fm = new Tfm(Application);
  fm->Show();
  fm->Update();
  HWND window = fm->Handle();
  EXPECT_TRUE(IsWindowVisible(window));
  LONG style = GetWindowLongW(window, GWL_STYLE);
  EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER), 0);
  EXPECT_NE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  RECT r;
  GetWindowRect(window, &r);
  EXPECT_EQ(r.right - r.left, 400);
  EXPECT_EQ(r.bottom - r.top, 300);
  // The window's centre must lie within one pixel of the screen's centre, allowing for halving odd
  // sizes.
  EXPECT_LE(std::abs((r.left + r.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2), 1);
  EXPECT_LE(std::abs((r.top + r.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2), 1);

  ASSERT_NE(fm->Image1->Picture()->Graphic(), nullptr);
  EXPECT_TRUE(fm->Image1->Picture()->Graphic()->Is<TJPEGImage>());
  EXPECT_EQ(fm->Image1->BoundsRect(), TRect(0, 0, 400, 300));
  EXPECT_EQ(fm->Label1->Caption(), u"版本号: 0.9 Beta");
  EXPECT_EQ(fm->Label1->BoundsRect(), TRect::Bounds(8, 212, 129, 13));
  EXPECT_TRUE(fm->Label1->Transparent());
  EXPECT_EQ(fm->Label1->Font()->Name(), u"MS Sans Serif");
  EXPECT_EQ(fm->Label1->Font()->Size(), 8);
  EXPECT_EQ(fm->Timer1->Interval(), 1000u);
  CaptureWindow(window).Save(u"Splash.png");
}

TEST_F(SplashTest, ItsTimerClosesItAboutASecondLaterAndStops) {
  // Timing starts before the form is made. With the 1000 ms interval, the window should hide after
  // 950 ms but before 2 s, which allows for timer granularity.
  DWORD start = GetTickCount();
  fm = new Tfm(Application);
  fm->Show();
  EXPECT_TRUE(fm->Timer1->Enabled());
  ASSERT_TRUE(PumpUntil([] { return !IsWindowVisible(fm->Handle()); }, 3000));
  DWORD took = GetTickCount() - start;
  EXPECT_GE(took, 950u);
  EXPECT_LT(took, 2000u);
  // After closing the form, the timer is off, so it does not tick again.
  EXPECT_FALSE(fm->Timer1->Enabled());
}

TEST_F(SplashTest, AClickOnThePictureClosesItAtOnce) {
  fm = new Tfm(Application);
  fm->Show();
  PumpFor(50);
  // The point 200,100 lies inside the 400×300 picture. The form must hide within 300 ms, well
  // before its timer would fire.
  ClickAt(fm->Handle(), 200, 100);
  EXPECT_TRUE(PumpUntil([] { return !IsWindowVisible(fm->Handle()); }, 300));
}

TEST_F(SplashTest, TheAboutBoxIsTheSameDesignCreatedHidden) {
  // Created hidden. Its timer still runs, ticks once and stops without ever showing the form.
  Application->CreateForm(fm2);
  EXPECT_EQ(fm2->Name(), u"fm2");
  EXPECT_EQ(fm2->ClassName(), u"Tfm2");
  EXPECT_FALSE(fm2->Visible());
  EXPECT_EQ(fm2->Label1->Caption(), u"版本号: 0.9 Beta");
  EXPECT_EQ(fm2->ClientWidth(), 400);
  EXPECT_EQ(fm2->ClientHeight(), 300);
  // Its timer ticks once unseen and stops.
  EXPECT_TRUE(PumpUntil([] { return !fm2->Timer1->Enabled(); }, 3000));
  EXPECT_FALSE(fm2->Visible());
  FreeAndNil(fm2);
}

}  // namespace
