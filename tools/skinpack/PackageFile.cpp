/*
 * Lays out a skin package in memory and wraps it for disk. BuildDecodedPackage writes the header
 * words, a zeroed version block, the CRLF-ended name list, one size word per member and the member
 * bytes, all in member order. BuildPackageFile checks the decoded size against the reader's limit,
 * then puts that size in front of the LZHUF stream of the decoded bytes.
 */
#include "tools/skinpack/PackageFile.h"

#include <stdexcept>

#include "framework/core/ByteOrder.h"
#include "skin/data/SkinPackage.h"
#include "tools/skinpack/LZHEncoder.h"

std::vector<uint8_t> BuildDecodedPackage(int32_t version, const std::vector<TPackMember>& members) {
  const int skip = TSkinPackage::VersionBlockSize(version);
  if (skip < 0) throw std::invalid_argument("unknown package version " + std::to_string(version));
  if (members.size() > size_t(TSkinPackage::kMaxMembers))
    throw std::invalid_argument("a package holds at most " + std::to_string(TSkinPackage::kMaxMembers) + " members");
  std::string names;
  for (const TPackMember& m : members) {
    // The three-character string keeps the NUL in the searched set; a plain "\r\n" literal would
    // end before it.
    if (m.Name.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
      throw std::invalid_argument("a member name cannot hold a line break or NUL: " + m.Name);
    names += m.Name + "\r\n";
  }
  std::vector<uint8_t> out;
  AppendLE32(out, static_cast<uint32_t>(version));
  // The second word counts name-list bytes with their CRLFs: names a.bmp and b.ini give 14.
  AppendLE32(out, static_cast<uint32_t>(names.size()));
  AppendLE32(out, 0);
  AppendLE32(out, 0);
  out.insert(out.end(), static_cast<size_t>(skip), 0);
  out.insert(out.end(), names.begin(), names.end());
  for (const TPackMember& m : members) AppendLE32(out, static_cast<uint32_t>(m.Bytes.size()));
  for (const TPackMember& m : members) out.insert(out.end(), m.Bytes.begin(), m.Bytes.end());
  return out;
}

std::vector<uint8_t> BuildPackageFile(int32_t version, const std::vector<TPackMember>& members) {
  const std::vector<uint8_t> decoded = BuildDecodedPackage(version, members);
  if (int64_t(decoded.size()) > TSkinPackage::kMaxDecodedSize)
    throw std::invalid_argument("the package would decode to more than 64 MiB, which readers refuse");
  std::vector<uint8_t> out;
  AppendLE32(out, static_cast<uint32_t>(decoded.size()));
  const std::vector<uint8_t> stream = TLZHEncoder::Encode(decoded);
  out.insert(out.end(), stream.begin(), stream.end());
  return out;
}
