#include "app/PrivateFonts.h"

#include <windows.h>

std::vector<std::u16string> AddPrivateFonts() {
  std::vector<std::u16string> added;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(reinterpret_cast<LPCWSTR>(u"img\\*.ttf"), &found);
  // No match or no folder: the empty list, and no search handle to close.
  if (search == INVALID_HANDLE_VALUE) return added;
  do {
    std::u16string path = u"img\\" + std::u16string(reinterpret_cast<const char16_t*>(found.cFileName));
    if (AddFontResourceExW(reinterpret_cast<LPCWSTR>(path.c_str()), FR_PRIVATE, nullptr) > 0) added.push_back(path);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return added;
}
