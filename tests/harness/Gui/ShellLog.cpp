/*
 * Lists the addresses logged to shell.log in the QH_ARTIFACTS folder, reached through drive Z:.
 * Each read reopens and rereads the whole file, and waiting pumps messages until enough lines
 * appear, then reads once more.
 */
#include "tests/harness/Gui/ShellLog.h"

#include <windows.h>

#include "framework/core/Unicode.h"
#include "tests/harness/Gui/Gui.h"

namespace {

// The log's unix path as a Windows one.
std::u16string LogPath() {
  WCHAR value[1024];
  DWORD n = GetEnvironmentVariableW(reinterpret_cast<LPCWSTR>(u"QH_ARTIFACTS"), value, 1024);
  // Zero means the variable is unset or empty; 1024 or more means it did not fit, so no path is
  // built from a cut-off value.
  if (n == 0 || n >= 1024) return {};
  std::u16string path = u"Z:" + std::u16string(reinterpret_cast<const char16_t*>(value), n) + u"/shell.log";
  for (auto& c : path)
    if (c == u'/') c = u'\\';
  return path;
}

}  // namespace

bool ShellLogAvailable() { return !LogPath().empty(); }

void ClearShellLog() {
  if (ShellLogAvailable()) DeleteFileW(reinterpret_cast<LPCWSTR>(LogPath().c_str()));
}

std::vector<std::string> ShellLog() {
  std::vector<std::string> lines;
  HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(LogPath().c_str()), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lines;
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(file);
  size_t start = 0;
  // Only text ended by a newline becomes a line, so an address still being written is left out
  // until its newline arrives.
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') {
      lines.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  return lines;
}

std::vector<std::string> WaitForShellLog(size_t count, int timeoutMs) {
  PumpUntil([&] { return ShellLog().size() >= count; }, timeoutMs);
  return ShellLog();
}
