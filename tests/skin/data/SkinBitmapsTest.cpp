// The drawing primitives on memory bitmaps: which source pixel lands where.
#include "framework/graphics/Canvas.h"
#include "framework/graphics/GdiHandle.h"
#include "skin/data/SkinBitmaps.h"
#include "tests/harness/Gtest.h"
#include "tests/skin/data/SkinTestSupport.h"

namespace {

// Every pixel tells where it came from: red = x, green = y.
uint32_t Coordinates(int x, int y) { return uint32_t(x) | uint32_t(y) << 8 | 0x400000; }
// Reads back the x that Coordinates stored in the low byte. The high byte always holds 0x40 and is
// ignored. Since x and y each get one byte, every bitmap built from Coordinates here stays under
// 256 pixels a side.
int SourceX(uint32_t c) { return c & 0xFF; }
int SourceY(uint32_t c) { return (c >> 8) & 0xFF; }

// Builds a 24-bit bitmap of one colour. The default 0x00AA00 is the value later checks compare
// against to show that a draw left a pixel untouched.
TOwned<TBitmap> Canvas(int w, int h, uint32_t fill = 0x00AA00) {
  return TOwned<TBitmap>(Bitmap24(w, h, [fill](int, int) { return fill; }));
}

// Frame indexes count from 1. With 4 frames across 100 pixels, each frame is 25 wide and index 3
// starts at (3 - 1) × 25 = 50. Stacked, 8 rows / 4 = 2 rows, so index 2 covers rows 2 to 4.
TEST(SkinBitmapsTest, FramesAreCutSideBySideOrStacked) {
  TOwned<TBitmap> strip(Bitmap24(100, 8, Coordinates));
  // Frame 3 of 4 frames 100 pixels wide: columns 50..75.
  TOwned<TBitmap> out = Canvas(25, 8);
  // The target is exactly one frame wide, so the stretch is 1:1 and target column x shows source
  // column 50 + x.
  DrawFrameStretched(out->Canvas()->Handle(), TRect(0, 0, 25, 8), strip.get(), false, 4, 3);
  for (int x : {0, 12, 24}) EXPECT_EQ(SourceX(PixelOf(*out, x, 3)), 50 + x);
  EXPECT_EQ(SkinFrameRect(*strip, true, 4, 2), TRect(0, 2, 100, 4)) << "stacked frames";
  EXPECT_EQ(SkinFrameRect(*strip, false, 0, 1), TRect(0, 0, 100, 8)) << "a frame count of 0 is one frame";
  EXPECT_EQ(SkinFrameRect(*strip, false, 4, 9), TRect(75, 0, 100, 8)) << "an index past the strip: the last";
}

// Left plus right margin, 20 + 20 = 40, exceeds the 30-pixel target, so the horizontal margins are
// dropped. Top plus bottom, 3 + 3 = 6, fits in 20 rows: the 6 middle source rows stretch to 14
// rows, and source rows 9 to 11 land on target rows 17 to 19.
TEST(SkinBitmapsTest, NineSliceDropsMarginsWiderThanTheTarget) {
  TOwned<TBitmap> frame(Bitmap24(50, 12, Coordinates));
  // 30 x 12 with L = R = 20: the whole frame width is stretched in; T and B stay.
  TOwned<TBitmap> out(NineSliceBitmap(TRect(0, 0, 30, 20), frame.get(), {20, 3, 20, 3}, false, false, 1, 1));
  // NineSliceBitmap hands back a new bitmap that the TOwned frees. Without it, none of the probes
  // below would mean anything.
  ASSERT_TRUE(out);
  // Stretching samples one source column per target column (which one is the
  // platform's choice when shrinking).
  EXPECT_LE(SourceX(PixelOf(*out, 0, 10)), 1);
  // The frame is 50 wide, so 47 lets the last target column sample any of the final three source
  // columns.
  EXPECT_GE(SourceX(PixelOf(*out, 29, 10)), 47);
  for (int y = 0; y < 3; ++y) EXPECT_EQ(SourceY(PixelOf(*out, 15, y)), y) << "top margin unscaled";
  for (int y = 0; y < 3; ++y) EXPECT_EQ(SourceY(PixelOf(*out, 15, 17 + y)), 9 + y) << "bottom margin unscaled";
}

// Margins are given as left, top, right, bottom. The right corner is 4 wide, so target column 36 =
// 40 - 4 shows source column 6 = 10 - 4, and the 1-row bottom margin puts target row 29 on source
// row 9.
TEST(SkinBitmapsTest, NineSliceKeepsCornersAndStretchesEdges) {
  TOwned<TBitmap> frame(Bitmap24(10, 10, Coordinates));
  TOwned<TBitmap> out(NineSliceBitmap(TRect(5, 5, 45, 35), frame.get(), {2, 3, 4, 1}, false, false, 1, 1));
  // The result takes the rect's size, 45 - 5 by 35 - 5, not its offset, so the probes are in
  // bitmap coordinates.
  ASSERT_EQ(out->Width(), 40);
  ASSERT_EQ(out->Height(), 30);
  struct TProbe {
    int X, Y, SourceX, SourceY;
  };
  const TProbe probes[] = {
      {0, 0, 0, 0}, {1, 2, 1, 2},      // top-left corner
      {36, 0, 6, 0}, {39, 2, 9, 2},    // top-right corner
      {0, 29, 0, 9}, {39, 29, 9, 9},   // bottom corners
  };
  for (const TProbe& p : probes) {
    const uint32_t c = PixelOf(*out, p.X, p.Y);
    EXPECT_EQ(SourceX(c), p.SourceX) << p.X << "," << p.Y;
    EXPECT_EQ(SourceY(c), p.SourceY) << p.X << "," << p.Y;
  }
}

TEST(SkinBitmapsTest, TiledCentreOverhangsUnderTheRightEdge) {
  // Frame 12 wide: left 2, middle 7, right 3; target 25 wide leaves a 20-pixel middle.
  TOwned<TBitmap> frame(Bitmap24(12, 4, Coordinates));
  TOwned<TBitmap> out(NineSliceBitmap(TRect(0, 0, 25, 4), frame.get(), {2, 0, 3, 0}, false, true, 1, 1));
  // The middle source columns 2 to 8 repeat from target column 2, so target column 2 + k shows 2 +
  // k mod 7. Since 20 = 7 + 7 + 6, the middle holds two whole tiles and six columns of a third.
  // The right cap at 22 to 24 shows only source columns 9 to 11.
  for (int k = 0; k < 20; ++k) EXPECT_EQ(SourceX(PixelOf(*out, 2 + k, 1)), 2 + k % 7) << "middle column " << k;
  for (int k = 0; k < 3; ++k) EXPECT_EQ(SourceX(PixelOf(*out, 22 + k, 1)), 9 + k) << "right edge over the third tile";
}

// A 17-wide frame centred on a 10-wide target at x = 10 starts at 10 + (10 - 17) / 2 = 10 - 3 = 7
// and ends at column 23. The frame is not cut to the target, so columns 7 to 9 and 20 to 23 change
// too.
TEST(SkinBitmapsTest, FrameCentredCanStartLeftOfTheTarget) {
  TOwned<TBitmap> frame(Bitmap24(17, 4, Coordinates));
  TOwned<TBitmap> out = Canvas(40, 4);
  DrawFrameCentred(out->Canvas()->Handle(), TRect(10, 0, 20, 4), frame.get(), false, 1, 1);
  EXPECT_EQ(PixelOf(*out, 6, 1), 0x00AA00u) << "untouched left of the frame";
  EXPECT_EQ(SourceX(PixelOf(*out, 7, 1)), 0) << "starts at left - 3";
  EXPECT_EQ(SourceX(PixelOf(*out, 23, 1)), 16);
}

TEST(SkinBitmapsTest, EmptyTargetsAndLyingNumbersDrawSafely) {
  TOwned<TBitmap> image(Bitmap24(20, 6, [](int, int) { return 0x112233u; }));
  TOwned<TBitmap> out = Canvas(30, 10);
  HDC dc = out->Canvas()->Handle();
  struct TCase {
    const char* Name;
    TRect Target;
    int Frames, Index;
    TSkinMargins Margins;
  };
  const TCase nothing[] = {
      {"zero width", TRect(5, 0, 5, 10), 1, 1, {}},
      {"inverted", TRect(9, 9, 3, 3), 1, 1, {}},
  };
  // Each primitive gets a zero-width and an inverted target. Sampling every third pixel of the 30
  // × 10 canvas checks that none of them painted anything.
  for (const TCase& c : nothing) {
    DrawSkinImage(dc, c.Target, image.get(), false, false, false, c.Frames, c.Index, c.Margins);
    DrawThreeSliceStretched(dc, c.Target, image.get(), false, c.Frames, c.Index, c.Margins);
    DrawFrameStretched(dc, c.Target, image.get(), false, c.Frames, c.Index);
    DrawFrameCentred(dc, c.Target, image.get(), false, c.Frames, c.Index);
    DrawThreeSliceTiled(*out->Canvas(), c.Target, image.get(), false, false, c.Frames, c.Index, c.Margins);
    for (int x = 0; x < 30; x += 3)
      for (int y = 0; y < 10; y += 3) ASSERT_EQ(PixelOf(*out, x, y), 0x00AA00u) << c.Name;
  }
  // Frame count 0, an index far out, margins wider than the frame: the image's own
  // pixels, nothing read from outside it.
  const TCase lying[] = {
      {"frame count 0", TRect(0, 0, 30, 10), 0, 1, {}},
      {"index past the strip", TRect(0, 0, 30, 10), 2, 50, {}},
      {"margins past the frame", TRect(0, 0, 30, 10), 1, 1, {100, -5, 100, 70}},
  };
  // The image is one flat colour, so a canvas covered entirely by 0x112233 shows every draw took
  // its pixels from inside the image. This holds even with a frame count of 0, frame 50 of 2, and
  // margins that are negative or larger than the frame.
  for (const TCase& c : lying) {
    DrawSkinImage(dc, c.Target, image.get(), false, true, false, c.Frames, c.Index, c.Margins);
    DrawThreeSliceTiled(*out->Canvas(), c.Target, image.get(), false, false, c.Frames, c.Index, c.Margins);
    for (int x = 0; x < 30; ++x)
      for (int y = 0; y < 10; ++y) ASSERT_EQ(PixelOf(*out, x, y), 0x112233u) << c.Name << " " << x << "," << y;
  }
}

// Odd columns hold the key 0xFF00FF and are skipped, so the canvas's 0x00AA00 stays there. Even
// columns copy the image's 0x0000FF.
TEST(SkinBitmapsTest, MagentaLeavesTheDestination) {
  TOwned<TBitmap> image(Bitmap24(4, 1, [](int x, int) { return x % 2 ? 0xFF00FFu : 0x0000FFu; }));
  TOwned<TBitmap> out = Canvas(4, 1);
  DrawTransparent(out->Canvas()->Handle(), TRect(0, 0, 4, 1), image.get(), 0xFF00FF);
  EXPECT_EQ(PixelOf(*out, 0, 0), 0x0000FFu);
  EXPECT_EQ(PixelOf(*out, 1, 0), 0x00AA00u);
  EXPECT_EQ(PixelOf(*out, 2, 0), 0x0000FFu);
  EXPECT_EQ(PixelOf(*out, 3, 0), 0x00AA00u);
}

// The 40-pixel frame is wider than the 20-pixel target, even though its 5 + 5 margins would fit,
// so it is squeezed whole: target column 10 shows source 20. In the 60-wide target the right cap
// starts at 60 - 5 = 55, showing source 40 - 5 = 35.
TEST(SkinBitmapsTest, ThreeSliceStretchedFitsWideFramesWhole) {
  TOwned<TBitmap> frame(Bitmap24(40, 2, Coordinates));
  TOwned<TBitmap> out = Canvas(20, 2);
  DrawThreeSliceStretched(out->Canvas()->Handle(), TRect(0, 0, 20, 2), frame.get(), false, 1, 1, {5, 0, 5, 0});
  EXPECT_EQ(SourceX(PixelOf(*out, 10, 0)), 20) << "the whole frame, halved";
  TOwned<TBitmap> wide = Canvas(60, 2);
  DrawThreeSliceStretched(wide->Canvas()->Handle(), TRect(0, 0, 60, 2), frame.get(), false, 1, 1, {5, 0, 5, 0});
  EXPECT_EQ(SourceX(PixelOf(*wide, 4, 0)), 4) << "left cap unscaled";
  EXPECT_EQ(SourceX(PixelOf(*wide, 55, 0)), 35) << "right cap unscaled";
}

TEST(SkinBitmapsTest, BlendAndSaturation) {
  // In the third case red, the low byte, gets 255 × 100 / 1000 = 25.5 → 0x1A from the first
  // colour, and blue gets 255 × 900 / 1000 = 229.5 → 0xE6 from the second. The first case gives
  // 255 × 850 / 1000 = 216.75 → 0xD9.
  EXPECT_EQ(Blend(0x000000, 0xFFFFFF, 150), 0xD9D9D9);
  EXPECT_EQ(Blend(0xFFFFFF, 0x000000, 50), 0x808080);
  EXPECT_EQ(Blend(0x0000FF, 0xFF0000, 100), 0xE6001A) << "weight 100 on the scale of 1000: 10 %";
  struct TCase {
    TColor Colour;
    int Expected;
  };
  // The table fixes exact results, including that black and the grey 0x3C3C3C both yield 200 while
  // white yields 0.
  const TCase cases[] = {{0x3C3C3C, 200}, {0x0000FF, 255}, {0xFFFFFF, 0}, {0x8080FF, 127}, {0x000000, 200}};
  for (const TCase& c : cases) EXPECT_EQ(Saturation(c.Colour), c.Expected) << std::hex << c.Colour;
}

TEST(SkinBitmapsTest, GradientFillDrawsOnlyTheClippedLines) {
  TOwned<TBitmap> full = Canvas(3, 40);
  GradientFill(full->Canvas()->Handle(), TRect(0, 0, 3, 40), 0x000000, true, 0xFFFFFF);
  EXPECT_EQ(PixelOf(*full, 1, 0), 0x000000u) << "line 0 has the first colour";
  EXPECT_EQ(PixelOf(*full, 1, 39), 0xFFFFFFu);
  TOwned<TBitmap> clipped = Canvas(3, 40);
  HDC dc = clipped->Canvas()->Handle();
  // Clips drawing to rows 10 to 19. The loop below requires those rows to equal the unclipped fill
  // exactly, so the clip must not shift or restart the gradient.
  IntersectClipRect(dc, 0, 10, 3, 20);
  GradientFill(dc, TRect(0, 0, 3, 40), 0x000000, true, 0xFFFFFF);
  SelectClipRgn(dc, nullptr);
  for (int y = 0; y < 40; ++y) {
    const uint32_t expected = y >= 10 && y < 20 ? PixelOf(*full, 1, y) : 0x00AA00u;
    EXPECT_EQ(PixelOf(*clipped, 1, y), expected) << "row " << y;
  }
  TOwned<TBitmap> across = Canvas(5, 1);
  GradientFill(across->Canvas()->Handle(), TRect(0, 0, 5, 1), 0x0000FF, false, 0x000000);
  EXPECT_EQ(PixelOf(*across, 0, 0), 0x0000FFu);
  EXPECT_EQ(PixelOf(*across, 2, 0), 0x000080u) << "255 + (2 + 2 * -255) div 4, truncated toward zero";
  // Column 4 traces the same way: 255 + (4 + 4 × -255) div 4 = 255 - 254 = 1.
  EXPECT_EQ(PixelOf(*across, 4, 0), 0x000001u) << "a falling channel can end one above";
}

TEST(SkinBitmapsTest, RegionsFromBitmaps) {
  TOwned<TBitmap> magenta(Bitmap24(6, 4, [](int, int) { return 0xFF00FFu; }));
  // Pixels equal to the key are left out of the region, so an all-key bitmap gives an empty
  // region.
  HRGN empty = RegionFromBitmap(magenta.get(), 0, 0, 0, 0, 0, 0xFF00FF);
  RECT box;
  EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
  DeleteObject(empty);
  TOwned<TBitmap> row(Bitmap24(5, 3, [](int, int y) { return y == 0 ? 0x000000u : 0xFF00FFu; }));
  // Only the black first row of the 5 × 3 bitmap is kept, moved by the offset 7, 9 to the box (7,
  // 9)-(12, 10).
  HRGN one = RegionFromBitmap(row.get(), 7, 9, 0, 0, 0, 0xFF00FF);
  EXPECT_EQ(GetRgnBox(one, &box), SIMPLEREGION);
  EXPECT_EQ(TRect(box), TRect(7, 9, 12, 10));
  DeleteObject(one);
  // Tolerance: a near-magenta pixel counts as key when within range.
  TOwned<TBitmap> nearKey(Bitmap24(2, 1, [](int x, int) { return x == 0 ? 0xFA00FFu : 0x000000u; }));
  // Pixel 0 equals the key passed in and is left out, so the box holds only the black pixel at x =
  // 1.
  HRGN tolerant = RegionFromBitmap(nearKey.get(), 0, 0, 0, 0, 0, 0xFA00FF);
  EXPECT_EQ(GetRgnBox(tolerant, &box), SIMPLEREGION);
  EXPECT_EQ(TRect(box), TRect(1, 0, 2, 1));
  DeleteObject(tolerant);
  // More than one batch of 2000 rectangles.
  TOwned<TBitmap> chequer(Bitmap24(100, 50, [](int x, int y) { return (x + y) % 2 ? 0xFF00FFu : 0u; }));
  // Alternating pixels give 100 × 50 / 2 = 2500 separate one-pixel pieces, more than one batch.
  // The far corner (99, 49) has an even coordinate sum, so it is non-key and must still be in the
  // region.
  HRGN many = RegionFromBitmap(chequer.get(), 0, 0, 0, 0, 0, 0xFF00FF);
  EXPECT_TRUE(PtInRegion(many, 0, 0));
  EXPECT_FALSE(PtInRegion(many, 1, 0));
  EXPECT_TRUE(PtInRegion(many, 99, 49));
  DeleteObject(many);
}

TEST(SkinBitmapsTest, PixelMaps) {
  const auto source = [] { return TOwned<TBitmap>(Bitmap24(3, 2, Coordinates)); };
  struct TCase {
    const char* Name;
    void (*Apply)(TBitmap*);
    int W, H;
    // Where the source pixel (x, y) = (2, 0) ends up.
    int X, Y;
  };
  // Rotations swap width and height, so the 3 × 2 source becomes 2 × 3. Rotating left sends (2, 0)
  // to (0, 3 - 1 - 2) = (0, 0); rotating right sends it to (2 - 1 - 0, 2) = (1, 2).
  const TCase cases[] = {
      {"mirror", MirrorHorizontal, 3, 2, 0, 0},
      {"flip", FlipVertical, 3, 2, 2, 1},
      {"rotate left", RotateLeft, 2, 3, 0, 0},    // (x, y) -> (y, width - 1 - x)
      {"rotate right", RotateRight, 2, 3, 1, 2},  // (x, y) -> (height - 1 - y, x)
  };
  for (const TCase& c : cases) {
    TOwned<TBitmap> b = source();
    c.Apply(b.get());
    ASSERT_EQ(b->Width(), c.W) << c.Name;
    ASSERT_EQ(b->Height(), c.H) << c.Name;
    EXPECT_EQ(SourceX(PixelOf(*b, c.X, c.Y)), 2) << c.Name;
    EXPECT_EQ(SourceY(PixelOf(*b, c.X, c.Y)), 0) << c.Name;
  }
  TOwned<TBitmap> keyed(Bitmap24(2, 1, [](int x, int) { return x == 0 ? 0xFF00FFu : 0xFE00FFu; }));
  // ReplaceColour swaps only exact 0xFF00FF pixels for the given colour. 0xFE00FF differs by one
  // in a channel and is kept.
  ReplaceColour(keyed.get(), 0x123456);
  EXPECT_EQ(PixelOf(*keyed, 0, 0), 0x123456u);
  EXPECT_EQ(PixelOf(*keyed, 1, 0), 0xFE00FFu) << "only pure magenta";
}

}  // namespace

