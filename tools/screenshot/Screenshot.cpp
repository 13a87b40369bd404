// Drives the program on a real screen as a user would and writes a picture of its main
// window: screenshot.exe.so OUT.png [TEXT]
// The program is started from the current directory; the character page is opened from
// the toolbar, TEXT (default 中) typed into the first search edit, Enter pressed, and the
// window captured once the page has been drawn.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "framework/core/Stream.h"
#include "framework/core/Unicode.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/PngImage.h"
#include "tests/harness/ProcessWindows.h"

namespace {

struct TFind {
  DWORD Process;
  std::u16string ClassName;
  HWND Found = nullptr;
  HWND Parent = nullptr;  // children only: of this parent, at this client position
  POINT At{-1, -1};
};

BOOL CALLBACK Match(HWND window, LPARAM data) {
  auto* f = reinterpret_cast<TFind*>(data);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != f->Process || !IsWindowVisible(window) || ClassOfWindow(window) != f->ClassName) return TRUE;
  if (f->At.x >= 0) {
    RECT r;
    GetWindowRect(window, &r);
    POINT p{r.left, r.top};
    ScreenToClient(GetParent(window), &p);
    if (p.x != f->At.x || p.y != f->At.y) return TRUE;
  }
  f->Found = window;
  return FALSE;
}

HWND Find(DWORD process, const char16_t* className, HWND within = nullptr, POINT at = {-1, -1}) {
  TFind f{process, className};
  f.At = at;
  for (int tries = 0; tries < 300 && f.Found == nullptr; ++tries) {
    if (within != nullptr) EnumChildWindows(within, Match, reinterpret_cast<LPARAM>(&f));
    else EnumWindows(Match, reinterpret_cast<LPARAM>(&f));
    if (f.Found == nullptr) Sleep(50);
  }
  return f.Found;
}

// The toolbar band's bar: the five dictionaries, the spacer and the advertisement strip.
BOOL CALLBACK FindDictionaryBar(HWND window, LPARAM data) {
  if (ClassOfWindow(window) != u"TToolBar" || SendMessageW(window, TB_BUTTONCOUNT, 0, 0) != 7) return TRUE;
  *reinterpret_cast<HWND*>(data) = window;
  return FALSE;
}

void Click(HWND window, int x, int y) {
  POINT p{x, y};
  ClientToScreen(window, &p);
  SetCursorPos(p.x, p.y);
  INPUT in[2]{};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, in, sizeof(INPUT));
  Sleep(300);
}

void Key(WORD vk, char16_t unicode = 0) {
  INPUT in[2]{};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = unicode != 0 ? 0 : vk;
  in[0].ki.wScan = in[1].ki.wScan = unicode;
  in[0].ki.dwFlags = unicode != 0 ? KEYEVENTF_UNICODE : 0;
  in[1].ki.dwFlags = in[0].ki.dwFlags | KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
  Sleep(50);
}

}  // namespace

int main() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc < 2) {
    std::fprintf(stderr, "usage: screenshot OUT.png [TEXT]\n");
    return 2;
  }
  std::u16string out = reinterpret_cast<const char16_t*>(argv[1]);
  std::u16string text = argc > 2 ? std::u16string(reinterpret_cast<const char16_t*>(argv[2])) : u"中";
  std::u16string program = ExecutableFolder() + u"..\\bin\\qinghe.exe.so";
  std::u16string commandLine = u"\"" + program + u"\"";
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, reinterpret_cast<LPWSTR>(commandLine.data()), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &si, &pi)) {
    std::fprintf(stderr, "cannot start %s\n", Utf16ToUtf8(program).c_str());
    return 1;
  }
  int status = 1;
  HWND main = Find(pi.dwProcessId, u"TForm1");
  Sleep(1500);  // the splash window goes
  // The toolbar band's bar has the five dictionaries, the spacer and the advertisement strip.
  HWND bar = nullptr;
  if (main != nullptr) EnumChildWindows(main, FindDictionaryBar, reinterpret_cast<LPARAM>(&bar));
  if (main != nullptr && bar != nullptr) {
    Click(bar, 44, 43);  // ToolButton1: the character page
    HWND box = Find(pi.dwProcessId, u"TGroupBox", main);
    HWND edit = box != nullptr ? Find(pi.dwProcessId, u"TEdit", box, POINT{109, 19}) : nullptr;
    if (edit != nullptr) {
      Click(edit, 10, 10);
      for (char16_t c : text) Key(0, c);
      Key(VK_RETURN);
      Sleep(1500);
      RECT r;
      GetWindowRect(main, &r);
      TOwned<TBitmap> picture(new TBitmap(r.right - r.left, r.bottom - r.top));
      HDC screen = GetDC(nullptr);
      BitBlt(picture->Canvas()->Handle(), 0, 0, r.right - r.left, r.bottom - r.top, screen, r.left, r.top, SRCCOPY);
      ReleaseDC(nullptr, screen);
      SavePng(*picture, out);
      std::printf("%s\n", Utf16ToUtf8(out).c_str());
      status = 0;
    } else {
      std::fprintf(stderr, "no search edit on the character page\n");
    }
  } else {
    std::fprintf(stderr, "no main window with its toolbar\n");
  }
  if (main != nullptr) PostMessageW(main, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  LocalFree(argv);
  return status;
}
