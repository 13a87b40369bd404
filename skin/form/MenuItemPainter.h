#pragma once
// The painter of owner-drawn menu items: measures and draws one item from the skin's
// MenuItem object and menu colours (the skinned system menu uses it; the menu bar's
// drop-downs and popup menus will).  Items are composed in a bitmap over the popup's
// background and copied to the menu at once.
#include <windows.h>

#include <string>

#include "framework/core/Types.h"
#include "framework/graphics/Canvas.h"

class TImageList;
class TMenuItem;
class TSkinData;

// What the painter needs to know of an item.
struct TMenuItemLook {
  std::u16string Caption;   // with its "&" markers; text after a tab is the shortcut text
  std::u16string ShortCut;  // drawn right-aligned ("" for none)
  bool Enabled = true;
  bool Checked = false;
  bool Default = false;
  int ImageIndex = -1;
  TImageList* Images = nullptr;
  bool RightToLeft = false;
  HMENU ParentMenu = nullptr;  // the menu that shows the item, 0 when unknown

  bool IsLine() const { return Caption == u"-"; }
  static TMenuItemLook Of(TMenuItem* item);
};

class TMenuItemPainter {
 public:
  explicit TMenuItemPainter(TSkinData* data) : data_(data) {}

  // The framework's measured width, widened for the skin's item margin and the glyph
  // column (12 pixels with images, 35 without).
  void WidenSystemItem(int& width, bool hasImages) const;
  // The whole item into rect of canvas: background, item image, glyph, texts.
  void Draw(TCanvas& canvas, const TRect& rect, bool selected, const TMenuItemLook& item) const;

 private:
  void DrawPlain(TCanvas& canvas, const TRect& rect, bool selected, const TMenuItemLook& item) const;
  void DrawSeparatorLine(HDC dc, const TRect& rect) const;
  // Glyph and texts inside r of the item's bitmap.
  void DrawContent(TCanvas& canvas, const TRect& r, bool selected, const TMenuItemLook& item) const;
  COLORREF Colour(int slot) const;

  TSkinData* data_;
};
