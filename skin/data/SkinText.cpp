/*
 * ASCII-only text helpers for skin definitions: case changes touch only A-Z, trimming drops every
 * byte up to the space, and TryStrToInt parses decimal or "$" hexadecimal into a 32-bit value.
 */
#include "skin/data/SkinText.h"

namespace skintext {

std::string Lower(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string Upper(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Comparing sizes first skips both copies when the lengths differ.
bool SameText(std::string_view a, std::string_view b) { return a.size() == b.size() && Lower(a) == Lower(b); }

std::string_view Trim(std::string_view text) {
  size_t first = 0, last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return text.substr(first, last - first);
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool TryStrToInt(std::string_view text, int32_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // A lone sign or empty text is refused.
  if (i >= text.size()) return false;
  uint64_t v = 0;
  if (text[i] == '$') {
    ++i;
    const size_t digits = text.size() - i;
    if (digits == 0 || digits > 8) return false;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return false;
      v = v * 16 + static_cast<uint64_t>(d);
    }
    const uint32_t bits = static_cast<uint32_t>(v);
    // Hex is taken as raw bits: "$FFFFFFFF" gives -1, and "-$1" negates to 0xFFFFFFFF, also -1.
    value = static_cast<int32_t>(negative ? 0u - bits : bits);
    return true;
  }
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
    // Stopping above 2^31 at each digit keeps v from overflowing however long the text is.
    if (v > 0x80000000ull) return false;
  }
  // 2^31 is allowed only when negative: "-2147483648" is read, "2147483648" refused.
  if (!negative && v > 0x7FFFFFFFull) return false;
  value = negative ? static_cast<int32_t>(-static_cast<int64_t>(v)) : static_cast<int32_t>(v);
  return true;
}

}  // namespace skintext