#include "framework/controls/Panel.h"
#include "framework/forms/CustomForm.h"

namespace {

TEST(SkinBitmapsTest, ParentBackgroundIsWhatTheParentPaintsUnderTheControl) {
  TOwned<TForm> form(new TForm(nullptr));
  form->SetBounds(0, 0, 200, 150);
  auto* parent = new TPanel(form.get());
  parent->SetBounds(10, 10, 120, 80);
  // Its raised bevel at its own (0, 0) shows where a DC without the offset would look.
  parent->SetBevelOuter(TBevelCut::bvRaised);
  parent->SetColor(0x0000FF);
  parent->SetParent(form.get());
  auto* child = new TPanel(form.get());
  child->SetBounds(15, 20, 30, 20);
  child->SetParent(parent);
  TOwned<TBitmap> out = Canvas(30, 20, 0x00AA00);
  HDC dc = out->Canvas()->Handle();
  // Both checked corners, (0, 0) and (29, 19), lie inside the parent's interior once shifted by
  // the child's position (15, 20), so both must show the parent's colour.
  PaintParentBackground(child, dc);
  EXPECT_EQ(PixelOf(*out, 0, 0), 0x0000FFu);
  EXPECT_EQ(PixelOf(*out, 29, 19), 0x0000FFu);
  POINT origin;
  GetViewportOrgEx(dc, &origin);
  EXPECT_EQ(origin.x, 0) << "the DC's state comes back";
  PaintParentBackground(parent, nullptr);  // no harm without a DC's content to show
  // The orphan is never given a parent, so the call below must leave the bitmap as the child's
  // call painted it; (5, 5) still shows the parent's colour.
  auto* orphan = new TPanel(form.get());
  PaintParentBackground(orphan, dc);  // no parent: nothing
  EXPECT_EQ(PixelOf(*out, 5, 5), 0x0000FFu);
}

}  // namespace
