/*
 * Wraps a native image list whose handle is made on first use at the current size. A new size
 * throws the handle away, and every image with it. Each Add method copies the caller's image, may
 * fix up its fourth bytes, and appends it. Each change that succeeds calls Changed, which raises
 * OnChange. Count answers 0 without making the handle, and CheckIndex rests on Count, so Delete,
 * Draw and GetBitmap only use handle_ once an index is known to exist.
 */
#include "framework/graphics/ImageList.h"

#include <algorithm>
#include <memory>

#include "framework/core/Exception.h"
#include "framework/core/Property.h"
#include "framework/core/Unicode.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Colors.h"
#include "framework/graphics/Icon.h"

IMPLEMENT_CLASS_WITH_PROPERTIES(TImageList) {
  p.Integer(u"Width", &TImageList::Width, &TImageList::SetWidth);
  p.Integer(u"Height", &TImageList::Height, &TImageList::SetHeight);
  p.Integer(u"Count", &TImageList::Count);
}

namespace {

void InitCommonControlsOnce() {
  // The lambda runs once, on the first call, and the function-local static makes any other first
  // callers wait for it; the result is kept only to hold that once.
  static const bool done = [] {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES};
    return InitCommonControlsEx(&icc) != FALSE;
  }();
  (void)done;
}

// A copy of the caller's bitmap that no DC holds: the image list selects what it
// is given into a DC of its own, which fails for a bitmap selected elsewhere.
TOwned<TBitmap> DetachedCopy(const TBitmap& bitmap) {
  TOwned<TBitmap> copy(new TBitmap);
  copy->Assign(&bitmap);
  copy->SetTransparent(false);
  return copy;
}

// The native list takes alpha as it stands beside the colours (straight), as a PNG has it.
void Unpremultiply(TBitmap& bitmap) {
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x, p += 4) {
      const int a = p[3];
      // Each colour byte becomes round(c * 255 / a), capped at 255, and 0 where alpha is 0.
      // Example: c = 100 and a = 128 give (25500 + 64) / 128 = 199.
      for (int c = 0; c < 3; ++c) p[c] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255, (p[c] * 255 + a / 2) / a));
    }
  }
  bitmap.SetAlphaFormat(TAlphaFormat::afDefined);
  bitmap.Modified();
}

void ClearAlpha(TBitmap& bitmap) {
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) p[x * 4 + 3] = 0;
  }
  bitmap.Modified();
}

// Monochrome DDB: 1 (white) where the mask pixel is light.
TBitmapHandle MonochromeMask(const TBitmap& mask) {
  const int w = mask.Width(), h = mask.Height();
  // Rows of a monochrome bitmap from CreateBitmap are padded to 16 bits: a width of 20 gives (20 +
  // 15) / 16 * 2 = 4 bytes per row, of which 3 are used.
  const int stride = ((w + 15) / 16) * 2;
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      TPixel p = mask.PixelAt(x, y);
      // The weights sum to 100, so this asks whether the weighted luma is at least 128; a grey of
      // (128, 128, 128) gives exactly 12800 and sets the bit, with the leftmost pixel in each
      // byte's top bit.
      if (p.R * 30 + p.G * 59 + p.B * 11 >= 128 * 100)
        bits[static_cast<size_t>(y) * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  return TBitmapHandle(CreateBitmap(w, h, 1, 1, bits.data()));
}

}  // namespace

TImageList::TImageList(TComponent* owner) : TComponent(owner) {}

TImageList::~TImageList() = default;

void TImageList::Changed() {
  if (OnChange) OnChange(this);
}

void TImageList::SetSize(int width, int height) {
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  // Sizes below 1 become 1; an unchanged size keeps the handle and its images and fires no change.
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  handle_.Reset();
  Changed();
}

HIMAGELIST TImageList::Handle() const {
  if (!handle_) {
    InitCommonControlsOnce();
    // Handle is const yet fills the mutable handle_; it throws rather than answer null.
    handle_.Reset(ImageList_Create(width_, height_, ILC_COLOR32 | ILC_MASK, 4, 4));
    if (!handle_) throw EOutOfResources(u"Cannot create an image list");
    // Masked pixels stay transparent when drawn with ILD_NORMAL.
    ImageList_SetBkColor(handle_.Get(), CLR_NONE);
  }
  return handle_.Get();
}

int TImageList::Count() const { return handle_ ? ImageList_GetImageCount(handle_.Get()) : 0; }

void TImageList::CheckIndex(int index) const {
  if (index < 0 || index >= Count())
    throw EInvalidOperation(u"Image index " + IntToStr(index) + u" out of range (" + IntToStr(Count()) + u" images)");
}

