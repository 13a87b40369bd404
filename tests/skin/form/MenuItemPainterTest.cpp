// The painter of the skinned system menu's items: measuring, the item image per state,
// separators from the bottom rows of their frame, glyphs, texts and their colours, the
// background of the popup window the item is drawn into, and the plain look without a
// MenuItem image.
#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "framework/graphics/Colors.h"
#include "framework/graphics/ImageList.h"
#include "skin/data/SkinManage.h"
#include "skin/form/MenuItemPainter.h"
#include "tests/harness/Gtest.h"
#include "tests/skin/form/FormSkinSupport.h"

namespace {

// The MenuItem image: five frames of 20 x 20 (normal, separator, selected and disabled,
// selected, selected and focused).  The separator frame is magenta with one line, four
// rows above its bottom.
constexpr uint32_t kNormal = 0xE0E0F0, kSelected = 0x4060C0, kSeparatorLine = 0x208020;
// Text colours far apart in direction, so smoothed glyphs still tell them apart.
constexpr uint32_t kMenu = 0xFAFAF9, kMenuText = 0x0000C0, kHilightText = 0xFFFF00, kShadow = 0xC00000;
constexpr uint32_t kHilight = 0x30A030;
constexpr int kItemLeft = 4;

std::vector<uint8_t> SkinWithMenuItem(bool withMenuItem) {
  TTestSkinOptions o;
  o.ExtraColours = "Menu=250 250 249\r\nMenuText=0 0 192\r\nHilightText=255 255 0\r\nButtonShadow=192 0 0\r\n"
                   "Hilight=48 160 48\r\n";
  if (withMenuItem) {
    o.ExtraDefinition = "[MenuItem]\r\nImage=menuitem.bmp\r\nLeftWidth=4\r\nTopHeight=2\r\nRightWidth=4\r\n"
                         "BottomHeight=2\r\nTrans=1\r\nTile=0\r\n";
    o.ExtraMembers.push_back(
        {"menuitem.bmp", ColourStrip(20, 20, false, {kNormal, kSeparatorLine, 0x808080, kSelected, kSelected},
                                     [](int frame, int, int y) { return frame == 1 && y != 16; })});
  }
  return TestSkinPackage(o);
}

class MenuItemPainterTest : public FormSkinFixture {
 protected:
  void SetUp() override {
    FormSkinFixture::SetUp();
    UseSkin(SkinWithMenuItem(true));
    bitmap_.reset(new TBitmap(120, 22));
  }
  TCanvas& Canvas() { return *bitmap_->Canvas(); }
  uint32_t At(int x, int y) {
    const TPixel p = bitmap_->PixelAt(x, y);
    return (uint32_t(p.R) << 16) | (uint32_t(p.G) << 8) | p.B;
  }
  int Count(const TRect& r, uint32_t colour) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += At(x, y) == colour ? 1 : 0;
    return n;
  }
  // Whether text of that colour was drawn on the face in r: smoothed glyphs blend the
  // two, so the pixel farthest from the face must lie well on the way to the colour.
  bool HasText(const TRect& r, uint32_t face, uint32_t colour) {
    const auto channel = [](uint32_t c, int shift) { return static_cast<double>((c >> shift) & 0xFF); };
    double best = 0, t = 0, residual = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        double d2 = 0, dot = 0, len2 = 0;
        double diff[3], dir[3];
        for (int i = 0; i < 3; ++i) {
          diff[i] = channel(At(x, y), 8 * i) - channel(face, 8 * i);
          dir[i] = channel(colour, 8 * i) - channel(face, 8 * i);
          d2 += diff[i] * diff[i];
          dot += diff[i] * dir[i];
          len2 += dir[i] * dir[i];
        }
        if (d2 <= best) continue;
        best = d2;
        t = dot / len2;
        residual = 0;
        for (int i = 0; i < 3; ++i) residual += (diff[i] - t * dir[i]) * (diff[i] - t * dir[i]);
      }
    return t >= 0.3 && residual <= 40 * 40;
  }
  TMenuItemLook Item(const std::u16string& caption) {
    TMenuItemLook look;
    look.Caption = caption;
    look.Images = data_->MenuGlyphs();
    return look;
  }
  TOwned<TBitmap> bitmap_;
};

