#include "framework/dbctrls/DBCtrlGrid.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/controls/Panel.h"
#include "framework/core/Property.h"
#include "framework/data/DataSet.h"
#include "framework/dbctrls/DBText.h"
#include "framework/forms/Application.h"
#include "framework/forms/CustomForm.h"
#include "framework/graphics/Colors.h"
#include "tests/framework/dbctrls/DbFixture.h"
#include "tests/harness/Gtest.h"
#include "tests/harness/Gui/Gui.h"

namespace {

constexpr uint32_t kGrey = 0xC0C0C0;
constexpr uint32_t kWhite = 0xFFFFFF;

// The character grid as the window has it: 4 × 5 panels of 52 × 48, one blue 26-pixel
// character centred in each.
class DBCtrlGridTest : public testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    form = new TForm(Application);
    form->SetBounds(30, 30, 320, 320);
    query = NewQuery(form, u"select * from chars order by id");
    grid = new TDBCtrlGrid(form);
    grid->SetLeft(10);
    grid->SetTop(10);
    grid->SetColCount(4);
    grid->SetRowCount(5);
    grid->SetPanelWidth(52);
    grid->SetPanelHeight(48);
    grid->SetPanelBorder(TDBCtrlGridBorder::gbNone);
    grid->SetColor(static_cast<TColor>(kGrey));
    grid->SetSelectedColor(clWhite);
    grid->SetDataSource(NewSource(form, query));
    grid->SetParent(form);
    text = new TDBText(form);
    text->SetParent(grid);
    text->SetBounds(0, 0, 52, 48);
    text->SetAlignment(TAlignment::taCenter);
    text->SetLayout(TTextLayout::tlCenter);
    text->SetTransparent(true);
    text->Font()->SetName(u"黑体");
    text->Font()->SetHeight(-26);
    text->Font()->SetColor(clBlue);
    text->SetDataSource(grid->DataSource());
    text->SetDataField(u"name");
  }
  void TearDown() override { FreeObject(form); }
  void ShowFocused() {
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == form->Handle(); }));
    grid->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return grid->Focused(); }));
  }
  struct TPanelLook {
    uint32_t Background;  // a pixel near the corner
    int BluePixels;       // pixels of the character
    TRect Extent;         // where they are, within the panel
  };
  std::vector<TPanelLook> Look(const char16_t* artefact) {
    grid->Repaint();
    grid->Panel()->Repaint();
    TCapture capture = CaptureWindow(grid->Handle());
    capture.Save(artefact);
    POINT o = ClientOffset(grid->Handle());
    std::vector<TPanelLook> looks;
    for (int i = 0; i < grid->PanelCount(); ++i) {
      TRect r = grid->PanelRect(i);
      TPanelLook look;
      look.Background = capture.At(o.x + r.Left + 3, o.y + r.Top + 3);
      look.BluePixels = 0;
      look.Extent = TRect(r.Width(), r.Height(), 0, 0);
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
          uint32_t p = capture.At(o.x + x, o.y + y);
          if ((p & 0xFF) <= ((p >> 16) & 0xFF) + 60) continue;
          ++look.BluePixels;
          TRect& e = look.Extent;
          e = TRect(std::min(e.Left, x - r.Left), std::min(e.Top, y - r.Top), std::max(e.Right, x - r.Left + 1),
                    std::max(e.Bottom, y - r.Top + 1));
        }
      looks.push_back(look);
    }
    return looks;
  }

  TForm* form;
  TADOQuery* query;
  TDBCtrlGrid* grid;
  TDBText* text;
};

