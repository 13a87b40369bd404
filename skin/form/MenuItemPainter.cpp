/*
 * Paints one menu item from a TMenuItemLook snapshot with the colours and MenuItem skin object of
 * a skin data component. Draw composes the item in an offscreen bitmap: when the skin item has an
 * image, it starts from the popup skinner's rendered background (or the menu colour), adds the
 * skinned item frame or separator and then the glyph and text; otherwise DrawPlain fills with the
 * menu or highlight colour. Draw also tells the skin manager that popups may come from the menu
 * bar and links the item's menu to the newest popup skinner. DrawContent lays out the glyph box,
 * caption and shortcut, mirrored for right-to-left menus.
 */
#include "skin/form/MenuItemPainter.h"

#include <algorithm>

#include "framework/forms/Screen.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Colors.h"
#include "framework/graphics/GdiHandle.h"
#include "framework/graphics/ImageList.h"
#include "framework/menus/Menu.h"
#include "framework/menus/MenuItem.h"
#include "framework/menus/ShortCut.h"
#include "skin/data/SkinBitmaps.h"
#include "skin/data/SkinData.h"
#include "skin/data/SkinManage.h"

namespace {

// Where the popup window's client area starts inside its frame.
constexpr int kPopupBorder = 3;
// Glyph box size without an image list, and the least width of a checked item's box.
constexpr int kGlyph = 16;
// OBM_CHECK: the platform's check-mark bitmap (winuser.h shows it only with OEMRESOURCE).
constexpr ULONG_PTR kCheckMarkBitmap = 32760;

bool HasImage(const TDataSkinObject* o) { return o != nullptr && o->Image != nullptr && !o->Image->Empty(); }

// A top-level item shows in its menu's handle, and only once that is allocated; deeper items show
// in their parent item's handle; the root item gives null.
HMENU MenuShowing(TMenuItem* item) {
  TMenuItem* parent = item->Parent();
  if (parent == nullptr) return nullptr;
  if (parent->Parent() == nullptr) {
    TMenu* menu = item->GetParentMenu();
    return menu != nullptr && menu->HandleAllocated() ? menu->Handle() : nullptr;
  }
  return parent->Handle();
}

// A checkered brush of two colours, as a checked item's glyph box is filled.
HBRUSH CheckeredBrush(COLORREF a, COLORREF b) {
  // An 8x8 pattern alternating the two colours pixel by pixel; the caller owns the returned brush
  // (DrawContent wraps it in TBrushHandle).
  TOwned<TBitmap> pattern(new TBitmap(8, 8));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) SetPixel(pattern->Canvas()->Handle(), x, y, (x + y) % 2 == 0 ? a : b);
  pattern->Dormant();
  return CreatePatternBrush(pattern->Handle());
}

}  // namespace

// Images and RightToLeft keep their defaults when the item has no parent menu; any BiDi mode other
// than left-to-right counts as right-to-left.
TMenuItemLook TMenuItemLook::Of(TMenuItem* item) {
  TMenuItemLook look;
  look.Caption = item->Caption();
  look.ShortCut = ShortCutToText(item->ShortCut());
  look.Enabled = item->Enabled();
  look.Checked = item->Checked();
  look.Default = item->Default();
  look.ImageIndex = item->ImageIndex();
  if (TMenu* menu = item->GetParentMenu()) {
    look.Images = menu->Images();
    look.RightToLeft = menu->BiDiMode() != TBiDiMode::bdLeftToRight;
  }
  look.ParentMenu = MenuShowing(item);
  return look;
}

COLORREF TMenuItemPainter::Colour(int slot) const { return ColorToRGB(data_->Colours[static_cast<size_t>(slot)]); }

// Example: LeftWidth 20 with no images widens by 20 + 35 = 55.
void TMenuItemPainter::WidenSystemItem(int& width, bool hasImages) const {
  if (data_ != nullptr && data_->MenuItem != nullptr) width += data_->MenuItem->LeftWidth;
  width += hasImages ? 12 : 35;
}

