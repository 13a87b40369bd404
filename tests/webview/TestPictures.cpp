/*
 * Builds a complete uncompressed BMP file in a byte string: the "BM" file header, a 40-byte info
 * header with every field little-endian, then the pixel rows.
 */
#include "tests/webview/TestPictures.h"

std::string SolidBmp(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::string bmp = "BM";
  auto put32 = [&bmp](uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto put16 = [&bmp](uint16_t v) {
    bmp.push_back(static_cast<char>(v & 0xFF));
    bmp.push_back(static_cast<char>(v >> 8));
  };
  // Each row is padded to a multiple of four bytes: w = 5 gives 15 pixel bytes and a stride of 16.
  uint32_t stride = static_cast<uint32_t>((w * 3 + 3) / 4 * 4), size = stride * static_cast<uint32_t>(h);
  put32(54 + size);
  put32(0);
  put32(54);
  put32(40);
  put32(static_cast<uint32_t>(w));
  put32(static_cast<uint32_t>(h));
  put16(1);
  put16(24);
  put32(0);
  put32(size);
  put32(2835);
  put32(2835);
  put32(0);
  put32(0);
  for (int y = 0; y < h; ++y) {
    // Pixels are written in blue, green, red order.
    for (int x = 0; x < w; ++x) bmp += std::string{static_cast<char>(b), static_cast<char>(g), static_cast<char>(r)};
    bmp.append(stride - static_cast<uint32_t>(w) * 3, '\0');
  }
  return bmp;
}