TEST_F(MenuItemPainterTest, SystemItemsAreWidenedForTheSkinsMarginAndTheGlyphs) {
  struct TCase {
    bool MenuItem, Images;
    int Added;
  };
  for (const TCase c : {TCase{true, true, kItemLeft + 12}, TCase{true, false, kItemLeft + 35},
                        TCase{false, true, 12}, TCase{false, false, 35}}) {
    UseSkin(SkinWithMenuItem(c.MenuItem));
    int width = 100;
    TMenuItemPainter(data_).WidenSystemItem(width, c.Images);
    EXPECT_EQ(width, 100 + c.Added) << c.MenuItem << c.Images;
  }
  // A component that has gone widens for the glyphs only.
  int width = 100;
  TMenuItemPainter(nullptr).WidenSystemItem(width, true);
  EXPECT_EQ(width, 112);
}

TEST_F(MenuItemPainterTest, NormalAndSelectedItemsWithTheirTextColours) {
  struct TCase {
    bool Selected, Enabled;
    uint32_t Face, Text;
  };
  const TCase cases[] = {{false, true, kNormal, kMenuText},
                         {true, true, kSelected, kHilightText},
                         {false, false, kNormal, kShadow},
                         {true, false, kSelected, kShadow}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Selected ? "selected" : "normal") + (c.Enabled ? "" : ", disabled"));
    TMenuItemLook item = Item(u"移动(&M)");
    item.Enabled = c.Enabled;
    TMenuItemPainter(data_).Draw(Canvas(), TRect(0, 0, 120, 22), c.Selected, item);
    EXPECT_EQ(At(1, 21), c.Face);
    EXPECT_EQ(At(119, 0), c.Face);
    // The text, after the glyph column (1 + LeftWidth + 16 + 3).
    EXPECT_TRUE(HasText(TRect(24, 0, 120, 22), c.Face, c.Text));
    for (uint32_t other : {kMenuText, kHilightText, kShadow})
      if (other != c.Text) EXPECT_FALSE(HasText(TRect(24, 0, 120, 22), c.Face, other));
    // Nothing before the text: no glyph without an image.
    EXPECT_EQ(Count(TRect(0, 0, 24, 22), c.Face), 24 * 22);
  }
}

TEST_F(MenuItemPainterTest, GlyphsAndShortcuts) {
  TMenuItemLook item = Item(u"关闭(&C)\tAlt+F4");
  item.ImageIndex = 3;  // the close glyph
  TMenuItemPainter(data_).Draw(Canvas(), TRect(0, 0, 120, 22), false, item);
  // The glyph box starts 1 + LeftWidth in: black pixels of the cross there.
  EXPECT_GT(Count(TRect(1 + kItemLeft, 1, 1 + kItemLeft + 16, 17), 0x000000), 5);
  EXPECT_EQ(Count(TRect(0, 0, 1 + kItemLeft, 22), 0x000000), 0);
  // The shortcut ends 11 pixels before the right edge.
  EXPECT_TRUE(HasText(TRect(70, 0, 109, 22), kNormal, kMenuText));
  EXPECT_EQ(Count(TRect(109, 0, 120, 22), kNormal), 11 * 22);
  // Right to left: the glyph at the right edge.
  bitmap_.reset(new TBitmap(120, 22));
  item.RightToLeft = true;
  TMenuItemPainter(data_).Draw(Canvas(), TRect(0, 0, 120, 22), false, item);
  EXPECT_GT(Count(TRect(120 - 1 - kItemLeft - 16, 1, 120 - 1 - kItemLeft, 17), 0x000000), 5);
  EXPECT_EQ(Count(TRect(0, 0, 16, 22), 0x000000), 0);
}

TEST_F(MenuItemPainterTest, ACheckedItemWithoutAGlyphShowsTheCheckMark) {
  TMenuItemLook item = Item(u"选项");
  item.Images = nullptr;
  item.Checked = true;
  TMenuItemPainter(data_).Draw(Canvas(), TRect(0, 0, 120, 22), false, item);
  const int marks = Count(TRect(1 + kItemLeft, 0, 1 + kItemLeft + 16, 22), Rgb(GetSysColor(COLOR_BTNTEXT)));
  EXPECT_GT(marks, 3);
  bitmap_.reset(new TBitmap(120, 22));
  item.Checked = false;
  TMenuItemPainter(data_).Draw(Canvas(), TRect(0, 0, 120, 22), false, item);
  EXPECT_EQ(Count(TRect(1 + kItemLeft, 0, 1 + kItemLeft + 16, 22), Rgb(GetSysColor(COLOR_BTNTEXT))), 0);
}

