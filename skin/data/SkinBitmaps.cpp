/*
 * Draws skin images with GDI. One frame is picked out of a strip and cut into nine or three
 * slices, whose margins keep their size while the middle stretches or tiles. The result goes onto
 * a device context either opaque or with a colour key. The slicing routines first build an
 * off-screen 24-bit bitmap and hand it to PutAt, which keys out kSkinTransparent through
 * DrawTransparent's mask. Alongside sit helpers for window regions from a key colour, colour
 * blending and saturation, cached gradients, pixel remapping and painting a parent's background
 * behind a control.
 */
#include "skin/data/SkinBitmaps.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "framework/controls/WinControl.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Colors.h"
#include "framework/graphics/GdiHandle.h"

namespace {

bool Usable(const TBitmap* image) { return image != nullptr && !image->Empty(); }

int Clamp(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }

// Margins inside the frame: each at least 0, and the two of an axis leaving at least
// one pixel of middle when the frame has two, so a wider target always has a middle
// to stretch (the far margin gives way first).
TSkinMargins ClampMargins(const TSkinMargins& m, int fw, int fh) {
  const auto axis = [](int first, int second, int size, int& a, int& b) {
    // room is size - 1 for frames of two or more pixels. Example: fw = 10 with margins 8 and 8
    // keeps Left at 8 and cuts Right to 1, leaving one middle pixel.
    const int room = size > 1 ? size - 1 : size;
    a = Clamp(first, 0, room);
    b = Clamp(second, 0, room - a);
  };
  TSkinMargins c;
  axis(m.Left, m.Right, fw, c.Left, c.Right);
  axis(m.Top, m.Bottom, fh, c.Top, c.Bottom);
  return c;
}

HDC ImageDC(TBitmap* image) { return image->Canvas()->Handle(); }

void Stretch(HDC dest, int dx, int dy, int dw, int dh, HDC src, int sx, int sy, int sw, int sh) {
  // Empty or negative sizes are skipped; StretchBlt would take a negative size as a mirror rather
  // than as nothing to draw.
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  StretchBlt(dest, dx, dy, dw, dh, src, sx, sy, sw, sh, SRCCOPY);
}

// Puts a bitmap of the target's size at the target, keyed or opaque.
void PutAt(HDC dc, const TRect& target, TBitmap* bitmap, bool transparent) {
  if (transparent) {
    DrawTransparent(dc, target, bitmap, kSkinTransparent);
  } else {
    BitBlt(dc, target.Left, target.Top, target.Width(), target.Height(), ImageDC(bitmap), 0, 0, SRCCOPY);
  }
}

struct TGradientSlot {
  std::vector<COLORREF> Colours;
};

// Sixteen gradient tables are reused round robin by GradientTable, and g_nextGradient is the slot
// overwritten next.
TGradientSlot g_gradients[16];
int g_nextGradient = 0;

}  // namespace

TRect SkinFrameRect(const TBitmap& image, bool vertical, int frameCount, int frameIndex) {
  // An out-of-range index is clamped: 0 or less gives the first frame, and too large gives the
  // last. Example: a 120-pixel strip of 4 frames gives frame 3 at x 60..89. Pixels left over from
  // a width not divisible by n fall outside every frame.
  const int n = frameCount > 1 ? frameCount : 1;
  const int k = Clamp(frameIndex, 1, n);
  if (vertical) {
    const int fh = image.Height() / n;
    return TRect::Bounds(0, (k - 1) * fh, image.Width(), fh);
  }
  const int fw = image.Width() / n;
  return TRect::Bounds((k - 1) * fw, 0, fw, image.Height());
}

