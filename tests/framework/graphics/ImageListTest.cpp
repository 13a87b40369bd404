/*
 * Exercises TImageList by adding bitmaps to it, drawing its images onto other bitmaps and reading
 * pixels back with ColorAt. Strip builds a three-image source with coloured squares on magenta,
 * and RedWithAlpha builds 32-bit sources whose alpha differs by quadrant. Draws go onto solid or
 * FillPattern backgrounds, so transparent pixels show the background exactly. The tests also cover
 * masks, disabled drawing, index errors, Delete, Clear, SetSize, OnChange and the published Width
 * and Height.
 */
#include "framework/graphics/ImageList.h"

#include <cstdlib>
#include <vector>

#include "framework/core/Exception.h"
#include "framework/core/Property.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Colors.h"
#include "tests/framework/graphics/GraphicsTestSupport.h"
#include "tests/harness/Gtest.h"

namespace {

// The index into kFaces is the image's index in the strip.
const TColor kFaces[3] = {clRed, clLime, clBlue};

// A strip of three 16 x 16 images on magenta: image i has a square of kFaces[i]
// at (4..11, 4..11).
TOwned<TBitmap> Strip() {
  // The strip is 48 wide: three images of 16 pixels each.
  TOwned<TBitmap> strip(SolidBitmap(48, 16, clFuchsia));
  for (int i = 0; i < 3; ++i) {
    strip->Canvas()->Brush()->SetColor(kFaces[i]);
    // The right and bottom edges are exclusive, so the square covers x and y 4 to 11, which
    // InSquare matches.
    strip->Canvas()->FillRect(TRect(i * 16 + 4, 4, i * 16 + 12, 12));
  }
  return strip;
}

bool InSquare(int x, int y) { return x >= 4 && x < 12 && y >= 4 && y < 12; }

// An 8 x 8 red image: opaque on the left, half transparent top right, clear bottom right,
// with the given alpha format (the colours premultiplied when it says so).
TOwned<TBitmap> RedWithAlpha(TAlphaFormat format, uint8_t clearAlphaByte) {
  TOwned<TBitmap> image(new TBitmap(8, 8, TPixelFormat::pf32bit));
  image->SetAlphaFormat(format);
  for (int y = 0; y < 8; ++y) {
    uint8_t* row = image->ScanLine(y);
    for (int x = 0; x < 8; ++x) {
      // Columns 0-3 are opaque, while columns 4-7 get alpha 128 in rows 0-3 and clearAlphaByte in
      // rows 4-7.
      uint8_t a = x < 4 ? 255 : (y < 4 ? 128 : clearAlphaByte);
      // When premultiplied, red equals the alpha, so it is 128 in the half-transparent quadrant.
      uint8_t red = format == TAlphaFormat::afPremultiplied ? a : 255;
      row[x * 4 + 0] = 0;
      row[x * 4 + 1] = 0;
      // Index 2 of each 4-byte pixel is red, and index 3 is the fourth (alpha) byte.
      row[x * 4 + 2] = red;
      row[x * 4 + 3] = a;
    }
  }
  image->Modified();
  return image;
}

TEST(ImageListTest, ThirtyTwoBitImagesKeepTheirAlphaUnlessItMeansNothing) {
  const struct {
    TAlphaFormat Format;
    uint8_t ClearByte;  // the fourth byte where the image should be clear
    TColor Opaque, Half, Clear;
  } cases[] = {
      {TAlphaFormat::afDefined, 0, clRed, RGB(128, 0, 127), clBlue},
      {TAlphaFormat::afPremultiplied, 0, clRed, RGB(128, 0, 127), clBlue},
      // A bitmap drawn by GDI: the fourth bytes are no alpha, the image is opaque.
      {TAlphaFormat::afIgnored, 7, clRed, clRed, clRed},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(EnumName(c.Format)));
    TOwned<TImageList> list(new TImageList(nullptr));
    list->SetSize(8, 8);
    TOwned<TBitmap> image = RedWithAlpha(c.Format, c.ClearByte);
    EXPECT_EQ(list->Add(*image, nullptr), 0);
    // Pixel (6,6) lies in the clear quadrant, so its fourth byte must still be the case's
    // ClearByte.
    EXPECT_EQ(image->ScanLine(6)[6 * 4 + 3], c.ClearByte);  // the caller's bitmap is untouched
    TOwned<TBitmap> dest(SolidBitmap(8, 8, clBlue));
    list->Draw(*dest->Canvas(), 0, 0, 0);
    // The red, green and blue bytes of the two colours may each differ by up to 2, which allows
    // for rounding in blending.
    auto similar = [](TColor a, TColor b) {
      for (int shift : {0, 8, 16})
        if (std::abs(((a >> shift) & 0xFF) - ((b >> shift) & 0xFF)) > 2) return false;
      return true;
    };
    // Pixels (1,1), (6,1) and (6,6) fall in the opaque, half and clear quadrants respectively.
    EXPECT_PRED2(similar, ColorAt(*dest, 1, 1), c.Opaque);
    EXPECT_PRED2(similar, ColorAt(*dest, 6, 1), c.Half);
    EXPECT_PRED2(similar, ColorAt(*dest, 6, 6), c.Clear);
  }
}

