// The definition reader with the integer and colour readers: any bytes as a definition.
#include <cstddef>
#include <cstdint>
#include <string>

#include "skin/data/QuickIni.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TQuickIni ini;
  ini.LoadFromBytes(data, size);
  static const char* const kKeys[] = {"Image", "LeftWidth", "Frame", "NormalColour", "ButtonFace", "Action"};
  for (const std::string& section : ini.ReadSections()) {
    ini.FindSection(section);
    for (const char* key : kKeys) {
      ReadColour(ini.ReadString(section, key, ""), 0);
      ini.ReadInteger(section, key, -1);
    }
  }
  // Every line's value as an integer and as colour text.
  for (const std::string& line : ini.Lines()) {
    const size_t eq = line.find('=');
    const std::string value = eq == std::string::npos ? line : line.substr(eq + 1);
    ReadColour(value, 0);
    TQuickIni one;
    one.LoadFromText("[S]\nK=" + value);
    one.ReadInteger("S", "K", 0);
  }
  return 0;
}
