#pragma once
// TQuickIni: the in-memory reader of a skin definition (8-bit INI text).  Free of the
// Windows headers: the fuzz targets build it natively.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Stream.h"

class TQuickIni {
 public:
  // The text from the bytes given (the rest of a stream): lines split at CR, LF or
  // CR LF, a NUL ends the text; lines trimmed; empty lines and ";" comments dropped.
  void LoadFromBytes(const uint8_t* data, size_t size);
  void LoadFromText(std::string_view text);
  // From the stream's position to its end.
  void LoadFromStream(TStream& stream) {
    const std::vector<uint8_t> bytes = stream.ReadRest();
    LoadFromBytes(bytes.data(), bytes.size());
  }

  // Index in Lines of the header [name] (letter case ignored), or -1.
  int FindSection(std::string_view name) const;
  std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  // Decimal, "$" hexadecimal or "0x" hexadecimal; default for anything else.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue) const;
  // The section names without brackets, trimmed, in file order (duplicates stay).
  std::vector<std::string> ReadSections() const;

  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  struct TSection {
    std::string Header;  // with the brackets
    int Line;
  };
  std::vector<std::string> lines_;
  std::vector<TSection> sections_;
};

// Skin colour text: up to three numbers (R G B) separated by anything that is not a
// digit, each taken modulo 256; default for empty text.
uint32_t ReadColour(std::string_view text, uint32_t defaultValue);
