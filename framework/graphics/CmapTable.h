#pragma once
// The character-to-glyph map of a TrueType or OpenType font (its 'cmap' table), read from the
// table's bytes as GetFontData hands them over.  Formats 4 (the BMP) and 12 (every plane) of a
// Unicode encoding.  Fonts are files from anywhere: every offset and count is checked against
// the bytes, and a table that does not hold together answers "no glyph".
#include <cstddef>
#include <cstdint>
#include <vector>

class TCmapTable {
 public:
  TCmapTable() = default;
  explicit TCmapTable(std::vector<uint8_t> bytes);

  // The glyph of a code point; 0 (the .notdef box) when the font has none.
  uint16_t Glyph(char32_t c) const;
  bool Has(char32_t c) const { return Glyph(c) != 0; }
  // A BMP code unit, by a bit map made on the first call (a text is checked unit by unit).
  bool HasBmp(char16_t c) const;
  // A Unicode map was found.  Without one (a symbol font, a bitmap font) nothing can be said
  // about which characters the font has.
  bool Unicode() const { return format4_ != kNone || format12_ != kNone; }

 private:
  static constexpr size_t kNone = SIZE_MAX;
  uint16_t Format4Glyph(char32_t c) const;
  uint16_t Format12Glyph(char32_t c) const;
  uint32_t U16(size_t at) const;
  uint32_t U32(size_t at) const;

  std::vector<uint8_t> bytes_;
  size_t format4_ = kNone;   // subtable offsets
  size_t format12_ = kNone;
  size_t segments_ = 0;      // format 4
  size_t groups_ = 0;        // format 12
  mutable std::vector<uint64_t> bmp_;
};
