// The objects derived after loading: combo composite and arrow, tool-bar gradient,
// skin colour and face brush.
#include <cstdlib>

#include "framework/graphics/GdiHandle.h"
#include "skin/data/SkinBitmaps.h"
#include "skin/data/SkinData.h"
#include "tests/harness/Gtest.h"
#include "tests/skin/data/SkinTestSupport.h"

namespace {

// The gradient's last line can be one above its colour in a falling channel.
bool Near(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1) return false;
  return true;
}

TOwned<TSkinData> Skin(const std::string& definition, std::vector<TPackMember> images = {}) {
  return TOwned<TSkinData>(LoadedSkin(definition, std::move(images)));
}

// A combo button strip of 4 frames 20 wide: magenta at the left half of each frame.
std::vector<uint8_t> ComboButtonStrip() {
  return Bmp24(80, 21, [](int x, int) { return x % 20 < 10 ? 0xFF00FFu : uint32_t(0x000010 * (x / 20 + 1)); });
}

TEST(DerivedSkinObjectsTest, SunkEdgeWithoutComboButton) {
  TOwned<TSkinData> d = Skin("[SunkEdge]\r\nImage=s.bmp\r\nLeftWidth=3\r\n",
                             {{"s.bmp", Bmp24(40, 21, [](int, int) { return 0x101010u; })}});
  ASSERT_TRUE(d->ComboxArrow);
  EXPECT_TRUE(d->ComboxArrow->Image->Empty());
  EXPECT_EQ(d->SunkEdge->Image->Width(), 40) << "its own image";
  EXPECT_EQ(d->SunkEdge->LeftWidth, 3);
}

TEST(DerivedSkinObjectsTest, ComboButtonWithoutSunkEdge) {
  TOwned<TSkinData> d = Skin("[Colours]\r\nButtonFace=211 211 211\r\n[ComboButton]\r\nImage=c.bmp\r\n",
                             {{"c.bmp", ComboButtonStrip()}});
  EXPECT_EQ(d->ComboButton->Style, 0) << "no composite";
  EXPECT_EQ(d->ComboButton->Image->Width(), 80);
  EXPECT_EQ(d->ComboxArrow->Image->Width(), 80);
  EXPECT_EQ(d->ComboxArrow->FrameCount, 4);
  EXPECT_EQ(PixelOf(*d->ComboxArrow->Image, 2, 5), 0xD3D3D3u) << "magenta became ButtonFace";
  EXPECT_EQ(PixelOf(*d->ComboxArrow->Image, 15, 5), 0x000010u);
  // The mirrored copy: the strip's last solid half now at the far left.
  EXPECT_EQ(PixelOf(*d->ComboButton->Image2, 0, 5), 0x000040u);
  EXPECT_EQ(PixelOf(*d->ComboButton->Image2, 79, 5), 0xFF00FFu);
}

TEST(DerivedSkinObjectsTest, ComboComposite) {
  TOwned<TSkinData> d = Skin(
      "[SunkEdge]\r\nImage=s.bmp\r\nTopHeight=2\r\nBottomHeight=3\r\n[ComboButton]\r\nImage=c.bmp\r\n",
      {{"s.bmp", Bmp24(40, 21, [](int x, int) { return uint32_t(0x200000 * (x / 10 + 1)); })},
       {"c.bmp", ComboButtonStrip()}});
  const int w = GetSystemMetrics(SM_CXHSCROLL) + 2;
  EXPECT_EQ(d->ComboButton->Image->Width(), 200) << "50 per SunkEdge frame";
  EXPECT_EQ(d->ComboButton->Image->Height(), 21);
  EXPECT_EQ(d->ComboButton->Style, 2);
  EXPECT_EQ(d->ComboButton->LeftWidth, 2);
  EXPECT_EQ(d->ComboButton->RightWidth, w + 2);
  EXPECT_EQ(d->ComboButton->TopHeight, 2) << "SunkEdge's";
  EXPECT_EQ(d->ComboButton->BottomHeight, 3);
  EXPECT_EQ(d->SunkEdge->LeftWidth, w + 2);
  EXPECT_EQ(d->SunkEdge->RightWidth, 2);
  EXPECT_EQ(d->SunkEdge->TopHeight, 2);
  // Inside each frame the hole is magenta; the edge keeps SunkEdge's frame colour.
  for (int f = 0; f < 4; ++f) {
    EXPECT_EQ(PixelOf(*d->ComboButton->Image, 50 * f + 10, 10), 0xFF00FFu) << f;
    EXPECT_EQ(PixelOf(*d->ComboButton->Image, 50 * f, 10), uint32_t(0x200000 * (f + 1))) << f;
    EXPECT_EQ(PixelOf(*d->ComboButton->Image, 50 * f + 49, 10), uint32_t(0x000010 * (f + 1)))
        << "the button's solid half at the right, frame " << f;
  }
  // SunkEdge holds the composite mirrored.
  EXPECT_EQ(PixelOf(*d->SunkEdge->Image, 0, 10), PixelOf(*d->ComboButton->Image, 199, 10));
  EXPECT_EQ(d->ComboxArrow->Image->Width(), 68);
  EXPECT_EQ(d->ComboxArrow->Image->Height(), 17);
  EXPECT_EQ(d->ComboxArrow->FrameCount, 4);
  // Frame i from ((i + 1) * 50 - 19, 2) of the composite.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(PixelOf(*d->ComboxArrow->Image, 17 * i + 16, 5),
              PixelOf(*d->ComboButton->Image, (i + 1) * 50 - 3, 7)) << i;
}