void TMenuItemPainter::Draw(TCanvas& canvas, const TRect& rect, bool selected, const TMenuItemLook& item) const {
  // An empty rect draws nothing and leaves the manager untouched.
  if (rect.IsEmpty()) return;
  TSkinManage* manager = TSkinManage::Instance();
  if (manager != nullptr) manager->MarkPopupsFromBar();
  TDataSkinObject* skinItem = data_->MenuItem.get();
  if (!HasImage(skinItem)) {
    DrawPlain(canvas, rect, selected, item);
    return;
  }
  // The menu is handed to the newest unclaimed popup skinner before PopupBitmap looks the
  // background up by that menu.
  if (manager != nullptr && item.ParentMenu != nullptr) manager->SetPopupMenu(item.ParentMenu);
  const int w = rect.Width(), h = rect.Height();
  TOwned<TBitmap> bitmap(new TBitmap(w, h));
  TCanvas& b = *bitmap->Canvas();
  if (Screen != nullptr) b.Font()->Assign(Screen->MenuFont());
  TBitmap* background = manager != nullptr && item.ParentMenu != nullptr ? manager->PopupBitmap(item.ParentMenu) : nullptr;
  if (background != nullptr && !background->Empty()) {
    // The background covers the whole popup window while rect starts inside its frame, so an item
    // at (0,20) reads from (3,23).
    BitBlt(b.Handle(), 0, 0, w, h, background->Canvas()->Handle(), rect.Left + kPopupBorder, rect.Top + kPopupBorder,
           SRCCOPY);
  } else {
    b.Brush()->SetColor(data_->Colours[scMenu]);
    b.FillRect(TRect(0, 0, w, h));
  }
  if (!item.IsLine()) {
    const TSkinMargins margins{skinItem->LeftWidth, skinItem->TopHeight, skinItem->RightWidth, skinItem->BottomHeight};
    DrawSkinImage(b.Handle(), TRect(0, 0, w, h), skinItem->Image.get(), false, skinItem->Tile != 0,
                  skinItem->Trans != 0, 5, selected ? 4 : 1, margins);
    DrawContent(b, TRect(0, 0, w, h), selected, item);
  } else {
    DrawSeparatorLine(b.Handle(), TRect(0, 0, w, h));
  }
  // Everything is drawn offscreen and reaches the canvas in one copy.
  BitBlt(canvas.Handle(), rect.Left, rect.Top, w, h, b.Handle(), 0, 0, SRCCOPY);
}

void TMenuItemPainter::DrawPlain(TCanvas& canvas, const TRect& rect, bool selected, const TMenuItemLook& item) const {
  const int w = rect.Width(), h = rect.Height();
  TOwned<TBitmap> bitmap(new TBitmap(w, h));
  TCanvas& b = *bitmap->Canvas();
  if (Screen != nullptr) b.Font()->Assign(Screen->MenuFont());
  b.Brush()->SetColor(data_->Colours[selected ? scHilight : scMenu]);
  b.FillRect(TRect(0, 0, w, h));
  DrawContent(b, TRect(0, 0, w, h), selected, item);
  BitBlt(canvas.Handle(), rect.Left, rect.Top, w, h, b.Handle(), 0, 0, SRCCOPY);
}

