#include "framework/graphics/CmapTable.h"

namespace {

// Encodings whose subtables map Unicode: Windows BMP and full repertoire, and the Unicode
// platform's own (2.0 BMP, 2.0 full, full).
bool UnicodeEncoding(uint32_t platform, uint32_t encoding) {
  return (platform == 3 && (encoding == 1 || encoding == 10)) || (platform == 0 && encoding <= 6);
}

}  // namespace

TCmapTable::TCmapTable(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
  if (bytes_.size() < 4) return;
  const size_t tables = U16(2);
  if (4 + tables * 8 > bytes_.size()) return;
  for (size_t i = 0; i < tables; ++i) {
    const size_t record = 4 + i * 8;
    if (!UnicodeEncoding(U16(record), U16(record + 2))) continue;
    const size_t at = U32(record + 4);
    if (at > bytes_.size() || bytes_.size() - at < 16) continue;
    const size_t room = bytes_.size() - at;
    const uint32_t format = U16(at);
    if (format == 12 && format12_ == kNone) {
      // The 16-bit length of format 4 overflows in large fonts; the group count is what is read.
      const size_t groups = U32(at + 12);
      if (groups <= (room - 16) / 12) {
        format12_ = at;
        groups_ = groups;
      }
    } else if (format == 4 && format4_ == kNone) {
      const size_t segments = U16(at + 6) / 2;
      // End codes, a pad, start codes, deltas and range offsets.
      if (segments > 0 && 16 + segments * 8 <= room) {
        format4_ = at;
        segments_ = segments;
      }
    }
  }
}

uint32_t TCmapTable::U16(size_t at) const {
  if (at > bytes_.size() || bytes_.size() - at < 2) return 0;
  return (uint32_t(bytes_[at]) << 8) | bytes_[at + 1];
}

uint32_t TCmapTable::U32(size_t at) const {
  if (at > bytes_.size() || bytes_.size() - at < 4) return 0;
  return (uint32_t(bytes_[at]) << 24) | (uint32_t(bytes_[at + 1]) << 16) | (uint32_t(bytes_[at + 2]) << 8) |
         bytes_[at + 3];
}

uint16_t TCmapTable::Glyph(char32_t c) const {
  if (c > 0x10FFFF) return 0;
  if (format12_ != kNone) return Format12Glyph(c);
  return c <= 0xFFFF && format4_ != kNone ? Format4Glyph(c) : 0;
}

uint16_t TCmapTable::Format4Glyph(char32_t c) const {
  const size_t ends = format4_ + 14;
  const size_t starts = ends + segments_ * 2 + 2;
  const size_t deltas = starts + segments_ * 2;
  const size_t rangeOffsets = deltas + segments_ * 2;
  // The first segment whose end is at or after c.  Segments out of order only find nothing.
  size_t low = 0, high = segments_;
  while (low < high) {
    size_t mid = (low + high) / 2;
    if (U16(ends + mid * 2) < c) low = mid + 1;
    else high = mid;
  }
  if (low == segments_) return 0;
  const uint32_t start = U16(starts + low * 2);
  if (c < start) return 0;
  const uint32_t delta = U16(deltas + low * 2);
  const size_t rangeOffsetAt = rangeOffsets + low * 2;
  const uint32_t rangeOffset = U16(rangeOffsetAt);
  if (rangeOffset == 0) return static_cast<uint16_t>((c + delta) & 0xFFFF);
  // The range offset counts from its own place in the table; U16 answers 0 past the end.
  const uint32_t glyph = U16(rangeOffsetAt + rangeOffset + (c - start) * 2);
  return glyph == 0 ? 0 : static_cast<uint16_t>((glyph + delta) & 0xFFFF);
}

uint16_t TCmapTable::Format12Glyph(char32_t c) const {
  const size_t groups = format12_ + 16;
  size_t low = 0, high = groups_;
  while (low < high) {
    size_t mid = (low + high) / 2;
    if (U32(groups + mid * 12 + 4) < c) low = mid + 1;
    else high = mid;
  }
  if (low == groups_) return 0;
  const size_t group = groups + low * 12;
  const uint32_t start = U32(group);
  if (c < start) return 0;
  const uint64_t glyph = uint64_t(U32(group + 8)) + (c - start);
  return glyph > 0xFFFF ? 0 : static_cast<uint16_t>(glyph);
}

bool TCmapTable::HasBmp(char16_t c) const {
  if (!Unicode()) return false;
  if (bmp_.empty()) {
    bmp_.assign(0x10000 / 64, 0);
    for (char32_t u = 0; u < 0x10000; ++u)
      if (Glyph(u) != 0) bmp_[u / 64] |= uint64_t(1) << (u % 64);
  }
  return (bmp_[c / 64] >> (c % 64)) & 1;
}
