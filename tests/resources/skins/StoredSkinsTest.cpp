// The two skins the build draws and packs (bin/skins/default.skn and dark.skn), loaded
// by the skin data component as the program loads them: every object the definitions
// mean to give exists with the frames its skinner counts on, the frame and the derived
// combo pictures come out as designed, and the engine's own drawing finds the
// transparent corners where they were drawn.
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "framework/core/Stream.h"
#include "framework/core/Unicode.h"
#include "framework/graphics/Canvas.h"
#include "skin/data/SkinBitmaps.h"
#include "skin/data/SkinData.h"
#include "tests/harness/Gtest.h"

namespace {

std::string PackagePath(const std::string& skin) { return std::string(QH_BIN_DIR) + "/skins/" + skin + ".skn"; }

// The same file as Windows sees it through drive Z:, e.g. "/b/skins/dark.skn" becomes
// "Z:\b\skins\dark.skn".
std::u16string WindowsPath(const std::string& unixPath) {
  std::u16string path = u"Z:" + Utf8ToUtf16(unixPath);
  for (auto& c : path)
    if (c == u'/') c = u'\\';
  return path;
}

// A skin data component holding the package as the main window's stored property does.
TOwned<TSkinData> Loaded(const std::string& skin) {
  // Read as raw bytes in binary mode; a missing file gives an empty vector.
  std::ifstream f(PackagePath(skin), std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning void;
  // a missing package is reported and an empty one is still read.
  EXPECT_FALSE(bytes.empty()) << PackagePath(skin) << " is missing: the build draws and packs it";
  const uint32_t n = static_cast<uint32_t>(bytes.size());
  // The stored form puts the byte count first, little-endian, e.g. 0x00012345 bytes give 45 23 01
  // 00.
  std::vector<uint8_t> stored = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
  stored.insert(stored.end(), bytes.begin(), bytes.end());
  TMemoryStream stream;
  stream.Assign(std::move(stored));
  TOwned<TSkinData> data(new TSkinData(nullptr));
  data->ReadSkinStream(stream);
  return data;
}

// Built in left, top, right, bottom order from the object's four margin fields.
TSkinMargins Margins(const TDataSkinObject& o) { return {o.LeftWidth, o.TopHeight, o.RightWidth, o.BottomHeight}; }

struct TObjectCase {
  const char* name;
  // Picks the object out of the loaded data; it yields null when that member is unset, which the
  // test asserts against.
  std::function<const TDataSkinObject*(const TSkinData&)> object;
  int frames;      // the frame count its skinner draws with
  bool vertical;   // frames stacked
  bool trans;      // magenta transparent where the skinner asks the object
};

// Built once, on first use, and shared by both skins' runs.
const std::vector<TObjectCase>& ObjectCases() {
  static const std::vector<TObjectCase> cases = {
      {"BorderLeft", [](const TSkinData& d) { return d.BorderLeft.get(); }, 2, false, true},
      {"BorderRight", [](const TSkinData& d) { return d.BorderRight.get(); }, 2, false, true},
      {"BorderTop", [](const TSkinData& d) { return d.BorderTop.get(); }, 2, true, true},
      {"BorderBottom", [](const TSkinData& d) { return d.BorderBottom.get(); }, 2, true, false},
      {"Buttons", [](const TSkinData& d) { return d.Buttons.get(); }, 5, false, true},
      {"Progress", [](const TSkinData& d) { return d.Progress.get(); }, 2, false, true},
      {"Tabs", [](const TSkinData& d) { return d.Tabs.get(); }, 5, false, true},
      {"StatusBarEdges", [](const TSkinData& d) { return d.StatusBarEdges.get(); }, 3, false, false},
      {"ExtraImages", [](const TSkinData& d) { return d.ExtraImages.get(); }, 5, false, true},
      {"Headerbar", [](const TSkinData& d) { return d.Headerbar.get(); }, 5, false, false},
      {"MenuItem", [](const TSkinData& d) { return d.MenuItem.get(); }, 5, false, true},
      {"MenuBackground", [](const TSkinData& d) { return d.MenuBackground.get(); }, 1, false, false},
      {"Scrollbar", [](const TSkinData& d) { return d.Scrollbar.get(); }, 23, false, true},
      {"HorzScroll", [](const TSkinData& d) { return d.HorzScroll.get(); }, 4, false, false},
      {"VertScroll", [](const TSkinData& d) { return d.VertScroll.get(); }, 4, false, false},
      {"HorzScrollThumb", [](const TSkinData& d) { return d.HorzScrollThumb.get(); }, 3, false, true},
      {"VertScrollThumb", [](const TSkinData& d) { return d.VertScrollThumb.get(); }, 3, false, true},
      {"ComboButton", [](const TSkinData& d) { return d.ComboButton.get(); }, 4, false, true},
      {"SunkEdge", [](const TSkinData& d) { return d.SunkEdge.get(); }, 4, false, false},
  };
  return cases;
}

class StoredSkinsTest : public ::testing::TestWithParam<const char*> {};

TEST_P(StoredSkinsTest, EveryObjectTheSkinnersDrawWithIsThereWithItsFrames) {
  TOwned<TSkinData> data = Loaded(GetParam());
  // Every later check needs a loaded skin, so a failed load stops this test at once.
  ASSERT_FALSE(data->NoSkinLoaded());
  for (const TObjectCase& c : ObjectCases()) {
    SCOPED_TRACE(c.name);
    const TDataSkinObject* o = c.object(*data);
    ASSERT_NE(o, nullptr);
    ASSERT_FALSE(o->Image->Empty());
    EXPECT_EQ(o->Frames(), c.frames);
    EXPECT_EQ(o->Trans != 0, c.trans);
    // A frame's rectangle, from the image, the stacking direction and the frame count, so the
    // margins are measured against one frame rather than the whole strip.
    const TRect frame = SkinFrameRect(*o->Image, c.vertical, o->Frames(), 1);
    // The strip must split evenly along its stacking axis, e.g. Scrollbar's 23 frames need a width
    // divisible by 23.
    EXPECT_EQ((c.vertical ? o->Image->Height() : o->Image->Width()) % c.frames, 0);
    // Margins leave a middle to stretch.
    EXPECT_LT(o->LeftWidth + o->RightWidth, frame.Width());
    EXPECT_LT(o->TopHeight + o->BottomHeight, frame.Height());
  }
  // The pane under the tabs, and the check box and radio button cells.
  EXPECT_FALSE(data->Tabs->Image2->Empty());
  EXPECT_EQ(data->Tabs->Style, 0);
  EXPECT_EQ(data->Buttons->CheckFrameCount, 12);
  EXPECT_EQ(data->Buttons->RadioFrameCount, 8);
  // The check and radio strips must also divide evenly into 12 and 8 cells.
  EXPECT_EQ(data->Buttons->CheckImage->Width() % 12, 0);
  EXPECT_EQ(data->Buttons->RadioImage->Width() % 8, 0);
  EXPECT_TRUE(data->Buttons->HasNormalColour2 && data->Buttons->HasMouseOverColour2 &&
              data->Buttons->HasPressedColour2);
  // Every slot of the colour table is the skin's own.
  for (int slot : {scWindowText, scTitleTextActive, scTitleTextNoActive, scButtonFace, scButtonText,
                   scButtonHilight, scButtonlight, scButtonShadow, scButtonDkShadow, scHilightText, scHilight,
                   scMenubar, scMenuBarText, scMenuText, scMenu, scScrollbar})
    EXPECT_TRUE(data->ColourGiven[slot]) << "slot " << slot;
}

TEST_P(StoredSkinsTest, TheFrameHasAThirtyPixelTitleBarAndFourPixelSides) {
  TOwned<TSkinData> data = Loaded(GetParam());
  // As the form skinner computes the frame widths.
  EXPECT_EQ(data->BorderLeft->Image->Width() / data->BorderLeft->Frames(), 4);
  EXPECT_EQ(data->BorderRight->Image->Width() / data->BorderRight->Frames(), 4);
  EXPECT_EQ(data->BorderBottom->Image->Height() / data->BorderBottom->Frames(), 4);
  EXPECT_EQ(data->BorderTop->Image->Height() / data->BorderTop->Frames(), 30);
  EXPECT_EQ(data->BorderTop->Tile, 1) << "the title bar's middle is stretched";
}

TEST_P(StoredSkinsTest, CaptionButtonsCloseMaximiseRestoreMinimiseAndTheIcon) {
  TOwned<TSkinData> data = Loaded(GetParam());
  // The five sections, then the three MDI buttons.
  ASSERT_EQ(data->SysButtons.size(), 8u);
  struct {
    const char* name;
    int action, visibility;
    bool image;
  } const expected[] = {{"BUTTONCLOSE", 0, 0, true}, {"BUTTONMAXIMIZE", 1, 2, true}, {"BUTTONRESTORE", 1, 1, true},
                        {"BUTTONMINIMIZE", 2, 6, true}, {"BUTTONICON", 3, 0, false}};
  for (size_t i = 0; i < std::size(expected); ++i) {
    const TDataSkinSysButton& b = *data->SysButtons[i];
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(b.Name, expected[i].name);
    EXPECT_EQ(b.Action, expected[i].action);
    EXPECT_EQ(b.Visibility, expected[i].visibility);
    // The icon button is the only one drawn without an image of its own.
    EXPECT_EQ(!b.Image->Empty(), expected[i].image);
    if (expected[i].image) {
      EXPECT_EQ(b.FrameCount, 4) << "normal, pressed, hot, inactive";
      EXPECT_EQ(b.Align, 1);
      // Inside the 30-pixel title bar, clear of the window's right edge.
      EXPECT_LE(b.YCoord + b.Image->Height(), 30);
      // The offset must be at least one frame's width, e.g. a 64-wide strip of 4 frames needs an
      // XCoord of 16 or more.
      EXPECT_GE(b.XCoord, b.Image->Width() / b.FrameCount);
    }
  }
}

TEST_P(StoredSkinsTest, TheComboPicturesAreDerivedFromTheFieldAndItsButton) {
  TOwned<TSkinData> data = Loaded(GetParam());
  // The margins below follow the system's scroll-arrow width, e.g. 17 gives 21.
  const int arrow = GetSystemMetrics(SM_CXHSCROLL);
  EXPECT_EQ(data->ComboButton->Style, 2);
  // 200 wide is four frames of 50 each.
  EXPECT_EQ(data->ComboButton->Image->Width(), 200);
  EXPECT_EQ(data->ComboButton->Image->Height(), 21);
  EXPECT_EQ(data->ComboButton->RightWidth, arrow + 4);
  EXPECT_EQ(data->SunkEdge->LeftWidth, arrow + 4);
  ASSERT_NE(data->ComboxArrow, nullptr);
  EXPECT_EQ(data->ComboxArrow->Frames(), 4);
  // 68 wide is four arrow cells of 17.
  EXPECT_EQ(data->ComboxArrow->Image->Width(), 68);
  // The arrow from ExtraImages sits in the middle of every derived arrow cell.
  TCanvas* canvas = data->ComboxArrow->Image->Canvas();
  for (int cell = 0; cell < 4; ++cell) {
    SCOPED_TRACE(cell + 1);
    // Each cell starts 17 pixels on; its background is sampled at (3, 3) inside the cell.
    const int x0 = 17 * cell;
    const TColor back = canvas->Pixels(x0 + 3, 3);
    // The bounds start inverted (left 17, right -1), so a cell with no arrow pixel keeps them that
    // way and fails the count check.
    int count = 0, left = 17, right = -1, top = 17, bottom = -1;
    for (int y = 0; y < 17; ++y)
      for (int x = 2; x < 15; ++x)
        if (canvas->Pixels(x0 + x, y) != back) {
          ++count;
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    EXPECT_GE(count, 5) << "an arrow is drawn on the button";
    // The arrow's centre must lie within 2 pixels of the cell's middle, e.g. columns 5 to 12 give
    // 8.5.
    EXPECT_NEAR((left + right) / 2.0, 8.5, 2.0);
    EXPECT_NEAR((top + bottom) / 2.0, 8.0, 2.0);
  }
}

TEST_P(StoredSkinsTest, TheEngineDrawsButtonsWithTransparentCornersAndCutsTheTopCorners) {
  TOwned<TSkinData> data = Loaded(GetParam());
  // A push button drawn over a parent's background: the rounded corners let it show.
  const TColor parent = RGB(10, 200, 30);
  TOwned<TBitmap> owned(new TBitmap(75, 26));
  TBitmap& target = *owned;
  // The bitmap is first filled with a colour no skin uses, so any pixel left untouched by the
  // drawing shows as exactly that colour.
  target.Canvas()->Brush()->SetColor(parent);
  target.Canvas()->FillRect(TRect(0, 0, 75, 26));
  TDataSkinButton& b = *data->Buttons;
  // Drawn with Buttons' five frames and its own tiling, transparency and margins.
  DrawSkinImage(target.Canvas()->Handle(), TRect(0, 0, 75, 26), b.Image.get(), false, b.Tile == 1, b.Trans != 0,
                5, 1, Margins(b));
  // All four corners must keep the parent's colour: the skin's transparent pixels there were not
  // painted.
  for (POINT corner : {POINT{0, 0}, POINT{74, 0}, POINT{0, 25}, POINT{74, 25}})
    EXPECT_EQ(target.Canvas()->Pixels(corner.x, corner.y), parent) << corner.x << "," << corner.y;
  EXPECT_NE(target.Canvas()->Pixels(37, 13), parent) << "the button's own surface";
  EXPECT_NE(target.Canvas()->Pixels(0, 13), parent) << "its outline";

  // The window shape from the left border of a 400-pixel-high window: the top-left
  // corner is cut, the bottom-left is not.
  TDataSkinBorder& left = *data->BorderLeft;
  // One 4 by 400 left-border piece, built from the border image at its margins, feeds the region
  // below.
  TOwned<TBitmap> piece(NineSliceBitmap(TRect(0, 0, 4, 400), left.Image.get(), Margins(left), false, left.Tile != 1,
                                        left.Frames(), 1));
  ASSERT_NE(piece, nullptr);
  // Pixels of kSkinTransparent are left out of the region, so the cut corner is outside it and the
  // rest inside.
  HRGN shape = RegionFromBitmap(piece.get(), 0, 0, 1, 1, 1, kSkinTransparent);
  EXPECT_FALSE(PtInRegion(shape, 0, 0));
  EXPECT_TRUE(PtInRegion(shape, 3, 8));
  EXPECT_TRUE(PtInRegion(shape, 0, 200));
  EXPECT_TRUE(PtInRegion(shape, 0, 399));
  // The region is a GDI object and must be deleted here.
  DeleteObject(shape);
}

// The name generator makes the instances read as ".../default" and ".../dark".
INSTANTIATE_TEST_SUITE_P(Skins, StoredSkinsTest, ::testing::Values("default", "dark"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(StoredSkinsSwitchTest, TheDefaultSkinIsLightGreyAndSkinFileSwitchesToTheDarkOneAndBack) {
  TOwned<TSkinData> data = Loaded("default");
  EXPECT_EQ(data->Colours[scButtonFace], static_cast<TColor>(RGB(211, 211, 211)));
  // The package size tells the two loaded packages apart, so switching back can be shown to
  // restore the very same package.
  const int64_t defaultSize = data->Package()->Size();

  // SetSkinFile takes a Windows path, hence the Z: form.
  data->SetSkinFile(WindowsPath(PackagePath("dark")));
  ASSERT_FALSE(data->NoSkinLoaded());
  const TColor darkFace = data->Colours[scButtonFace];
  EXPECT_NE(darkFace, static_cast<TColor>(RGB(211, 211, 211)));
  // The red channel of the menu colour stands for darkness here, e.g. 40 passes and 211 fails.
  EXPECT_LT(GetRValue(data->Colours[scMenu]), 128) << "dark menus";
  EXPECT_NE(data->Package()->Size(), defaultSize);

  data->SetSkinFile(WindowsPath(PackagePath("default")));
  ASSERT_FALSE(data->NoSkinLoaded());
  EXPECT_EQ(data->Colours[scButtonFace], static_cast<TColor>(RGB(211, 211, 211)));
  // Reloading default must give back exactly the size first read.
  EXPECT_EQ(data->Package()->Size(), defaultSize);
}

}  // namespace
