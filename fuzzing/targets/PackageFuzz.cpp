// The package reader with its LZHUF decoder: any bytes as a package file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "skin/data/SkinPackage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TSkinPackage package;
  // Decoded sizes up to 256 KiB keep runs fast (the skins we draw decode to about 160
  // KiB); the refusal of larger ones is tested apart.
  if (package.Read(data, size, int64_t(256) << 10) != TPackageStatus::psRead) return 0;
  std::vector<uint8_t> out;
  for (const std::string& name : package.Names()) package.Extract(name, out);
  std::string name;
  package.ExtractContaining(".ini", out, name);
  package.ExtractContaining(".bmp", out, name);
  return 0;
}