TBitmap* NineSliceBitmap(const TRect& target, TBitmap* image, const TSkinMargins& margins, bool vertical,
                         bool tile, int frameCount, int frameIndex) {
  const int W = target.Width(), H = target.Height();
  if (W <= 0 || H <= 0 || !Usable(image)) return nullptr;
  const TRect frame = SkinFrameRect(*image, vertical, frameCount, frameIndex);
  const int x0 = frame.Left, y0 = frame.Top, fw = frame.Width(), fh = frame.Height();
  TSkinMargins m = ClampMargins(margins, fw, fh);
  // A target smaller than both margins together drops that axis's margins, so the frame is
  // stretched whole along it.
  if (W < m.Left + m.Right) m.Left = m.Right = 0;
  if (H < m.Top + m.Bottom) m.Top = m.Bottom = 0;
  const int L = m.Left, T = m.Top, R = m.Right, B = m.Bottom;

  // The caller owns the returned bitmap. Null is returned for an empty target or an unusable
  // image.
  auto* result = new TBitmap(W, H, TPixelFormat::pf24bit);
  HDC d = ImageDC(result);
  HDC s = ImageDC(image);
  SetStretchBltMode(d, COLORONCOLOR);
  // Later parts cover earlier ones where they overlap (a tiled centre's overhang).
  if (L * T > 0) Stretch(d, 0, 0, L, T, s, x0, y0, L, T);
  if (L * B > 0) Stretch(d, 0, H - B, L, B, s, x0, y0 + fh - B, L, B);
  if (R * T > 0) Stretch(d, W - R, 0, R, T, s, x0 + fw - R, y0, R, T);
  if (L > 0) Stretch(d, 0, T, L, H - B - T, s, x0, y0 + T, L, fh - B - T);
  if (T > 0) Stretch(d, L, 0, W - R - L, T, s, x0 + L, y0, fw - R - L, T);
  const TRect centreSource(x0 + L, y0 + T, x0 + fw - R, y0 + fh - B);
  if (tile) {
    TileRect(*result->Canvas(), TRect(L, T, W - R, H - B), image, centreSource);
    // d is read from the result's canvas again after TileRect has drawn through that canvas, so
    // the later blits use its current handle.
    d = ImageDC(result);
  } else {
    Stretch(d, L, T, W - R - L, H - B - T, s, centreSource.Left, centreSource.Top, centreSource.Width(),
            centreSource.Height());
  }
  // Example: W = 100, L = R = 10 and a 30-wide centre tile at 10, 40 and 70. The last tile reaches
  // x 100 and is covered back to 90 by the right-hand parts drawn from here.
  if (R * B > 0) Stretch(d, W - R, H - B, R, B, s, x0 + fw - R, y0 + fh - B, R, B);
  if (R > 0) Stretch(d, W - R, T, R, H - B - T, s, x0 + fw - R, y0 + T, R, fh - B - T);
  if (B > 0) Stretch(d, L, H - B, W - R - L, B, s, x0 + L, y0 + fh - B, fw - R - L, B);
  return result;
}

void DrawSkinImage(HDC dc, const TRect& target, TBitmap* image, bool vertical, bool tile, bool transparent,
                   int frameCount, int frameIndex, const TSkinMargins& margins) {
  // An empty target draws nothing, and so does a null slice, which comes from an unusable image.
  if (target.Width() <= 0 || target.Height() <= 0) return;
  TOwned<TBitmap> slice(NineSliceBitmap(target, image, margins, vertical, tile, frameCount, frameIndex));
  if (slice) PutAt(dc, target, slice.get(), transparent);
}

void TileRect(TCanvas& canvas, const TRect& target, TBitmap* image, const TRect& source) {
  // The source area is first copied into its own bitmap, so every tile is a plain unscaled blit
  // from 0,0.
  if (!Usable(image) || source.Width() <= 0 || source.Height() <= 0) return;
  TOwned<TBitmap> piece(new TBitmap(source.Width(), source.Height(), TPixelFormat::pf24bit));
  BitBlt(ImageDC(piece.get()), 0, 0, source.Width(), source.Height(), ImageDC(image), source.Left, source.Top,
         SRCCOPY);
  HDC dest = canvas.Handle();
  HDC from = ImageDC(piece.get());
  // Whole tiles: the last ones may run past the target.
  for (int y = target.Top; y < target.Bottom; y += source.Height())
    for (int x = target.Left; x < target.Right; x += source.Width())
      BitBlt(dest, x, y, source.Width(), source.Height(), from, 0, 0, SRCCOPY);
}