// Stretches the bottom rows of the skin frame in three parts: left and right ends at their own
// widths, the middle across the rest. Example: frame 40x10, LeftWidth 6, RightWidth 6, rect 100x4
// gives sh 4, ends of 6 and a middle of 88 stretched from 28 source columns.
void TMenuItemPainter::DrawSeparatorLine(HDC dc, const TRect& rect) const {
  TDataSkinObject* o = data_->MenuItem.get();
  TBitmap* image = o->Image.get();
  const TRect frame = SkinFrameRect(*image, false, 5, 2);
  // A separator lower than the image takes the bottom rows of the frame.
  const int sh = std::min(rect.Height(), frame.Height());
  const int sy = frame.Bottom - sh;
  // R is clamped to what L leaves, so the source middle width is never negative.
  const int L = std::min(o->LeftWidth, frame.Width()), R = std::min(o->RightWidth, frame.Width() - L);
  const int W = rect.Width();
  if (sh <= 0 || W <= 0) return;
  TOwned<TBitmap> line(new TBitmap(W, sh));
  HDC d = line->Canvas()->Handle();
  HDC s = image->Canvas()->Handle();
  SetStretchBltMode(d, COLORONCOLOR);
  // Same clamping on the target: with W 8, L 6 and R 6, lw is 6, rw 2 and the middle is skipped.
  const int lw = std::min(L, W), rw = std::min(R, W - lw);
  if (lw > 0) StretchBlt(d, 0, 0, lw, sh, s, frame.Left, sy, L, sh, SRCCOPY);
  if (W - lw - rw > 0 && frame.Width() - L - R > 0)
    StretchBlt(d, lw, 0, W - lw - rw, sh, s, frame.Left + L, sy, frame.Width() - L - R, sh, SRCCOPY);
  if (rw > 0) StretchBlt(d, W - rw, 0, rw, sh, s, frame.Right - R, sy, R, sh, SRCCOPY);
  // Only the top sh rows of rect are covered.
  DrawTransparent(dc, TRect(rect.Left, rect.Top, rect.Right, rect.Top + sh), line.get(), kSkinTransparent);
}