TEST(ImageListTest, DefaultsAndPublishedSize) {
  TOwned<TImageList> list(new TImageList(nullptr));
  EXPECT_EQ(list->Width(), 16);
  EXPECT_EQ(list->Height(), 16);
  EXPECT_EQ(list->Count(), 0);
  // The width and height are set through the property system by name, not through SetSize.
  EXPECT_TRUE(SetOrdProp(list.get(), u"Width", 80));
  EXPECT_TRUE(SetOrdProp(list.get(), u"Height", 80));
  EXPECT_EQ(GetOrdProp(list.get(), u"Width"), 80);
  int cx = 0, cy = 0;
  // The native list's icon size must follow the published properties.
  ImageList_GetIconSize(list->Handle(), &cx, &cy);
  EXPECT_EQ(cx, 80);
  EXPECT_EQ(cy, 80);
}

TEST(ImageListTest, AMaskedStripAddsOneImagePerWidthAndDrawsTransparently) {
  TOwned<TImageList> list(new TImageList(nullptr));
  TOwned<TBitmap> strip = Strip();
  int changes = 0;
  list->OnChange = [&](TObject*) { ++changes; };
  // The result is the first new image's index, and the 48-pixel strip at the default width of 16
  // yields 3 images.
  EXPECT_EQ(list->AddMasked(*strip, clFuchsia), 0);
  EXPECT_EQ(list->Count(), 3);
  // The whole strip raises OnChange only once.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(ColorAt(*strip, 0, 0), clFuchsia);  // the caller's bitmap is untouched

  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    TOwned<TBitmap> dest(new TBitmap(20, 20));
    FillPattern(*dest);
    list->Draw(*dest->Canvas(), 2, 2, index);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        bool face = InSquare(x - 2, y - 2);
        // Drawn at (2,2), the square shows the image's colour, and elsewhere the fuchsia is
        // transparent, so the pattern shows through.
        EXPECT_EQ(ColorAt(*dest, x, y), face ? kFaces[index] : PatternColor(x, y)) << x << "," << y;
      }
  }
}

TEST(ImageListTest, AddWithAMaskBitmap) {
  TOwned<TImageList> list(new TImageList(nullptr));
  TOwned<TBitmap> image(SolidBitmap(16, 16, clYellow));
  // In the 1-bit mask, black marks opaque pixels and white marks transparent ones.
  TOwned<TBitmap> mask(SolidBitmap(16, 16, clWhite, TPixelFormat::pf1bit));
  mask->Canvas()->Brush()->SetColor(clBlack);
  mask->Canvas()->FillRect(TRect(0, 0, 8, 16));  // left half opaque
  EXPECT_EQ(list->Add(*image, mask.get()), 0);
  EXPECT_EQ(list->Add(*image, nullptr), 1);  // no mask: all opaque
  TOwned<TBitmap> dest(SolidBitmap(32, 16, clNavy));
  list->Draw(*dest->Canvas(), 0, 0, 0);
  list->Draw(*dest->Canvas(), 16, 0, 1);
  // Local x 12 of the first image is masked out, while the second image is drawn at x 16 with no
  // mask, so its local x 12 stays yellow.
  EXPECT_EQ(ColorAt(*dest, 3, 5), clYellow);
  EXPECT_EQ(ColorAt(*dest, 12, 5), clNavy);
  EXPECT_EQ(ColorAt(*dest, 28, 5), clYellow);
}