// Only the horizontal margins are used. The left end, the repeated middle and the right end are
// each stretched to the full height H; vertical only chooses how frames are cut. Example: W = 100,
// L = R = 5 and a 10-pixel middle give tiles at 5, 15, ... 85, the last ending at 95 where the
// right end starts.
void DrawThreeSliceTiled(TCanvas& canvas, const TRect& target, TBitmap* image, bool vertical, bool transparent,
                         int frameCount, int frameIndex, const TSkinMargins& margins) {
  const int W = target.Width(), H = target.Height();
  if (W <= 0 || H <= 0 || !Usable(image)) return;
  const TRect frame = SkinFrameRect(*image, vertical, frameCount, frameIndex);
  const int fw = frame.Width(), fh = frame.Height();
  const TSkinMargins m = ClampMargins(margins, fw, fh);
  const int L = m.Left, R = m.Right, middle = fw - L - R;
  TOwned<TBitmap> strip(new TBitmap(W, H, TPixelFormat::pf24bit));
  HDC d = ImageDC(strip.get());
  HDC s = ImageDC(image);
  SetStretchBltMode(d, COLORONCOLOR);
  Stretch(d, 0, 0, L, H, s, frame.Left, frame.Top, L, fh);
  if (middle > 0)
    for (int x = L; x < W - R; x += middle) Stretch(d, x, 0, middle, H, s, frame.Left + L, frame.Top, middle, fh);
  Stretch(d, W - R, 0, R, H, s, frame.Left + fw - R, frame.Top, R, fh);
  PutAt(canvas.Handle(), target, strip.get(), transparent);
}

void DrawThreeSliceStretched(HDC dc, const TRect& target, TBitmap* image, bool vertical, int frameCount,
                             int frameIndex, const TSkinMargins& margins) {
  const int W = target.Width(), H = target.Height();
  if (W <= 0 || H <= 0 || !Usable(image)) return;
  const TRect frame = SkinFrameRect(*image, vertical, frameCount, frameIndex);
  const int fw = frame.Width(), fh = frame.Height();
  HDC s = ImageDC(image);
  // A frame wider than the target is squeezed whole, without slices, so the fixed margins cannot
  // exceed the target.
  if (fw > W) {
    Stretch(dc, target.Left, target.Top, W, H, s, frame.Left, frame.Top, fw, fh);
    return;
  }
  const TSkinMargins m = ClampMargins(margins, fw, fh);
  const int L = m.Left, R = m.Right;
  // Drawn directly onto dc with no key colour. This is reached only when W >= fw, and for frames
  // two or more pixels wide the clamp leaves L + R <= fw - 1, so the middle gets at least one
  // pixel.
  Stretch(dc, target.Left, target.Top, L, H, s, frame.Left, frame.Top, L, fh);
  Stretch(dc, target.Left + L, target.Top, W - R - L, H, s, frame.Left + L, frame.Top, fw - R - L, fh);
  Stretch(dc, target.Right - R, target.Top, R, H, s, frame.Left + fw - R, frame.Top, R, fh);
}

// Frames are always cut horizontally here, and the whole frame is stretched to the target with no
// fixed margins.
void DrawFrameStretched(HDC dc, const TRect& target, TBitmap* image, bool transparent, int frameCount,
                        int frameIndex) {
  const int W = target.Width(), H = target.Height();
  if (W <= 0 || H <= 0 || !Usable(image)) return;
  const TRect frame = SkinFrameRect(*image, false, frameCount, frameIndex);
  TOwned<TBitmap> stretched(new TBitmap(W, H, TPixelFormat::pf24bit));
  HDC d = ImageDC(stretched.get());
  SetStretchBltMode(d, COLORONCOLOR);
  Stretch(d, 0, 0, W, H, ImageDC(image), frame.Left, frame.Top, frame.Width(), frame.Height());
  PutAt(dc, target, stretched.get(), transparent);
}

void DrawFrameCentred(HDC dc, const TRect& target, TBitmap* image, bool transparent, int frameCount,
                      int frameIndex) {
  const int W = target.Width(), H = target.Height();
  if (W <= 0 || H <= 0 || !Usable(image)) return;
  const TRect frame = SkinFrameRect(*image, false, frameCount, frameIndex);
  const int fw = frame.Width(), fh = frame.Height();
  if (fw <= 0 || fh <= 0) return;
  // C++ division truncates toward zero, as the layout arithmetic wants.
  const TRect at = TRect::Bounds(target.Left + (W - fw) / 2, target.Top + (H - fh) / 2, fw, fh);
  // Example: a 20x20 frame in a 15x30 target sits 2 pixels left of the target and 5 pixels down,
  // overhanging both sides.
  TOwned<TBitmap> piece(new TBitmap(fw, fh, TPixelFormat::pf24bit));
  BitBlt(ImageDC(piece.get()), 0, 0, fw, fh, ImageDC(image), frame.Left, frame.Top, SRCCOPY);
  PutAt(dc, at, piece.get(), transparent);
}

