/*
 * Derives extra skin pieces from loaded data by drawing into bitmaps with GDI: a mirrored copy of
 * the combo button, a per-frame composite of sunken edge and button, an arrow strip cut from that
 * composite, a vertical tool-bar gradient and a solid face brush. The functions edit TSkinData in
 * place and rely on one another's results. MakeComboxArrow cuts its frames from the composite only
 * when MakeComboComposite has marked the button with Style 2. MakeToolbar takes its base colour
 * from the top border through SampleSkinColour.
 */
#include "skin/data/DerivedSkinObjects.h"

#include <windows.h>

#include "framework/graphics/Canvas.h"
#include "framework/graphics/Colors.h"
#include "skin/data/SkinBitmaps.h"
#include "skin/data/SkinData.h"

namespace {

TSkinMargins MarginsOf(const TDataSkinObject& o) {
  return TSkinMargins{o.LeftWidth, o.TopHeight, o.RightWidth, o.BottomHeight};
}

// ReplaceColour later swaps exactly this colour for the button face, so areas painted here end up
// as background.
void FillMagenta(TBitmap& image, const TRect& r) {
  TBrushHandle brush(CreateSolidBrush(RGB(255, 0, 255)));
  const RECT rect = r.ToRECT();
  FillRect(image.Canvas()->Handle(), &rect, brush.Get());
}

}  // namespace

// Image2 becomes a left-right mirror of the button image at 24 bits; with no button or an empty
// image, Image2 is left as it was.
void MirrorComboButton(TSkinData& data) {
  if (!data.ComboButton || data.ComboButton->Image->Empty()) return;
  data.ComboButton->Image2->Assign(data.ComboButton->Image.get());
  data.ComboButton->Image2->SetPixelFormat(TPixelFormat::pf24bit);
  MirrorHorizontal(data.ComboButton->Image2.get());
}

// Builds one 50x21 cell for each SunkEdge frame: the edge is stretched over the cell, the button
// and any extra image go over its right w pixels, and the inside is blanked. Example: with
// SM_CXHSCROLL 17, w is 19, the button covers x 31..49 and the blank is (2,2)-(30,18).
void MakeComboComposite(TSkinData& data) {
  if (!data.SunkEdge || !data.ComboButton) return;
  TDataSkinObject& sunk = *data.SunkEdge;
  TDataSkinBorder& button = *data.ComboButton;
  const int w = GetSystemMetrics(SM_CXHSCROLL) + 2;
  const int n = sunk.Frames();
  TOwned<TBitmap> composite(new TBitmap(50 * n, 21, TPixelFormat::pf24bit));
  FillMagenta(*composite, TRect(0, 0, 50 * n, 21));
  // One scratch image for every frame, never cleared between them.
  TOwned<TBitmap> scratch(new TBitmap(50, 21, TPixelFormat::pf24bit));
  FillMagenta(*scratch, TRect(0, 0, 50, 21));
  for (int f = 1; f <= n; ++f) {
    HDC s = scratch->Canvas()->Handle();
    DrawSkinImage(s, TRect(0, 0, 50, 21), sunk.Image.get(), false, false, sunk.Trans != 0, sunk.FrameCount, f,
                  MarginsOf(sunk));
    const TRect right(50 - w, 0, 50, 21);
    DrawSkinImage(s, right, button.Image.get(), false, false, true, button.FrameCount, f, MarginsOf(button));
    if (data.ExtraImages)
      DrawFrameCentred(s, right, data.ExtraImages->Image.get(), true, data.ExtraImages->FrameCount, f);
    // Blanking after both draws erases the middle of the stretched edge, so only its rim and the
    // button keep their pixels.
    FillMagenta(*scratch, TRect(2, 2, 49 - w, 18));
    // Frame f lands at x = 50 * (f - 1), side by side, which is the horizontal layout
    // SkinFrameRect cuts frames from.
    BitBlt(composite->Canvas()->Handle(), 50 * (f - 1), 0, 50, 21, scratch->Canvas()->Handle(), 0, 0, SRCCOPY);
  }
  // The button now holds the whole composite, with a 2-pixel left margin and a w + 2 right margin,
  // so its button part stays unscaled. Style 2 tells MakeComboxArrow that the composite is in
  // place.
  button.Style = 2;
  button.LeftWidth = 2;
  button.TopHeight = sunk.TopHeight;
  button.RightWidth = w + 2;
  button.BottomHeight = sunk.BottomHeight;
  button.Image->Assign(composite.get());
  // The sunken edge gets the mirrored composite, with the button on the left, so its margins are
  // swapped: w + 2 on the left and 2 on the right.
  MirrorHorizontal(composite.get());
  sunk.Image->Assign(composite.get());
  sunk.LeftWidth = w + 2;
  sunk.RightWidth = 2;
}

