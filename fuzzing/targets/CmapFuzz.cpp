// The reader of a font's character-to-glyph map: any bytes as a 'cmap' table, as GetFontData
// hands over the table of any font a page or a form names.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/graphics/CmapTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TCmapTable table(std::vector<uint8_t>(data, data + size));
  table.Unicode();
  // Characters of every kind the program draws, and code points taken from the input itself
  // so that the fuzzer can steer lookups into the ranges the table declares.
  static const char32_t kFixed[] = {0, 0x41, 0x4E2D, 0x9FFF, 0xD800, 0xFFFF, 0x10000, 0x26B15, 0x2C317, 0x10FFFF, 0x110000};
  for (char32_t c : kFixed) table.Glyph(c);
  for (size_t i = 0; i + 3 <= size && i < 96; i += 3)
    table.Glyph(static_cast<char32_t>(data[i]) << 16 | static_cast<char32_t>(data[i + 1]) << 8 | data[i + 2]);
  // The BMP bit map, built over the whole table on the first call.
  table.HasBmp(size > 1 ? static_cast<char16_t>(data[0] << 8 | data[1]) : u'中');
  return 0;
}
