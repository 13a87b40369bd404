#pragma once
// The drawing primitives every skinner uses: one frame of a skin image strip drawn
// nine-, three- or one-sliced into any rectangle, magenta-keyed transparency, the
// parent's background, window regions from bitmaps, and the pixel utilities used
// while a skin loads.  Frame counts below 1 count as 1, frame indices are kept inside
// the strip and margins inside the frame, so no skin number reads outside an image.
#include <windows.h>

#include "framework/core/Types.h"
#include "framework/graphics/Bitmap.h"

class TCanvas;
class TControl;

constexpr TColor kSkinTransparent = 0xFF00FF;  // magenta

struct TSkinMargins {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The frame rectangle of a strip: frames side by side, or stacked when vertical.
TRect SkinFrameRect(const TBitmap& image, bool vertical, int frameCount, int frameIndex);

void DrawSkinImage(HDC dc, const TRect& target, TBitmap* image, bool vertical, bool tile, bool transparent,
                   int frameCount, int frameIndex, const TSkinMargins& margins);
// A new bitmap of the target's size (the caller frees it); null for an empty target
// or image.
TBitmap* NineSliceBitmap(const TRect& target, TBitmap* image, const TSkinMargins& margins, bool vertical,
                         bool tile, int frameCount, int frameIndex);
void DrawThreeSliceTiled(TCanvas& canvas, const TRect& target, TBitmap* image, bool vertical, bool transparent,
                         int frameCount, int frameIndex, const TSkinMargins& margins);
void DrawThreeSliceStretched(HDC dc, const TRect& target, TBitmap* image, bool vertical, int frameCount,
                             int frameIndex, const TSkinMargins& margins);
void DrawFrameStretched(HDC dc, const TRect& target, TBitmap* image, bool transparent, int frameCount,
                        int frameIndex);
void DrawFrameCentred(HDC dc, const TRect& target, TBitmap* image, bool transparent, int frameCount,
                      int frameIndex);
void TileRect(TCanvas& canvas, const TRect& target, TBitmap* image, const TRect& source);
void DrawTransparent(HDC dc, const TRect& rect, TBitmap* image, TColor key);
void PaintParentBackground(TControl* control, HDC dc);
// The caller owns the region (or hands it to SetWindowRgn).
HRGN RegionFromBitmap(TBitmap* image, int dx, int dy, int blueTolerance, int greenTolerance, int redTolerance,
                      TColor key);

TColor Blend(TColor colour1, TColor colour2, int weight);
void GradientFill(HDC dc, const TRect& rect, TColor colour1, bool vertical, TColor colour2);
void ReplaceColour(TBitmap* image, TColor colour);
void MirrorHorizontal(TBitmap* image);
void FlipVertical(TBitmap* image);
void RotateLeft(TBitmap* image);
void RotateRight(TBitmap* image);
int Saturation(TColor colour);
