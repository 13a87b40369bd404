/*
 * Decodes a compressed skin package and checks its layout before keeping anything. Read takes the
 * 4-byte decoded size and unpacks the rest, and Parse walks the decoded bytes in order: a 16-byte
 * header, a block whose length depends on the version, the name list, one 4-byte size per name,
 * then the member data. Only when every check passes are the fields filled, so a refused package
 * stays empty. Extract and ExtractContaining copy one member out by its offset and size.
 */
#include "skin/data/SkinPackage.h"

#include "framework/core/ByteOrder.h"
#include "skin/data/LZH.h"
#include "skin/data/SkinText.h"

// Each known version maps to the count of bytes between the header and the name list; any other
// value gives -1, which Parse reports as psUnknownVersion.
int TSkinPackage::VersionBlockSize(int32_t version) {
  struct TVersion {
    int32_t Code;
    int Skip;
  };
  static constexpr TVersion kVersions[] = {{20000, 0},   {30000, 256}, {40000, 80},
                                           {50000, 48},  {60000, 117}, {70000, 69}};
  for (const TVersion& v : kVersions)
    if (v.Code == version) return v.Skip;
  return -1;
}

void TSkinPackage::Clear() {
  version_ = 0;
  nameListLength_ = 0;
  names_.clear();
  sizes_.clear();
  offsets_.clear();
  data_.clear();
}

TPackageStatus TSkinPackage::Read(const uint8_t* file, size_t size, int64_t maxDecodedSize) {
  // Clearing first means a refused or unknown package never keeps the members of an earlier read.
  Clear();
  if (size < 4) return TPackageStatus::psRefused;
  const int32_t decodedSize = ReadLE32Signed(file);
  // A zero or negative size is refused as well as one over the cap.
  if (decodedSize <= 0 || decodedSize > maxDecodedSize) return TPackageStatus::psRefused;
  std::vector<uint8_t> decoded;
  TLZH::Unpack(decodedSize, file + 4, size - 4, decoded);
  return Parse(decoded.data(), static_cast<size_t>(decodedSize));
}

// Example: version 20000 (skip 0) with a name list "a\r\nb\r\n" of length 6 puts the names at 16,
// the sizes at 22 and the data at 30; sizes 3 and 5 give offsets 0 and 3 and need at least 38
// bytes.
TPackageStatus TSkinPackage::Parse(const uint8_t* decoded, size_t size) {
  Clear();
  if (size < 16) return TPackageStatus::psRefused;
  const int32_t version = ReadLE32Signed(decoded);
  const int skip = VersionBlockSize(version);
  if (skip < 0) return TPackageStatus::psUnknownVersion;
  const int32_t nameListLength = ReadLE32Signed(decoded + 4);
  // 64-bit sums: no field can make them wrap.
  const int64_t names = 16 + int64_t(skip);
  if (nameListLength < 0 || names + nameListLength > int64_t(size)) return TPackageStatus::psRefused;
  std::vector<std::string> list = SplitNames(
      std::string_view(reinterpret_cast<const char*>(decoded + names), static_cast<size_t>(nameListLength)));
  if (list.size() > size_t(kMaxMembers)) return TPackageStatus::psRefused;
  const int64_t sizesAt = names + nameListLength;
  const int64_t dataAt = sizesAt + 4 * int64_t(list.size());
  if (dataAt > int64_t(size)) return TPackageStatus::psRefused;
  std::vector<int32_t> sizes(list.size());
  std::vector<int64_t> offsets(list.size());
  int64_t total = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    sizes[i] = ReadLE32Signed(decoded + sizesAt + 4 * int64_t(i));
    if (sizes[i] < 0) return TPackageStatus::psRefused;
    offsets[i] = total;
    total += sizes[i];
  }
  // The members together must fit the bytes after the size table, so every offset plus size lies
  // inside data_.
  if (total > int64_t(size) - dataAt) return TPackageStatus::psRefused;
  version_ = version;
  nameListLength_ = nameListLength;
  names_ = std::move(list);
  sizes_ = std::move(sizes);
  offsets_ = std::move(offsets);
  // data_ keeps everything after the size table, even bytes past the last member; offsets count
  // from its start.
  data_.assign(decoded + dataAt, decoded + size);
  return TPackageStatus::psRead;
}

// A line break followed by another break yields an empty name, so "a\n\nb" gives three members.
std::vector<std::string> TSkinPackage::SplitNames(std::string_view text) {
  const std::string lower = skintext::Lower(text);
  std::vector<std::string> lines;
  size_t p = 0;
  while (p < lower.size() && lower[p] != '\0') {
    const size_t start = p;
    while (p < lower.size() && lower[p] != '\r' && lower[p] != '\n' && lower[p] != '\0') ++p;
    lines.emplace_back(lower, start, p - start);
    if (p < lower.size() && lower[p] == '\r') ++p;
    if (p < lower.size() && lower[p] == '\n') ++p;
  }
  return lines;
}

// Only reached with an index from names_, whose offset and size Parse has checked against data_.
void TSkinPackage::Copy(size_t index, std::vector<uint8_t>& out) const {
  const auto from = data_.begin() + offsets_[index];
  out.assign(from, from + sizes_[index]);
}

bool TSkinPackage::Extract(std::string_view name, std::vector<uint8_t>& out) const {
  out.clear();
  const std::string wanted = skintext::Lower(name);
  // Stored names are already lower-cased, so lowering only the wanted name gives an
  // ASCII-case-insensitive match.
  for (size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == wanted) {
      Copy(i, out);
      return true;
    }
  }
  return false;
}

bool TSkinPackage::ExtractContaining(std::string_view text, std::vector<uint8_t>& out, std::string& name) const {
  out.clear();
  for (size_t i = 0; i < names_.size(); ++i) {
    // text is not lowered, so text holding an A-Z letter never matches.
    if (skintext::Contains(names_[i], text)) {
      Copy(i, out);
      name = names_[i];
      return true;
    }
  }
  return false;
}
