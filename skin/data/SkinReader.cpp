/*
 * Wraps a skin package for stream users: ReadPackage loads the whole stream into the package and
 * reports an unknown version through the message handler or a message box, and the extract methods
 * copy a member into an output stream that is emptied and rewound each time.
 */
#include "skin/data/SkinReader.h"

#include <windows.h>

#include <vector>

#include "framework/forms/Application.h"

namespace {

// A function-local static, so the handler exists before any caller first sets or reads it.
TSkinReader::TMessageHandler& Handler() {
  static TSkinReader::TMessageHandler handler;
  return handler;
}

void ShowOlderSkinMessage() {
  const std::u16string& text = TSkinReader::OlderSkinMessage();
  if (Handler()) {
    Handler()(text);
    return;
  }
  // Without an application the box has an empty caption and no owner window.
  const std::u16string caption = Application != nullptr ? Application->Title() : std::u16string();
  MessageBoxW(Application != nullptr ? Application->Handle() : nullptr, reinterpret_cast<LPCWSTR>(text.c_str()),
              reinterpret_cast<LPCWSTR>(caption.c_str()), MB_OK);
}

// Truncates and rewinds first, so a missing member leaves output empty rather than holding old
// bytes.
void WriteMember(const std::vector<uint8_t>& bytes, TStream& output) {
  output.SetSize(0);
  output.SetPosition(0);
  if (!bytes.empty()) output.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  output.SetPosition(0);
}

}  // namespace

const std::u16string& TSkinReader::OlderSkinMessage() {
  static const std::u16string text = u"This is Older Skin File\rPlease update to new version !";
  return text;
}

TSkinReader::TMessageHandler TSkinReader::SetMessageHandler(TMessageHandler handler) {
  // Returns the previous handler so a caller can restore it.
  TMessageHandler old = std::move(Handler());
  Handler() = std::move(handler);
  return old;
}

bool TSkinReader::ReadPackage(TStream& package) {
  package.SetPosition(0);
  const std::vector<uint8_t> bytes = package.ReadRest();
  status_ = package_.Read(bytes.data(), bytes.size());
  // Only an unknown version is reported; a refused package returns false silently.
  if (status_ == TPackageStatus::psUnknownVersion) ShowOlderSkinMessage();
  return status_ == TPackageStatus::psRead;
}

void TSkinReader::ExtractMember(std::string_view name, TStream& output) const {
  std::vector<uint8_t> bytes;
  // On no match Extract has cleared bytes, so output ends empty.
  package_.Extract(name, bytes);
  WriteMember(bytes, output);
}

void TSkinReader::ExtractMemberContaining(std::string_view text, TStream& output, std::string& name) const {
  std::vector<uint8_t> bytes;
  package_.ExtractContaining(text, bytes, name);
  WriteMember(bytes, output);
}
