// The framework's checked BMP reader, as skin images reach it: any bytes as a BMP file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/graphics/BmpCodec.h"

namespace {

// The reader accepts up to 2^26 pixels, which a small RLE file can declare: more than
// the 64 MiB an input may use here.  Such headers are skipped (only) by the fuzz target.
bool WithinBudget(const uint8_t* data, size_t size) {
  if (size < 26) return true;
  const auto le32 = [data](size_t at) {
    return int64_t(int32_t(uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
                           uint32_t(data[at + 3]) << 24));
  };
  const uint32_t header = uint32_t(le32(14));
  int64_t w, h;
  if (header == 12) {
    w = data[18] | data[19] << 8;
    h = data[20] | data[21] << 8;
  } else {
    w = le32(18);
    h = size >= 26 ? le32(22) : 0;
  }
  return std::llabs(w) * std::llabs(h) <= (int64_t(8) << 20);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WithinBudget(data, size)) return 0;
  TDibImage image;
  DecodeBmpFile(data, size, image);
  return 0;
}
