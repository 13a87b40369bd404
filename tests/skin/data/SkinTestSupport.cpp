#include "tests/skin/data/SkinTestSupport.h"

#include <stdexcept>

#include "tools/skinpack/SkinPackTool.h"

std::vector<uint8_t> SourceFile(const std::string& relative) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(std::string(QH_SOURCE_DIR) + "/" + relative, bytes))
    throw std::runtime_error("cannot read " + relative);
  return bytes;
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::vector<uint8_t> Package(const std::vector<TPackMember>& members, int32_t version) {
  return BuildPackageFile(version, members);
}