// Reads the image from its origin over the rect's size; PutAt always passes a bitmap made to the
// size of the rect it targets.
void DrawTransparent(HDC dc, const TRect& rect, TBitmap* image, TColor key) {
  const int w = rect.Width(), h = rect.Height();
  if (w <= 0 || h <= 0 || !Usable(image)) return;
  HDC src = ImageDC(image);
  // Monochrome mask: a blit to one bit per pixel turns the background colour white.
  TBitmapHandle mask(CreateBitmap(w, h, 1, 1, nullptr));
  {
    TScopedMemoryDC maskDC(mask.Get());
    // The background colour is set on the source DC only for the mask blit and is restored right
    // after it.
    const COLORREF oldBk = SetBkColor(src, ColorToRGB(key));
    BitBlt(maskDC.Get(), 0, 0, w, h, src, 0, 0, SRCCOPY);
    SetBkColor(src, oldBk);
  }
  // Where the mask is white (key pixels) the destination stays; elsewhere the image.
  MaskBlt(dc, rect.Left, rect.Top, w, h, src, 0, 0, mask.Get(), 0, 0, MAKEROP4(0x00AA0029, SRCCOPY));
}

// Paints the parent's background into dc beneath a control. The viewport is shifted by the
// control's position, so the parent's point (Left, Top) lands at the DC origin. The clip keeps
// drawing inside the control's client area in parent coordinates. SaveDC and RestoreDC undo both
// the offset and the clip.
void PaintParentBackground(TControl* control, HDC dc) {
  if (control == nullptr || control->Parent() == nullptr) return;
  TWinControl* parent = control->Parent();
  const int saved = SaveDC(dc);
  POINT old;
  OffsetViewportOrgEx(dc, -control->Left(), -control->Top(), &old);
  const TRect client = control->ClientRect().Offset(control->Left(), control->Top());
  IntersectClipRect(dc, client.Left, client.Top, client.Right, client.Bottom);
  SendMessageW(parent->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  SendMessageW(parent->Handle(), WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  RestoreDC(dc, saved);
}

// Builds a region from the image's non-key pixels. Each row's runs of such pixels become
// one-pixel-high rectangles, shifted by dx and dy. A pixel is transparent when each channel lies
// between the key's value and that value plus its tolerance, capped at 255. Example: key (255, 0,
// 255) with green tolerance 10 also treats (255, 7, 255) as transparent.
HRGN RegionFromBitmap(TBitmap* image, int dx, int dy, int blueTolerance, int greenTolerance, int redTolerance,
                      TColor key) {
  // An unusable image gives the empty region created here.
  HRGN result = CreateRectRgn(0, 0, 0, 0);
  if (!Usable(image)) return result;
  const COLORREF k = ColorToRGB(key);
  const int r0 = GetRValue(k), g0 = GetGValue(k), b0 = GetBValue(k);
  const int r1 = std::min(255, r0 + redTolerance), g1 = std::min(255, g0 + greenTolerance),
            b1 = std::min(255, b0 + blueTolerance);
  const auto transparent = [&](const TPixel& p) {
    return p.R >= r0 && p.R <= r1 && p.G >= g0 && p.G <= g1 && p.B >= b0 && p.B <= b1;
  };
  // Rectangles go into region data in batches, as ExtCreateRegion takes them.
  constexpr int kBatch = 2000;
  std::vector<RECT> rects;
  rects.reserve(500);
  const auto flush = [&] {
    if (rects.empty()) return;
    std::vector<uint8_t> buffer(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = static_cast<DWORD>(rects.size());
    data->rdh.nRgnSize = 0;
    // bound becomes the union of the batch's rectangles and goes into the header as rcBound.
    RECT bound{2147483647, 2147483647, 0, 0};
    for (const RECT& r : rects) {
      bound.left = std::min(bound.left, r.left);
      bound.top = std::min(bound.top, r.top);
      bound.right = std::max(bound.right, r.right);
      bound.bottom = std::max(bound.bottom, r.bottom);
    }
    data->rdh.rcBound = bound;
    std::copy(rects.begin(), rects.end(), reinterpret_cast<RECT*>(data->Buffer));
    HRGN part = ExtCreateRegion(nullptr, static_cast<DWORD>(buffer.size()), data);
    if (part != nullptr) {
      CombineRgn(result, result, part, RGN_OR);
      DeleteObject(part);
    }
    rects.clear();
  };
  for (int y = 0; y < image->Height(); ++y) {
    int x = 0;
    while (x < image->Width()) {
      while (x < image->Width() && transparent(image->PixelAt(x, y))) ++x;
      const int x1 = x;
      while (x < image->Width() && !transparent(image->PixelAt(x, y))) ++x;
      if (x > x1) {
        rects.push_back(RECT{x1 + dx, y + dy, x + dx, y + dy + 1});
        // A full batch is merged into result at once. The last, partial batch is merged by the
        // flush after the scan.
        if (static_cast<int>(rects.size()) == kBatch) flush();
      }
    }
  }
  flush();
  return result;
}

// Weights below 100 are percent of colour1, and 100 and above are per mille; each channel rounds
// to nearest. Example: weight 50 mixes 200 with 100 into (10000 + 5000 + 50) / 100 = 150. Weight
// 150 takes 15% of colour1 and 85% of colour2.
TColor Blend(TColor colour1, TColor colour2, int weight) {
  const COLORREF a = ColorToRGB(colour1), b = ColorToRGB(colour2);
  const int scale = weight < 100 ? 100 : 1000;
  const auto mix = [&](int shift) {
    const int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    return ((ca * weight + cb * (scale - weight) + scale / 2) / scale) & 0xFF;
  };
  return static_cast<TColor>(mix(0) | (mix(8) << 8) | (mix(16) << 16));
}

namespace {

// Looks for a cached table of n colours whose ends are c1 and c2, scanning slots 15 down to 0. An
// unused slot has size 0, which fails the size test before front() is read. If nothing matches,
// the next slot is overwritten.
const std::vector<COLORREF>& GradientTable(int n, COLORREF c1, COLORREF c2) {
  for (int i = 15; i >= 0; --i) {
    const std::vector<COLORREF>& t = g_gradients[i].Colours;
    if (static_cast<int>(t.size()) == n && t.front() == c1 && t.back() == c2) return t;
  }
  std::vector<COLORREF>& t = g_gradients[g_nextGradient].Colours;
  g_nextGradient = (g_nextGradient + 1) % 16;
  t.assign(static_cast<size_t>(n), 0);
  const int r1 = GetRValue(c1), g1 = GetGValue(c1), b1 = GetBValue(c1);
  const int dR = GetRValue(c2) - r1, dG = GetGValue(c2) - g1, dB = GetBValue(c2) - b1;
  if (n == 1) {
    t[0] = RGB(r1 + dR / 2, g1 + dG / 2, b1 + dB / 2);
    return t;
  }
  // Each step rounds to nearest by adding half the divisor. Example: 0 to 255 over n = 4 gives d =
  // 3 and h = 1, and the values 0, 85, 170, 255.
  const int d = n - 1, h = d / 2;
  for (int i = 0; i < n; ++i)
    t[i] = RGB(r1 + (h + i * dR) / d, g1 + (h + i * dG) / d, b1 + (h + i * dB) / d);
  return t;
}

}  // namespace

void GradientFill(HDC dc, const TRect& rect, TColor colour1, bool vertical, TColor colour2) {
  const RECT r = rect.ToRECT();
  if (!RectVisible(dc, &r)) return;
  const COLORREF c1 = ColorToRGB(colour1), c2 = ColorToRGB(colour2);
  const int n = vertical ? rect.Height() : rect.Width();
  if (n <= 0) return;
  RECT clip;
  GetClipBox(dc, &clip);
  const int start = vertical ? rect.Top : rect.Left;
  const int clipStart = vertical ? clip.top : clip.left;
  const int clipEnd = vertical ? clip.bottom : clip.right;
  const int first = clipStart > start && clipStart < start + n ? clipStart - start : 0;
  const int last = clipEnd > start && clipEnd < start + n ? clipEnd - start - 1 : n - 1;
  // A copy: a nested call may reuse the slot while we draw.
  const std::vector<COLORREF> table = GradientTable(n, c1, c2);
  for (int i = first; i <= last; ++i) {
    TBrushHandle brush(CreateSolidBrush(table[i]));
    const RECT line = vertical ? RECT{rect.Left, start + i, rect.Right, start + i + 1}
                               : RECT{start + i, rect.Top, start + i + 1, rect.Bottom};
    FillRect(dc, &line, brush.Get());
  }
}

// Turns every (255, 0, 255) pixel into colour, working on 24-bit scan lines whose bytes run blue,
// green, red.
void ReplaceColour(TBitmap* image, TColor colour) {
  if (!Usable(image)) return;
  image->SetPixelFormat(TPixelFormat::pf24bit);
  const COLORREF c = ColorToRGB(colour);
  for (int y = 0; y < image->Height(); ++y) {
    uint8_t* row = image->ScanLine(y);
    for (int x = 0; x < image->Width(); ++x) {
      uint8_t* p = row + 3 * x;  // B, G, R
      if (p[0] == 255 && p[1] == 0 && p[2] == 255) {
        p[0] = GetBValue(c);
        p[1] = GetGValue(c);
        p[2] = GetRValue(c);
      }
    }
  }
  image->Modified();
}

namespace {

// Rewrites a 24-bit image pixel by pixel: out(x, y) = in(source(x, y)).
template <class Map>
void Remap(TBitmap* image, int width, int height, Map source) {
  if (!Usable(image)) return;
  image->SetPixelFormat(TPixelFormat::pf24bit);
  const int w = image->Width(), h = image->Height();
  // The whole image is copied out first because SetSize may change the dimensions, and any output
  // pixel may read from anywhere in the old image.
  std::vector<uint8_t> in(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) std::copy_n(image->ScanLine(y), 3 * w, in.begin() + static_cast<size_t>(y) * w * 3);
  image->SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = image->ScanLine(y);
    for (int x = 0; x < width; ++x) {
      const POINT from = source(x, y, w, h);
      std::copy_n(in.begin() + (static_cast<size_t>(from.y) * w + from.x) * 3, 3, row + 3 * x);
    }
  }
  image->Modified();
}

}  // namespace

void MirrorHorizontal(TBitmap* image) {
  if (!Usable(image)) return;
  Remap(image, image->Width(), image->Height(), [](int x, int y, int w, int) { return POINT{w - 1 - x, y}; });
}

void FlipVertical(TBitmap* image) {
  if (!Usable(image)) return;
  Remap(image, image->Width(), image->Height(), [](int x, int y, int, int h) { return POINT{x, h - 1 - y}; });
}

void RotateLeft(TBitmap* image) {
  if (!Usable(image)) return;
  // (x, y) goes to (y, width - 1 - x): the new pixel (X, Y) comes from (width - 1 - Y, X).
  Remap(image, image->Height(), image->Width(), [](int X, int Y, int w, int) { return POINT{w - 1 - Y, X}; });
}

void RotateRight(TBitmap* image) {
  if (!Usable(image)) return;
  // (x, y) goes to (height - 1 - y, x): the new pixel (X, Y) comes from (Y, height - 1 - X).
  Remap(image, image->Height(), image->Width(), [](int X, int Y, int, int h) { return POINT{Y, h - 1 - X}; });
}

// Gives 200 for any colour whose brightest channel is below 160. Otherwise it gives (high - low) /
// high scaled to 0..255. Example: (200, 150, 100) gives 0.5 * 255 = 127.5, which rounds to 128,
// and (255, 128, 0) gives 255.
int Saturation(TColor colour) {
  const COLORREF c = ColorToRGB(colour);
  const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  const int high = std::max({r, g, b}), low = std::min({r, g, b});
  if (high < 160) return 200;
  const double s = high == 0 ? 0.0 : double(high - low) / high;
  return static_cast<int>(std::nearbyint(s * 255));  // ties to even
}
