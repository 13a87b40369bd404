#pragma once
// The contents of a skin package: the decoded member-name list, sizes and member
// data, with the checks that refuse a package whose numbers do not fit its bytes.
// Free of the Windows headers: the fuzz targets build it natively.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TPackageStatus {
  psRead,            // a known version, every member inside the data
  psUnknownVersion,  // the decoded header names no version we know
  psRefused,         // sizes that do not fit: the package is not read at all
};

class TSkinPackage {
 public:
  static constexpr int kMaxMembers = 1001;
  // Nothing we draw comes near; a lying 4-byte header must not make us decode gigabytes.
  static constexpr int64_t kMaxDecodedSize = int64_t(64) << 20;

  // Bytes skipped after the 16-byte header for a version, -1 for an unknown one.
  static int VersionBlockSize(int32_t version);

  // A package file: the decoded size S, then the LZHUF stream.
  TPackageStatus Read(const uint8_t* file, size_t size, int64_t maxDecodedSize = kMaxDecodedSize);
  // Decoded package bytes (only the first size count).
  TPackageStatus Parse(const uint8_t* decoded, size_t size);

  int32_t Version() const { return version_; }
  int32_t NameListLength() const { return nameListLength_; }
  int Count() const { return static_cast<int>(names_.size()); }
  // Lower-cased (A-Z only) names, in list order.
  const std::vector<std::string>& Names() const { return names_; }
  const std::vector<int32_t>& Sizes() const { return sizes_; }
  const std::vector<uint8_t>& Data() const { return data_; }

  // The first member whose name equals name, ignoring ASCII case; false when none.
  bool Extract(std::string_view name, std::vector<uint8_t>& out) const;
  // The first member whose lower-cased name contains text (compared as given).
  bool ExtractContaining(std::string_view text, std::vector<uint8_t>& out, std::string& name) const;

  // The name list as the package stores it: lower-cased, split at CR LF, LF or CR,
  // ended by NUL; a break after the last name adds no member.
  static std::vector<std::string> SplitNames(std::string_view text);

 private:
  void Copy(size_t index, std::vector<uint8_t>& out) const;
  void Clear();

  int32_t version_ = 0;
  int32_t nameListLength_ = 0;
  std::vector<std::string> names_;
  std::vector<int32_t> sizes_;
  std::vector<int64_t> offsets_;
  std::vector<uint8_t> data_;
};