TEST_F(DBCtrlGridTest, PanelsTakeTheirSizeAndTheControlsGoOnTheCurrentPanel) {
  EXPECT_EQ(text->Parent(), grid->Panel());
  EXPECT_FALSE(grid->Panel()->Is<TCustomPanel>());  // no panel class for a skin to recolour
  EXPECT_EQ(grid->Width(), 4 * 52 + GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(grid->Height(), 5 * 48);
  grid->SetBounds(20, 20, 500, 500);  // the place moves, the size stays the panels'
  EXPECT_EQ(grid->Left(), 20);
  EXPECT_EQ(grid->Height(), 5 * 48);
  EXPECT_EQ(grid->PanelCount(), 20);
  EXPECT_EQ(grid->PanelRect(5), TRect::Bounds(52, 48, 52, 48));
  EXPECT_EQ(grid->PanelAt(TPoint(52 * 3 + 1, 48 * 4 + 47)), 19);
  EXPECT_EQ(grid->PanelAt(TPoint(52 * 4 + 1, 10)), -1);
  EXPECT_EQ(GetOrdProp(grid, u"ColCount"), 4);
  EXPECT_EQ(GetEnumProp(grid, u"PanelBorder"), u"gbNone");
  EXPECT_EQ(GetOrdProp(grid, u"SelectedColor"), clWhite);
  // No border unless asked for; with one the panels keep their size inside it.
  EXPECT_EQ(GetEnumProp(grid, u"BorderStyle"), u"bsNone");
  EXPECT_EQ(GetWindowLongPtrW(grid->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  EXPECT_TRUE(SetEnumProp(grid, u"BorderStyle", u"bsSingle"));
  EXPECT_NE(GetWindowLongPtrW(grid->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  EXPECT_EQ(grid->ClientHeight(), 5 * 48);
  EXPECT_EQ(grid->ClientWidth(), 4 * 52);
}

TEST_F(DBCtrlGridTest, CurrentPanelWhiteOthersGreyEachWithItsRecord) {
  query->Open();
  ShowFocused();
  std::vector<TPanelLook> looks = Look(u"DBCtrlGrid.png");
  ASSERT_EQ(looks.size(), 20u);
  EXPECT_EQ(looks[0].Background, kWhite);
  for (int i = 1; i < 20; ++i) EXPECT_EQ(looks[i].Background, kGrey) << "panel " << i;
  // Every panel shows a character, and not all the same one.
  for (int i = 0; i < 20; ++i) EXPECT_GT(looks[i].BluePixels, 20) << "panel " << i;
  EXPECT_LT(looks[1].Extent.Height(), looks[2].Extent.Height());  // 二 is lower than 三
  EXPECT_EQ(grid->Panel()->BoundsRect(), grid->PanelRect(0));

  // The selection moves: the colours follow, each panel keeps its character.
  PressKey(VK_RIGHT);
  ASSERT_TRUE(PumpUntil([&] { return query->RecNo() == 2; }));
  std::vector<TPanelLook> moved = Look(u"DBCtrlGrid-moved.png");
  EXPECT_EQ(moved[0].Background, kGrey);
  EXPECT_EQ(moved[1].Background, kWhite);
  EXPECT_EQ(moved[2].Background, kGrey);
  // The smoothing blends into another background: the same character within a pixel.
  for (int i : {0, 1}) {
    EXPECT_NEAR(moved[i].Extent.Left, looks[i].Extent.Left, 1) << "panel " << i;
    EXPECT_NEAR(moved[i].Extent.Right, looks[i].Extent.Right, 1) << "panel " << i;
    EXPECT_NEAR(moved[i].Extent.Top, looks[i].Extent.Top, 1) << "panel " << i;
    EXPECT_NEAR(moved[i].Extent.Bottom, looks[i].Extent.Bottom, 1) << "panel " << i;
  }

  // Without records: the panels are empty.
  query->Close();
  std::vector<TPanelLook> closed = Look(u"DBCtrlGrid-closed.png");
  for (int i = 0; i < 20; ++i) EXPECT_EQ(closed[i].BluePixels, 0) << "panel " << i;
  EXPECT_EQ(closed[0].Background, kWhite);
}

TEST_F(DBCtrlGridTest, CharactersBeyondTheBmpShowAsOneCharacterEach) {
  // 𬌗 and U+2C454 (Extension E) from HanaMinB, 𦬕 (Extension B) from the Song face, U+30000
  // (Extension G) from no face: one box.  黑体 has none of them.
  query->SQL()->Clear();
  query->SQL()->Add(u"select '\U0002C317' as name union all select '\U00026B15' union all select '\U0002C454' "
                u"union all select '\U00030000' union all select '中'");
  query->Open();
  ShowFocused();
  std::vector<TPanelLook> looks = Look(u"DBCtrlGrid-supplementary.png");
  const TPanelLook& box = looks[3];
  const TPanelLook& zhong = looks[4];
  EXPECT_GT(box.BluePixels, 20);
  // One box: narrower than a character (two boxes side by side are as wide as one).
  EXPECT_LT(box.Extent.Width(), zhong.Extent.Width() * 3 / 4);
  for (int i : {0, 1, 2}) {
    SCOPED_TRACE(i);
    const TPanelLook& look = looks[i];
    EXPECT_GT(look.BluePixels, box.BluePixels * 3 / 2) << "strokes, not a box";
    // Full width and centred as 中 is: measured as one character.
    EXPECT_GT(look.Extent.Width(), 18);
    EXPECT_LE(look.Extent.Width(), 27);
    EXPECT_NEAR(look.Extent.Left + look.Extent.Right, zhong.Extent.Left + zhong.Extent.Right, 4);
  }
}

TEST_F(DBCtrlGridTest, KeysWheelAndClicksSelectRecords) {
  query->Open();
  ShowFocused();
  const struct {
    WORD Key;
    int RecNo, PanelIndex;
  } steps[] = {
      {VK_RIGHT, 2, 1},  {VK_DOWN, 6, 5},   {VK_UP, 2, 1},   {VK_LEFT, 1, 0},
      {VK_LEFT, 1, 0},   {VK_END, 23, 18},  {VK_HOME, 1, 0}, {VK_NEXT, 21, 16},
      {VK_PRIOR, 1, 0},  {VK_UP, 1, 0},
  };
  int n = 0;
  for (auto& s : steps) {
    SCOPED_TRACE("step " + std::to_string(n++));
    PressKey(s.Key);
    PumpUntil([&] { return query->RecNo() == s.RecNo; }, 1000);
    PumpFor(30);
    EXPECT_EQ(query->RecNo(), s.RecNo);
    EXPECT_EQ(grid->PanelIndex(), s.PanelIndex);
    EXPECT_EQ(grid->Panel()->BoundsRect(), grid->PanelRect(s.PanelIndex));
  }
  // A click on the eighth panel, then one on the current panel's character.
  TRect eighth = grid->PanelRect(7);
  ClickAt(grid->Handle(), eighth.Left + 26, eighth.Top + 24);
  EXPECT_TRUE(PumpUntil([&] { return query->RecNo() == 8; }));
  grid->SetFocus();
  ClickAt(grid->Panel()->Handle(), 26, 24);
  PumpFor(50);
  EXPECT_EQ(query->RecNo(), 8);
  EXPECT_TRUE(grid->Focused());
  // One notch of the wheel is one row of panels.
  SendMessageW(grid->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  EXPECT_EQ(query->RecNo(), 12);
}

TEST_F(DBCtrlGridTest, ScrollBarCountsRowsOfPanels) {
  query->Open();
  ShowFocused();
  HWND h = grid->Handle();
  EXPECT_NE(GetWindowLongPtrW(h, GWL_STYLE) & WS_VSCROLL, 0);
  auto info = [&] { return VerticalScrollInfo(h); };
  SCROLLINFO si = info();
  EXPECT_EQ(si.nMax, 5);  // 23 records: six rows of four
  EXPECT_EQ(si.nPage, 5u);
  EXPECT_EQ(si.nPos, 0);
  SendMessageW(h, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(query->RecNo(), 5);
  EXPECT_EQ(info().nPos, 1);
  EXPECT_EQ(grid->DataLink()->Top(), 4);
  SendMessageW(h, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
  EXPECT_EQ(grid->DataLink()->Top(), 0);
  EXPECT_EQ(query->RecNo(), 1);  // the current record kept its panel
  // A short result: nothing to scroll, the bar stays, disabled.
  query->SQL()->Clear();
  query->SQL()->Add(u"select * from chars where id <= 3");
  query->Open();
  EXPECT_EQ(info().nMax, 0);
  EXPECT_NE(GetWindowLongPtrW(h, GWL_STYLE) & WS_VSCROLL, 0);
}

}  // namespace
