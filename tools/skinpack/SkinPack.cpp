// ./skinpack as a Winelib program: the objects command (it loads the package into the
// skin data component), and pack, list and extract as the native program has them.
#include <windows.h>

#include <iostream>
#include <string>
#include <vector>

#include "framework/core/Unicode.h"
#include "tools/skinpack/SkinObjectsDump.h"
#include "tools/skinpack/SkinPackTool.h"

int main() {
  // argv of main arrives in the ANSI code page: take the wide command line.
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Utf16ToUtf8(reinterpret_cast<const char16_t*>(argv[i])));
  if (args.empty() || args[0] != "objects") return RunSkinPackCommand(args, std::cout, std::cerr);
  if (args.size() != 2) {
    std::cerr << SkinPackUsage();
    return 2;
  }
  // The path is a Windows path (the ./skinpack script hands it over so).
  HANDLE file = CreateFileW(argv[2], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::cerr << "skinpack: cannot read " << args[1] << "\n";
    return 1;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(GetFileSize(file, nullptr)));
  DWORD got = 0;
  const BOOL ok = bytes.empty() || ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(file);
  if (!ok || got != bytes.size()) {
    std::cerr << "skinpack: cannot read " << args[1] << "\n";
    return 1;
  }
  std::string out, error;
  if (!DumpPackageObjects(bytes, out, error)) {
    std::cerr << error << "\n";
    return 1;
  }
  std::cout << out;
  return 0;
}
