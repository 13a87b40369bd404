/*
 * Checks a page control against the native tab control it wraps. The fixture builds a form with a
 * client-aligned page control and six sheets, the first being the home page, and creates handles
 * without showing the form. Tests hide and reopen tabs with SetTabVisible, then compare
 * ActivePage, TabIndex and PageIndex with what the native control reports through
 * TCM_GETITEMCOUNT, TCM_GETITEMW and TCM_GETCURSEL. Other tests click a tab, send Ctrl+Tab or set
 * the tab height, and those that need input show the form first.
 */
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "framework/controls/Edit.h"
#include "framework/controls/PageControl.h"
#include "framework/controls/TabSheet.h"
#include "framework/core/Property.h"
#include "framework/forms/Application.h"
#include "framework/forms/CustomForm.h"
#include "tests/harness/Gtest.h"
#include "tests/harness/Gui/Gui.h"

namespace {

class PageControlTest : public testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    form = new TForm(Application);
    form->SetBounds(50, 50, 600, 400);
    pages = new TPageControl(form);
    pages->SetAlign(TAlign::alClient);
    pages->SetParent(form);
    const char16_t* captions[] = {u"  首  页  ", u"中文字典", u"中文词典", u"成语词典", u"英语词典", u"歇后语典"};
    for (const char16_t* caption : captions) {
      auto* sheet = new TTabSheet(form);
      sheet->SetCaption(caption);
      // Sheets join in this order, so PageIndex matches the position in captions: 0 is the home
      // page and 5 the last dictionary.
      sheet->SetPageControl(pages);
      sheets.push_back(sheet);
    }
    // Creates the native tab control now, so Tabs and Selected can query it in tests that never
    // show the form.
    form->HandleNeeded();
  }
  void TearDown() override { FreeObject(form); }

  // The native tab texts, in the order the control shows them.
  std::vector<std::u16string> Tabs() {
    std::vector<std::u16string> out;
    HWND h = pages->Handle();
    // Counts only the tabs the control shows, since hidden sheets have no native item; this is why
    // TabIndex can differ from PageIndex.
    int n = static_cast<int>(SendMessageW(h, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      WCHAR buffer[64] = {};
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = buffer;
      item.cchTextMax = 64;
      SendMessageW(h, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      out.emplace_back(reinterpret_cast<const char16_t*>(buffer));
    }
    return out;
  }
  int Selected() { return static_cast<int>(SendMessageW(pages->Handle(), TCM_GETCURSEL, 0, 0)); }
  void Open(int i) {
    sheets[static_cast<size_t>(i)]->SetTabVisible(true);
    pages->SetActivePage(sheets[static_cast<size_t>(i)]);
  }

  TForm* form;
  TPageControl* pages;
  std::vector<TTabSheet*> sheets;
};

// Sheet 1 is current and each hide takes the current tab, so current passes from 1 to 2, from 2 to
// 3 and so on. Hiding 5, the only dictionary tab left, leaves the home page current.
TEST_F(PageControlTest, HidingTheCurrentTabOneAfterAnotherEndsOnTheHomePage) {
  pages->SetActivePage(sheets[1]);
  for (int i = 1; i <= 5; ++i) sheets[static_cast<size_t>(i)]->SetTabVisible(false);
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  EXPECT_EQ(Tabs(), (std::vector<std::u16string>{u"  首  页  "}));
  EXPECT_EQ(Selected(), 0);
  EXPECT_TRUE(sheets[0]->Visible());
  for (int i = 1; i <= 5; ++i) EXPECT_FALSE(sheets[static_cast<size_t>(i)]->Visible());
}

// Opening 4 before 1 still lists the tabs as home, 1, 4. TabIndex counts visible tabs in page
// order, so sheet 4 is 2, while its PageIndex stays 4; a hidden sheet such as 3 has TabIndex -1.
TEST_F(PageControlTest, VisibleTabsStayInPageOrderWhateverTheOpeningOrder) {
  for (int i = 1; i <= 5; ++i) sheets[static_cast<size_t>(i)]->SetTabVisible(false);
  Open(4);
  Open(1);
  EXPECT_EQ(Tabs(), (std::vector<std::u16string>{u"  首  页  ", u"中文字典", u"英语词典"}));
  EXPECT_EQ(pages->ActivePage(), sheets[1]);
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(sheets[4]->TabIndex(), 2);
  EXPECT_EQ(sheets[4]->PageIndex(), 4);
  EXPECT_EQ(sheets[3]->TabIndex(), -1);
}

struct CloseCase {
  const char* name;
  std::vector<int> open;  // pages opened, in this order (the last is current)
  int close;              // page whose tab is hidden
  int expectCurrent;
};

TEST_F(PageControlTest, HidingTheCurrentTabPassesCurrentOn) {
  // In {1,3,5,3} the tabs are home, 1, 3, 5, with 3 at tab index 2; hiding it moves 5 into index
  // 2, so 5 becomes current. In {1,3,5} the closed 5 is last, so 3, the new last, takes over. In
  // {2,4,2}, 4 moves into 2's place.
  const CloseCase cases[] = {
      {"middle tab: the next one moves into its place", {1, 3, 5, 3}, 3, 5},
      {"last tab: the new last one", {1, 3, 5}, 5, 3},
      {"only dictionary tab: home", {2}, 2, 0},
      {"first dictionary tab of several", {2, 4, 2}, 2, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Hides every dictionary tab so each case starts from the home page alone, whatever the
    // previous case left current.
    for (int i = 1; i <= 5; ++i) sheets[static_cast<size_t>(i)]->SetTabVisible(false);
    for (int p : c.open) Open(p);
    sheets[static_cast<size_t>(c.close)]->SetTabVisible(false);
    EXPECT_EQ(pages->ActivePage(), sheets[static_cast<size_t>(c.expectCurrent)]);
    EXPECT_EQ(Selected(), sheets[static_cast<size_t>(c.expectCurrent)]->TabIndex());
  }
}

// Sheet 4 stays current while the hidden sheet 2 before it drops out. Its TabIndex falls from 2 to
// 1, and the native selection must follow.
TEST_F(PageControlTest, HidingAnotherTabKeepsTheCurrentPage) {
  Open(2);
  Open(4);
  sheets[2]->SetTabVisible(false);
  EXPECT_EQ(pages->ActivePage(), sheets[4]);
  EXPECT_EQ(Selected(), sheets[4]->TabIndex());
}

TEST_F(PageControlTest, ClickingATabSelectsItsPageAndSheetsFillTheDisplayArea) {
  form->Show();
  PumpFor(50);
  int changes = 0;
  pages->OnChange = [&](TObject*) { ++changes; };
  RECT tab{};
  SendMessageW(pages->Handle(), TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&tab));
  ClickAt(pages->Handle(), (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  ASSERT_TRUE(PumpUntil([&] { return pages->ActivePage() == sheets[2]; }));
  EXPECT_EQ(changes, 1);
  TRect display = pages->ClientRect();
  RECT r = display.ToRECT();
  // TCM_ADJUSTRECT with FALSE turns the control's client rectangle into its display area, which
  // the active sheet must fill exactly.
  SendMessageW(pages->Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(sheets[2]->BoundsRect(), TRect(r));
}

TEST_F(PageControlTest, CtrlTabTurnsThePagesFromInsideThem) {
  auto* edit = new TEdit(form);
  edit->SetParent(sheets[2]);
  auto* outside = new TEdit(form);
  outside->SetAlign(TAlign::alBottom);
  outside->SetParent(form);
  for (int i = 1; i <= 5; ++i) sheets[static_cast<size_t>(i)]->SetTabVisible(false);
  Open(2);
  Open(4);
  pages->SetActivePage(sheets[2]);
  form->Show();
  // Synthesised keys go to the active window, so the form must be active before the presses.
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == form->Handle(); }));
  edit->SetFocus();
  int changes = 0;
  pages->OnChange = [&](TObject*) { ++changes; };
  // Visible tabs: the home page, 2 and 4; from 2 on to 4, round to the home page, and back.
  struct {
    bool Shift;
    TTabSheet* Page;
  } steps[] = {{false, sheets[4]}, {false, sheets[0]}, {true, sheets[4]}};
  for (auto& s : steps) {
    PressKey(VK_TAB, true, false, s.Shift);
    EXPECT_TRUE(PumpUntil([&] { return pages->ActivePage() == s.Page; }));
    // Waits up to 500 ms for Control and Shift to read as released (high bit clear, so
    // non-negative), so the next press is not combined with keys still down.
    PumpUntil([] { return GetAsyncKeyState(VK_CONTROL) >= 0 && GetAsyncKeyState(VK_SHIFT) >= 0; }, 500);
  }
  EXPECT_EQ(changes, 3);
  // With the focus outside the control, Ctrl+Tab leaves the pages alone.
  outside->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return outside->Focused(); }));
  PressKey(VK_TAB, true);
  PumpFor(100);
  EXPECT_EQ(pages->ActivePage(), sheets[4]);
}

TEST_F(PageControlTest, TabHeightIsTheNativeItemHeight) {
  pages->SetTabHeight(29);
  RECT tab{};
  SendMessageW(pages->Handle(), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
  EXPECT_EQ(tab.bottom - tab.top, 29);
}

}  // namespace
