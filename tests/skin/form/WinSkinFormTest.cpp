// The skinned form frame: geometry, painting, shape, reskinning and giving back, on real
// windows (a framework form, a bare window, dialogs and message boxes).
#include <windows.h>

#include "framework/forms/Application.h"
#include "skin/data/SkinManage.h"
#include "skin/data/SkinMessages.h"
#include "skin/form/WinSysButton.h"
#include "tests/harness/Gtest.h"
#include "tests/skin/form/FormSkinSupport.h"

namespace {

class WinSkinFormTest : public testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    data_ = LoadedSkinData(TestSkinPackage());
  }
  void TearDown() override {
    for (TCustomForm* f : forms_) f->Free();
    for (HWND h : windows_) DestroyWindow(h);
    TSkinManage::Destroy();
    FreeObject(data_);
    PumpFor(10);
  }
  TCustomForm* Form(int w = 300, int h = 200, const std::u16string& caption = u"窗口") {
    TCustomForm* f = ShowTestForm(w, h, caption);
    forms_.push_back(f);
    return f;
  }
  HWND Bare(DWORD style, int w, int h) {
    HWND b = ShowBareWindow(style, w, h);
    windows_.push_back(b);
    return b;
  }
  TSkinData* data_ = nullptr;
  std::vector<TCustomForm*> forms_;
  std::vector<HWND> windows_;
};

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

TEST_F(WinSkinFormTest, SkinningKeepsTheClientSizeAndUnskinGivesTheNativeFrameBack) {
  TCustomForm* f = Form(300, 200);
  HWND h = f->Handle();
  ASSERT_TRUE(WaitSkinned(h));
  EXPECT_EQ(ClientSize(h).cx, 300);
  EXPECT_EQ(ClientSize(h).cy, 200);
  EXPECT_EQ(WindowSize(h).cx, 300 + 2 * TestSkin::Side);
  EXPECT_EQ(WindowSize(h).cy, 200 + TestSkin::Title + TestSkin::Bottom);
  RECT native{0, 0, 300, 200};
  AdjustWindowRectEx(&native, WS_CAPTION | WS_BORDER | WS_SYSMENU | WS_MINIMIZEBOX, FALSE, 0);
  data_->SetActive(false);
  ASSERT_TRUE(PumpUntil([h] { return SkinnerOf(h) == nullptr; }));
  EXPECT_EQ(ClientSize(h).cx, 300);
  EXPECT_EQ(ClientSize(h).cy, 200);
  EXPECT_EQ(WindowSize(h).cx, native.right - native.left);
  EXPECT_EQ(WindowSize(h).cy, native.bottom - native.top);
}

}  // namespace
