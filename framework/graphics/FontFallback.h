#pragma once
// Which font draws each character of a text.  GDI maps each UTF-16 unit on its own (under Wine a
// character outside the BMP comes out as two boxes) and its font linking does not reach every
// face (CJK Extension A in the Song and Kai faces here): the text is cut into runs by which font
// has the glyph, the DC's font first, then a short list of faces (Faces()).  A run the DC's font
// draws itself stays text for GDI; the others are glyph indices from that font's 'cmap'.
#include <windows.h>

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/graphics/CmapTable.h"

struct TTextRun {
  // kPlain: the text as it stands, to GDI with the DC's font.  0: glyphs of the DC's font.
  // 1..: glyphs of fallback face Font - 1.
  static constexpr int kPlain = -1;
  int Font = kPlain;
  size_t Start = 0, Length = 0;  // UTF-16 units of the text
  std::vector<WORD> Glyphs;
};

class TFontFallback {
 public:
  static TFontFallback& Instance();

  // The faces tried after the DC's own, in order.
  static const std::vector<std::u16string>& Faces();

  // False when GDI draws the text as it stands with the DC's font (the fast path); otherwise
  // the runs.  A character no font has: a BMP one goes to GDI (its own fallback may know it),
  // a supplementary one or a lone surrogate is the DC font's .notdef, one box.
  bool Split(HDC dc, const char16_t* text, size_t length, std::vector<TTextRun>& runs);

  // The font of fallback face index with the height, width, weight, slant and lines of the DC's
  // font.  Owned by the cache: selected only for the length of a call.
  HFONT FallbackFont(HDC dc, int face);

  // Only the tests: forgets cached maps and fonts.
  void Clear();

 private:
  TFontFallback() = default;
  ~TFontFallback();
  struct TFace;
  TFace* SelectedFace(HDC dc);
  TFace* FallbackFace(size_t index);

  std::mutex lock_;
  std::map<std::u16string, std::unique_ptr<TFace>> faces_;
  std::vector<TFace*> fallbacks_;  // by index of Faces(), null when the face is not there
  bool fallbacksKnown_ = false;
  std::map<std::u16string, HFONT> fonts_;
};
