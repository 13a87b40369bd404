// Sleeps until killed; while it lives, Wine's helper processes stay up between tests.
// It also holds the desktop: otherwise every test program that makes a window starts
// explorer.exe /desktop, which keeps the test's output pipe open for a second after
// the program has ended.
#include <windows.h>

int main() {
  HWND holder = CreateWindowExW(0, u"STATIC", u"keep-alive", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  (void)holder;
  for (;;) Sleep(INFINITE);
}