TEST(DerivedSkinObjectsTest, SkinColourToolbarAndFaceBrush) {
  // BorderTop 292 x 50 in 2 stacked frames: the sample is at (97, 8).
  TOwned<TSkinData> d = Skin(
      "[Colours]\r\nButtonFace=211 211 211\r\n[Personality]\r\nTop=t.bmp\r\nTopFrame=2\r\n",
      {{"t.bmp", Bmp24(292, 50, [](int x, int y) { return x == 97 && y == 8 ? 0xB0B0B0u : 0x808080u; })}});
  EXPECT_EQ(d->SkinColour, 0xB0B0B0);
  EXPECT_EQ(PixelOf(*d->Toolbar->Image, 0, 0), 0xF8F8F8u) << "top: 15 % ButtonFace, 85 % white";
  EXPECT_TRUE(Near(PixelOf(*d->Toolbar->Image, 0, 39), uint32_t(Blend(0x808080, 0xB0B0B0, 150))))
      << "bottom: 15 % grey, 85 % the skin colour (saturation 0)";
  EXPECT_EQ(d->Toolbar->Image->Width(), 10);
  EXPECT_EQ(d->Toolbar->Image->Height(), 40);
  LOGBRUSH lb;
  ASSERT_TRUE(GetObjectW(d->FaceBrush.Get(), sizeof lb, &lb));
  EXPECT_EQ(lb.lbColor, 0xD3D3D3u);
  // Saturation above 110 lightens towards white instead: pure red has 255 (weight 45),
  // and a dark colour counts as 200 (weight 54).
  struct TCase {
    uint32_t Colour;
    int Weight;
  };
  for (const TCase& c : {TCase{0x0000FF, 45}, TCase{0x404040, 54}}) {
    TOwned<TSkinData> s = Skin("[Personality]\r\nTop=t.bmp\r\n",
                               {{"t.bmp", Bmp24(30, 30, [&c](int, int) { return c.Colour; })}});
    EXPECT_EQ(s->SkinColour, TColor(c.Colour));
    EXPECT_TRUE(Near(PixelOf(*s->Toolbar->Image, 0, 39), uint32_t(Blend(TColor(c.Colour), 0xFFFFFF, c.Weight))))
        << std::hex << c.Colour;
  }
  // Without a BorderTop image, ButtonFace; a frame count of 0 samples as one frame.
  TOwned<TSkinData> plain = Skin("[Colours]\r\nButtonFace=1 2 3\r\n");
  EXPECT_EQ(plain->SkinColour, 0x030201);
  TOwned<TSkinData> zero = Skin("[Personality]\r\nTop=t.bmp\r\nTopFrame=0\r\n",
                                {{"t.bmp", Bmp24(30, 30, [](int, int y) { return y == 10 ? 0x0A0B0Cu : 0u; })}});
  EXPECT_EQ(zero->SkinColour, 0x0A0B0C);
}

}  // namespace
