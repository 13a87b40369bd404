// For the native builds of the skin data code (the authoring tool and the fuzz
// targets): the two framework core routines it reaches, without the platform.  The
// Winelib build links the framework's own instead.
#include <string>

#include "framework/core/Exception.h"
#include "framework/core/Unicode.h"

namespace {
// Messages of this code are ASCII; anything else becomes '?'.
std::string Narrow(const std::u16string& text) {
  std::string s;
  for (char16_t c : text) s.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return s;
}
}  // namespace

Exception::Exception(std::u16string message) : message_(std::move(message)), utf8_(Narrow(message_)) {}

std::u16string IntToStr(int64_t value) {
  const std::string s = std::to_string(value);
  return std::u16string(s.begin(), s.end());
}