int TImageList::Add(const TBitmap& image, const TBitmap* mask) {
  if (image.Empty()) throw EInvalidOperation(u"Cannot add an empty bitmap to an image list");
  TOwned<TBitmap> copy = DetachedCopy(image);
  if (copy->PixelFormat() == TPixelFormat::pf32bit) {
    // A pf32bit copy in any other alpha format, and a copy in any other pixel format, goes in
    // unchanged.
    if (copy->AlphaFormat() == TAlphaFormat::afPremultiplied) Unpremultiply(*copy);
    // Fourth bytes that mean nothing must not pass for alpha: the mask decides.
    else if (copy->AlphaFormat() == TAlphaFormat::afIgnored) ClearAlpha(*copy);
  }
  TBitmapHandle monochrome;
  if (mask != nullptr && !mask->Empty()) monochrome = MonochromeMask(*mask);
  // With no mask, or an empty one, a null handle goes in as the mask; ImageList_Add answers the
  // index of the first image added, or -1.
  int index = ImageList_Add(Handle(), copy->Handle(), monochrome.Get());
  if (index < 0) throw EInvalidOperation(u"Failed to add an image to the image list");
  Changed();
  return index;
}

int TImageList::AddMasked(const TBitmap& image, TColor maskColor) {
  if (image.Empty()) throw EInvalidOperation(u"Cannot add an empty bitmap to an image list");
  TOwned<TBitmap> copy = DetachedCopy(image);
  // The native call gets the copy, so nothing it does to its bitmap reaches the caller's;
  // maskColor goes through ColorToRGB first.
  int index = ImageList_AddMasked(Handle(), copy->Handle(), ColorToRGB(maskColor));
  if (index < 0) throw EInvalidOperation(u"Failed to add an image to the image list");
  Changed();
  return index;
}

int TImageList::AddIcon(const TIcon& icon) {
  if (icon.Empty()) throw EInvalidOperation(u"Cannot add an empty icon to an image list");
  int index = ImageList_ReplaceIcon(Handle(), -1, icon.Handle());
  if (index < 0) throw EInvalidOperation(u"Failed to add an icon to the image list");
  Changed();
  return index;
}

void TImageList::Delete(int index) {
  CheckIndex(index);
  ImageList_Remove(handle_.Get(), index);
  Changed();
}

void TImageList::Clear() {
  // The early return also covers a list that has no handle yet, so handle_ is non-null below.
  if (Count() == 0) return;
  ImageList_RemoveAll(handle_.Get());
  Changed();
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index, bool enabled) const {
  CheckIndex(index);
  if (!enabled) return DrawDisabled(canvas, x, y, index);
  // ILD_TRANSPARENT leaves the masked pixels showing what lies below.
  ImageList_Draw(handle_.Get(), index, canvas.Handle(), x, y, ILD_TRANSPARENT);
}

void TImageList::DrawDisabled(TCanvas& canvas, int x, int y, int index) const {
  HDC dest = canvas.Handle();
  // Scratch bitmaps: the image over black, its shape over white, and a copy of the destination
  // that is greyed and blitted back.
  TOwned<TBitmap> image(new TBitmap(width_, height_, TPixelFormat::pf24bit));
  TOwned<TBitmap> shape(new TBitmap(width_, height_, TPixelFormat::pf24bit));
  TOwned<TBitmap> backdrop(new TBitmap(width_, height_, TPixelFormat::pf24bit));
  ImageList_DrawEx(handle_.Get(), index, image->Canvas()->Handle(), 0, 0, width_, height_, RGB(0, 0, 0), CLR_NONE,
                   ILD_NORMAL);
  // ILD_MASK paints the transparent part white and the image black.
  shape->Canvas()->Brush()->SetColor(clWhite);
  shape->Canvas()->FillRect(TRect(0, 0, width_, height_));
  ImageList_Draw(handle_.Get(), index, shape->Canvas()->Handle(), 0, 0, ILD_MASK);
  BitBlt(backdrop->Canvas()->Handle(), 0, 0, width_, height_, dest, x, y, SRCCOPY);
  for (int row = 0; row < height_; ++row) {
    const uint8_t* colors = static_cast<const TBitmap&>(*image).ScanLine(row);
    const uint8_t* mask = static_cast<const TBitmap&>(*shape).ScanLine(row);
    uint8_t* out = backdrop->ScanLine(row);
    for (int col = 0; col < width_; ++col) {
      // Pixels that are white in the shape are transparent and keep the backdrop; bytes run B, G,
      // R, so c[2] is red.
      if (mask[col * 3] != 0) continue;
      const uint8_t* c = colors + col * 3;
      int luma = (c[2] * 30 + c[1] * 59 + c[0] * 11) / 100;
      // Washed out: the darkest parts become a mid grey, the rest lighter.
      uint8_t grey = static_cast<uint8_t>(96 + luma / 2);
      // Grey runs from 96 at luma 0 to 96 + 127 = 223 at luma 255, in all three channels.
      out[col * 3] = out[col * 3 + 1] = out[col * 3 + 2] = grey;
    }
  }
  backdrop->Modified();
  BitBlt(dest, x, y, width_, height_, backdrop->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TImageList::GetBitmap(int index, TBitmap& bitmap) const {
  CheckIndex(index);
  bitmap.SetPixelFormat(TPixelFormat::pf24bit);
  bitmap.SetSize(width_, height_);
  // The fill uses the canvas's current brush, and that colour shows through the image's
  // transparent pixels.
  bitmap.Canvas()->FillRect(TRect(0, 0, width_, height_));
  ImageList_Draw(handle_.Get(), index, bitmap.Canvas()->Handle(), 0, 0, ILD_TRANSPARENT);
  bitmap.Modified();
}