// Creates ComboxArrow if it is absent. When neither branch applies (there is no button, or there
// is a SunkEdge but the button's Style is not 2), the arrow keeps whatever image and frame count
// it had.
void MakeComboxArrow(TSkinData& data) {
  if (!data.ComboxArrow) data.ComboxArrow.reset(new TDataSkinObject("ComboxArrow"));
  TDataSkinObject& arrow = *data.ComboxArrow;
  // With no sunken edge, the button image itself serves as the arrow, with its magenta turned into
  // the button face.
  if (!data.SunkEdge && data.ComboButton) {
    arrow.Image->Assign(data.ComboButton->Image.get());
    ReplaceColour(arrow.Image.get(), data.Colours[scButtonFace]);
    arrow.FrameCount = data.ComboButton->FrameCount;
  } else if (data.SunkEdge && data.ComboButton && data.ComboButton->Style == 2) {
    const int n = data.SunkEdge->Frames();
    TBitmap& source = *data.ComboButton->Image;
    // a is the width of one composite frame, and each 17x17 copy starts 19 pixels before that
    // frame's right end, at y 2. Example: 3 frames over 150 pixels give a = 50 and source x 31, 81
    // and 131.
    const int a = source.Width() / n;
    arrow.Image->Assign(nullptr);
    arrow.Image->SetPixelFormat(TPixelFormat::pf24bit);
    arrow.Image->SetSize(17 * n, 17);
    for (int i = 0; i < n; ++i)
      BitBlt(arrow.Image->Canvas()->Handle(), 17 * i, 0, 17, 17, source.Canvas()->Handle(), (i + 1) * a - 19, 2,
             SRCCOPY);
    arrow.FrameCount = n;
  }
}

// Paints Toolbar as a 10x40 vertical gradient from a lightened button face down to a mix of gray
// and the sampled skin colour. A colour with saturation above 110 uses a mix of that colour with
// white instead. Example: s = 200 gives weight (5625 - 5000) / 140 + 50 = 54, so 54% of the
// colour.
void MakeToolbar(TSkinData& data) {
  const TColor c = SampleSkinColour(data);
  const TColor top = Blend(data.Colours[scButtonFace], clWhite, 150);
  TColor bottom = Blend(clGray, c, 150);
  const int s = Saturation(c);
  if (s > 110) bottom = Blend(c, clWhite, (5625 - 25 * s) / 140 + 50);
  if (!data.Toolbar) data.Toolbar.reset(new TDataSkinObject("Toolbar"));
  TBitmap& image = *data.Toolbar->Image;
  image.Assign(nullptr);
  image.SetPixelFormat(TPixelFormat::pf24bit);
  image.SetSize(10, 40);
  GradientFill(image.Canvas()->Handle(), TRect(0, 0, 10, 40), top, true, bottom);
  image.Modified();
  data.Toolbar->FrameCount = 1;
}

// Samples the pixel a third of the way across and a third of the way down BorderTop's first frame,
// packed as R + G*256 + B*65536. Without a usable top border it falls back to the button face
// colour.
TColor SampleSkinColour(const TSkinData& data) {
  if (data.BorderTop && !data.BorderTop->Image->Empty()) {
    const TBitmap& image = *data.BorderTop->Image;
    const TPixel p = image.PixelAt(image.Width() / 3, (image.Height() / data.BorderTop->Frames()) / 3);
    return p.R + p.G * 256 + p.B * 65536;
  }
  return data.Colours[scButtonFace];
}

void MakeFaceBrush(TSkinData& data) {
  // ColorToRGB turns a possible system colour into plain RGB before the brush is made and handed
  // to FaceBrush.
  data.FaceBrush.Reset(CreateSolidBrush(ColorToRGB(data.Colours[scButtonFace])));
}