void TMenuItemPainter::DrawContent(TCanvas& canvas, const TRect& r, bool selected, const TMenuItemLook& item) const {
  HDC dc = canvas.Handle();
  const int leftWidth = data_->MenuItem != nullptr ? data_->MenuItem->LeftWidth : 0;
  if (item.IsLine()) {
    // Reached only from DrawPlain, since Draw sends separators to DrawSeparatorLine.
    RECT line{r.Left, r.Top + 4, r.Right, r.Bottom};
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    return;
  }
  // Example: a 12-pixel image list on a checked item gives g 16; the box sits after the skin's
  // left margin, or before it from the right in RTL.
  int g = item.Images != nullptr ? item.Images->Width() : kGlyph;
  if (item.Checked) g = std::max(g, kGlyph);
  TRect glyph = item.RightToLeft ? TRect::Bounds(r.Right - 1 - leftWidth - g, r.Top + 1, g, g)
                                 : TRect::Bounds(r.Left + 1 + leftWidth, r.Top + 1, g, g);
  // An index outside the list counts as no image, so a checked item then gets the check mark.
  const bool hasImage = item.Images != nullptr && item.ImageIndex >= 0 && item.ImageIndex < item.Images->Count();
  if (hasImage) {
    int y = glyph.Top;
    if (item.Checked) {
      // A checked image sits on a sunken checkered box kGlyph high, centred vertically, and is
      // drawn at the box's top.
      const TRect box = TRect::Bounds(glyph.Left, r.Top + (r.Height() - kGlyph) / 2, g, kGlyph);
      TBrushHandle checkered(CheckeredBrush(Colour(scButtonFace), Colour(scButtonHilight)));
      RECT b = box.ToRECT();
      FillRect(dc, &b, checkered.Get());
      DrawEdge(dc, &b, BDR_SUNKENOUTER, BF_RECT);
      y = box.Top;
    } else {
      y = r.Top + (r.Height() - item.Images->Height()) / 2;
    }
    item.Images->Draw(canvas, glyph.Left, y, item.ImageIndex, item.Enabled);
  } else if (item.Checked) {
    // Without an image a checked item gets the platform's check mark.
    HBITMAP check = LoadBitmapW(nullptr, reinterpret_cast<LPCWSTR>(kCheckMarkBitmap));
    if (check != nullptr) {
      BITMAP bm{};
      GetObjectW(check, sizeof(bm), &bm);
      TOwned<TBitmap> mark(new TBitmap(bm.bmWidth, bm.bmHeight));
      // A monochrome bitmap takes the text colour for its black pixels.
      HDC m = mark->Canvas()->Handle();
      HDC src = CreateCompatibleDC(m);
      HGDIOBJ old = SelectObject(src, check);
      SetTextColor(m, GetSysColor(COLOR_BTNTEXT));
      // White pixels of the monochrome mark take this background colour in the copy.
      SetBkColor(m, RGB(255, 0, 255));
      BitBlt(m, 0, 0, bm.bmWidth, bm.bmHeight, src, 0, 0, SRCCOPY);
      SelectObject(src, old);
      DeleteDC(src);
      DeleteObject(check);
      // Centred in the glyph box, one pixel right and down.
      const int x = glyph.Left + (glyph.Width() - bm.bmWidth) / 2 + 1;
      const int y = r.Top + (r.Height() - bm.bmHeight) / 2 + 1;
      DrawTransparent(dc, TRect::Bounds(x, y, bm.bmWidth, bm.bmHeight), mark.get(), kSkinTransparent);
    }
  }
  std::u16string caption = item.Caption, shortCut = item.ShortCut;
  // "Open\tCtrl+O" becomes caption "Open" with shortcut "Ctrl+O" when the item has none; the tail
  // is dropped from the caption either way.
  if (const size_t tab = caption.find(u'\t'); tab != std::u16string::npos) {
    if (shortCut.empty()) shortCut = caption.substr(tab + 1);
    caption.resize(tab);
  }
  // An empty caption, or one that is only the prefix sign, gets a trailing space.
  if (caption.empty() || caption == u"&") caption += u' ';
  // When the skin's shadow equals its menu text colour, the system button shadow marks disabled
  // text so it still differs from enabled text.
  const COLORREF shadow = data_->Colours[scButtonShadow] == data_->Colours[scMenuText]
                              ? GetSysColor(COLOR_BTNSHADOW)
                              : Colour(scButtonShadow);
  canvas.Font()->SetColor(!item.Enabled ? static_cast<TColor>(shadow)
                                        : data_->Colours[selected ? scHilightText : scMenuText]);
  canvas.Font()->SetStyle(item.Default ? TFontStyles{fsBold} : TFontStyles{0});
  canvas.Brush()->SetStyle(TBrushStyle::bsClear);
  SetBkMode(canvas.Handle(), TRANSPARENT);
  // The text box starts 3 pixels past the glyph box, or ends 3 before it in RTL.
  TRect box = item.RightToLeft ? TRect(r.Left + 1, r.Top, glyph.Left - 3, r.Bottom)
                               : TRect(glyph.Right + 3, r.Top, r.Right - 1, r.Bottom);
  TRect measured = box;
  // Measuring first gives the line height used to centre the caption vertically.
  canvas.DrawText(caption, measured, DT_CALCRECT | DT_NOCLIP | DT_EXPANDTABS | DT_SINGLELINE);
  const int top = r.Top + (r.Height() - measured.Height()) / 2;
  TRect text(box.Left, top, box.Right, top + measured.Height());
  canvas.DrawText(caption, text, DT_EXPANDTABS | DT_SINGLELINE | (item.RightToLeft ? DT_RIGHT | DT_RTLREADING : 0));
  if (!shortCut.empty()) {
    // The shortcut fills from the caption's end to 11 pixels short of the far edge, aligned to
    // that edge; DT_NOPREFIX draws '&' as written.
    TRect keys = item.RightToLeft ? TRect(r.Left + 11, top, box.Right - measured.Width(), top + measured.Height())
                                  : TRect(box.Left + measured.Width(), top, r.Right - 11, top + measured.Height());
    canvas.DrawText(shortCut, keys, DT_SINGLELINE | DT_NOPREFIX | (item.RightToLeft ? DT_LEFT : DT_RIGHT));
  }
}
