/*
 * Parses skin definition text into trimmed, non-comment lines and remembers the line index of each
 * [section] header. Lookups scan the lines after a header up to the next header. Section and key
 * matching ignores letter case. For a repeated section name the first header wins, and within a
 * section the first matching key wins.
 */
#include "skin/data/QuickIni.h"

#include <algorithm>

#include "skin/data/SkinText.h"

namespace {

// Only a line that starts with [ and ends with ] counts as a header; "[]" with nothing inside
// still qualifies.
bool IsHeader(std::string_view line) { return line.size() >= 2 && line.front() == '[' && line.back() == ']'; }

// The key (trimmed, lower-cased) and value (trimmed) of a line; no "=" means no key.
void SplitLine(std::string_view line, std::string& key, std::string_view& value) {
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) {
    key.clear();
    value = {};
    return;
  }
  // Only the first = splits the line, so values may contain = themselves.
  key = skintext::Lower(skintext::Trim(line.substr(0, eq)));
  value = skintext::Trim(line.substr(eq + 1));
}

}  // namespace

void TQuickIni::LoadFromBytes(const uint8_t* data, size_t size) {
  LoadFromText(std::string_view(reinterpret_cast<const char*>(data), size));
}

void TQuickIni::LoadFromText(std::string_view text) {
  lines_.clear();
  sections_.clear();
  // find gives npos when there is no NUL, and min turns that into the full length.
  const size_t end = std::min(text.find('\0'), text.size());
  size_t p = 0;
  while (p < end) {
    const size_t start = p;
    while (p < end && text[p] != '\r' && text[p] != '\n') ++p;
    const std::string_view line = skintext::Trim(text.substr(start, p - start));
    // A CR LF pair is one break. LF followed by CR is two breaks, and the empty line between them
    // is dropped.
    if (p < end && text[p] == '\r') ++p;
    if (p < end && text[p] == '\n') ++p;
    if (line.empty() || line.front() == ';') continue;
    // The header stays in lines_ too, so Line indexes it and ReadString starts one past it.
    if (IsHeader(line)) sections_.push_back({std::string(line), static_cast<int>(lines_.size())});
    lines_.emplace_back(line);
  }
}

int TQuickIni::FindSection(std::string_view name) const {
  const std::string header = "[" + std::string(name) + "]";
  for (const TSection& s : sections_)
    if (skintext::SameText(s.Header, header)) return s.Line;
  return -1;
}

std::string TQuickIni::ReadString(std::string_view section, std::string_view key,
                                  std::string_view defaultValue) const {
  std::string result(defaultValue);
  if (lines_.empty()) return result;
  const int header = FindSection(section);
  if (header < 0) return result;
  const std::string wanted = skintext::Lower(key);
  std::string lineKey;
  std::string_view value;
  for (size_t i = static_cast<size_t>(header) + 1; i < lines_.size() && !IsHeader(lines_[i]); ++i) {
    SplitLine(lines_[i], lineKey, value);
    if (lineKey == wanted) {
      // The first occurrence decides, even when it is empty.
      if (!value.empty()) result = std::string(value);
      break;
    }
  }
  return result;
}

int32_t TQuickIni::ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue) const {
  std::string s = ReadString(section, key, "");
  // 0x is rewritten as $ so TryStrToInt reads it as hexadecimal: "0x1F" becomes "$1F". A bare "0x"
  // is left as it is.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s = "$" + s.substr(2);
  int32_t value;
  return skintext::TryStrToInt(s, value) ? value : defaultValue;
}

std::vector<std::string> TQuickIni::ReadSections() const {
  std::vector<std::string> names;
  for (const TSection& s : sections_)
    names.emplace_back(skintext::Trim(std::string_view(s.Header).substr(1, s.Header.size() - 2)));
  return names;
}

// Digits are read into numbers, and any non-digit ends the number in progress. Example: "255,
// 128,0" gives 255 + 128*256 + 0 = 33023. "300 10 20" keeps 300 % 256 = 44 as red.
uint32_t ReadColour(std::string_view text, uint32_t defaultValue) {
  if (text.empty()) return defaultValue;
  text = skintext::Trim(text);
  uint32_t components[3] = {0, 0, 0};
  int filled = 0;
  // Kept modulo 256 as it grows: a long run of digits cannot overflow.
  uint32_t number = 0;
  bool pending = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      number = (number * 10 + static_cast<uint32_t>(c - '0')) % 256;
      pending = true;
    } else if (pending) {
      if (filled < 3) components[filled++] = number;
      number = 0;
      pending = false;
    }
  }
  // A number still pending at the end is used only as the third component.
  if (pending && filled == 2) components[filled++] = number;
  // Text "10 20" therefore yields red 10 only: 20 is still pending with one component filled, so
  // green and blue stay 0.
  return components[0] + components[1] * 256 + components[2] * 65536;
}
