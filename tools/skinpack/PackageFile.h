#pragma once
// Writing a skin package file: the decoded layout (header, version block, name list,
// sizes, member data), LZHUF-encoded behind its decoded size.
#include <cstdint>
#include <string>
#include <vector>

struct TPackMember {
  std::string Name;
  std::vector<uint8_t> Bytes;
};

// The decoded package; the version block and the reserved words are zeros.  Raises
// std::invalid_argument for an unknown version or a name with a line break or NUL.
std::vector<uint8_t> BuildDecodedPackage(int32_t version, const std::vector<TPackMember>& members);
// S (little-endian) followed by the LZHUF stream of the decoded package.
std::vector<uint8_t> BuildPackageFile(int32_t version, const std::vector<TPackMember>& members);