TEST(ImageListTest, DisabledDrawingIsGreyedAndKeepsTheBackground) {
  TOwned<TImageList> list(new TImageList(nullptr));
  list->AddMasked(*Strip(), clFuchsia);
  TOwned<TBitmap> enabled(new TBitmap(16, 16)), disabled(new TBitmap(16, 16));
  FillPattern(*enabled);
  FillPattern(*disabled);
  list->Draw(*enabled->Canvas(), 0, 0, 0, true);
  list->Draw(*disabled->Canvas(), 0, 0, 0, false);
  int differing = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      TPixel p = disabled->PixelAt(x, y);
      if (InSquare(x, y)) {
        // A pixel counts as grey when its red, green and blue are equal.
        EXPECT_TRUE(p.R == p.G && p.G == p.B) << x << "," << y;  // grey
        differing += ColorAt(*disabled, x, y) != ColorAt(*enabled, x, y);
      } else {
        EXPECT_EQ(ColorAt(*disabled, x, y), PatternColor(x, y)) << x << "," << y;
      }
    }
  // All 8 × 8 = 64 pixels of the square must differ from the enabled drawing.
  EXPECT_EQ(differing, 64);
}

TEST(ImageListTest, GetBitmapDeleteClearAndResize) {
  TOwned<TImageList> list(new TImageList(nullptr));
  list->AddMasked(*Strip(), clFuchsia);
  TOwned<TBitmap> copy(new TBitmap);
  copy->Canvas()->Brush()->SetColor(clWhite);
  list->GetBitmap(2, *copy);
  EXPECT_EQ(copy->Width(), 16);
  EXPECT_EQ(ColorAt(*copy, 6, 6), clBlue);
  // The image's magenta corner comes back as the white brush colour set on the copy.
  EXPECT_EQ(ColorAt(*copy, 0, 0), clWhite);
  // With only 3 images, index 3 is out of range, and so is -1 below.
  EXPECT_THROW(list->GetBitmap(3, *copy), EInvalidOperation);
  EXPECT_THROW(list->Draw(*copy->Canvas(), 0, 0, -1), EInvalidOperation);

  list->Delete(0);
  EXPECT_EQ(list->Count(), 2);
  list->GetBitmap(0, *copy);
  // Deleting image 0 moves the later images down, so the lime one is now at index 0.
  EXPECT_EQ(ColorAt(*copy, 6, 6), clLime);
  list->Clear();
  EXPECT_EQ(list->Count(), 0);
  list->AddMasked(*Strip(), clFuchsia);
  list->SetSize(24, 24);
  // Changing the size removes all images.
  EXPECT_EQ(list->Count(), 0);
  TOwned<TBitmap> empty(new TBitmap);
  // An empty bitmap cannot be split into images.
  EXPECT_THROW(list->AddMasked(*empty, clFuchsia), EInvalidOperation);
}

TEST(ImageListTest, AnImageWhoseCanvasIsInUseCanBeAdded) {
  TOwned<TImageList> list(new TImageList(nullptr));
  TOwned<TBitmap> strip = Strip();
  strip->Canvas()->Lock();  // its DC holds the bitmap
  EXPECT_EQ(list->AddMasked(*strip, clFuchsia), 0);
  strip->Canvas()->Unlock();
  // The strip is added while its canvas is locked, and all three images must still arrive.
  EXPECT_EQ(list->Count(), 3);
}

}  // namespace
