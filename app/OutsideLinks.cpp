#include "app/OutsideLinks.h"

#include <shellapi.h>

#include "framework/core/Unicode.h"

bool IsOutsideAddress(std::u16string_view address) {
  for (char16_t c : address)
    if (c < 0x20 || c == 0x7F) return false;
  std::u16string lower = LowerAscii(address.substr(0, 8));
  for (std::u16string_view scheme : {u"http:", u"https:", u"mailto:"})
    if (lower.compare(0, scheme.size(), scheme) == 0) return true;
  return false;
}

bool OpenOutside(HWND owner, const std::u16string& address) {
  if (!IsOutsideAddress(address)) return false;
  // Wide all the way: characters outside the ANSI code page stay as they are.
  ShellExecuteW(owner, nullptr, reinterpret_cast<LPCWSTR>(address.c_str()), nullptr, nullptr, SW_SHOW);
  return true;
}
