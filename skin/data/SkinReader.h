#pragma once
// TSkinReader: decompresses a skin package from a stream, lists its members and
// copies one out by name.
#include <functional>
#include <string>
#include <string_view>

#include "framework/core/Stream.h"
#include "skin/data/SkinPackage.h"

class TSkinReader {
 public:
  // The user's message for a package of unknown version.
  static const std::u16string& OlderSkinMessage();
  // Where that message goes: a message box (no icon, OK, the application title as
  // caption) unless a handler is set, as the tools and tests do.  Returns the old one.
  using TMessageHandler = std::function<void(const std::u16string& text)>;
  static TMessageHandler SetMessageHandler(TMessageHandler handler);

  // Reads the whole stream from its start.  True for a known version whose sizes fit;
  // an unknown version shows the message; a package whose sizes do not fit its bytes
  // is refused quietly.
  bool ReadPackage(TStream& package);
  TPackageStatus Status() const { return status_; }

  // The member of that name (ASCII case ignored) into output, rewound; output stays
  // empty when there is none.
  void ExtractMember(std::string_view name, TStream& output) const;
  // The first member whose name contains text; name is left as it was when none does.
  void ExtractMemberContaining(std::string_view text, TStream& output, std::string& name) const;

  const TSkinPackage& Package() const { return package_; }

 private:
  TSkinPackage package_;
  TPackageStatus status_ = TPackageStatus::psRefused;
};
