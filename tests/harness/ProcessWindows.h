#pragma once
// Another process's windows, found from outside as a user's tools find them: by process and
// window class. Header only: tests, benchmarks and the screenshot tool use it.
#include <windows.h>

#include <string>

inline std::u16string ClassOfWindow(HWND window) {
  WCHAR name[128];
  int n = GetClassNameW(window, name, 128);
  return std::u16string(reinterpret_cast<const char16_t*>(name), n > 0 ? n : 0);
}

struct TProcessWindowSearch {
  DWORD Process;
  const char16_t* ClassName;
  HWND Found;
};

inline BOOL CALLBACK MatchProcessWindow(HWND window, LPARAM data) {
  auto* s = reinterpret_cast<TProcessWindowSearch*>(data);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != s->Process || !IsWindowVisible(window) || ClassOfWindow(window) != s->ClassName) return TRUE;
  s->Found = window;
  return FALSE;
}

// The first visible top-level window of that class that the process shows, or null.
inline HWND FindProcessWindow(DWORD process, const char16_t* className) {
  TProcessWindowSearch search{process, className, nullptr};
  EnumWindows(MatchProcessWindow, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}