TEST_F(MenuItemPainterTest, SeparatorsTakeTheBottomRowsOfTheirFrame) {
  bitmap_.reset(new TBitmap(120, 8));
  TMenuItemPainter(data_).Draw(Canvas(), TRect(0, 0, 120, 8), false, Item(u"-"));
  // Rows 12..19 of the frame: its line (row 16) lands on row 4.
  EXPECT_EQ(At(60, 4), kSeparatorLine);
  EXPECT_EQ(At(60, 2), kMenu);
  EXPECT_EQ(At(60, 6), kMenu);
  EXPECT_EQ(Count(TRect(0, 4, 120, 5), kSeparatorLine), 120);
}

TEST_F(MenuItemPainterTest, WithoutAMenuItemImageItemsAreDrawnPlainly) {
  UseSkin(SkinWithMenuItem(false));
  TMenuItemPainter(data_).Draw(Canvas(), TRect(0, 0, 120, 22), false, Item(u"移动"));
  EXPECT_EQ(At(1, 21), kMenu);
  TMenuItemPainter(data_).Draw(Canvas(), TRect(0, 0, 120, 22), true, Item(u"移动"));
  EXPECT_EQ(At(1, 21), kHilight);
  EXPECT_TRUE(HasText(TRect(20, 0, 120, 22), kHilight, kHilightText));
}

// A popup skinner with a background of one colour.
class TTintedPopup : public TPopupSkinnerBase {
 public:
  TTintedPopup() {
    background_->Canvas()->Brush()->SetColor(0x00123456);
    background_->Canvas()->FillRect(TRect(0, 0, 200, 100));
  }
  void Attach(HWND window, TSkinData*) override { handle_ = window; }
  void Detach() override {}
  TBitmap* Background() const override { return background_.get(); }
  TOwned<TBitmap> background_{new TBitmap(200, 100)};
};

TEST_F(MenuItemPainterTest, AnItemIsDrawnOverTheBackgroundOfThePopupThatShowsIt) {
  TTestSkinOptions o;
  o.ExtraDefinition = "[MenuItem]\r\nImage=menuitem.bmp\r\nTrans=1\r\n";
  // A normal frame that is all magenta: the background shows through.
  o.ExtraMembers.push_back({"menuitem.bmp", ColourStrip(20, 20, false, {0, 0, 0, kSelected, kSelected},
                                                        [](int frame, int, int) { return frame < 2; })});
  UseSkin(TestSkinPackage(o));
  TSkinManage::SetPopupSkinnerFactory([]() -> TPopupSkinnerBase* { return new TTintedPopup; });
  TSkinManage::Instance()->SetMenuKind(mkSystemMenu);
  HWND popup = CreateWindowExW(WS_EX_TOOLWINDOW, u"#32768", u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  windows_.push_back(popup);
  ASSERT_TRUE(TSkinManage::Instance()->IsPopupSkinned(popup));
  HMENU menu = CreatePopupMenu();
  TMenuItemLook item = Item(u"移动");
  item.ParentMenu = menu;
  // The first item drawn tells the popup skinner which menu it shows.
  TMenuItemPainter(data_).Draw(Canvas(), TRect(0, 0, 120, 22), false, item);
  EXPECT_NE(TSkinManage::Instance()->PopupBitmap(menu), nullptr);
  EXPECT_EQ(At(1, 21), 0x563412u);
  DestroyWindow(popup);
  TSkinManage::SetPopupSkinnerFactory(nullptr);
  DestroyMenu(menu);
  // Without a popup skinner: the Menu colour.
  TMenuItemPainter(data_).Draw(Canvas(), TRect(0, 0, 120, 22), false, item);
  EXPECT_EQ(At(1, 21), Rgb(ColorToRGB(data_->Colours[scMenu])));
}

}  // namespace
