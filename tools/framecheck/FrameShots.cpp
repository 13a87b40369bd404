// frameshots OUT_FOLDER: shows the program's main window, its about box and a
// message box, first in the stored skin and then in the dark one switched at run time,
// and writes what the screen shows around each window (its shape included) as
// OUT_FOLDER\NAME-SKIN.png.  Run on an X display; the screen is read back from it.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <functional>
#include <string>

#include "app/Form1.h"
#include "app/PrivateFonts.h"
#include "app/Splash.h"
#include "framework/core/Unicode.h"
#include "framework/forms/Application.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/PngImage.h"
#include "skin/data/SkinData.h"
#include "skin/data/SkinManage.h"
#include "skin/data/SkinMessages.h"

namespace {

constexpr int kMargin = 12;  // of the screen around a window, so its cut corners show

bool Pump(const std::function<bool()>& done, int ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (static_cast<int>(GetTickCount() - start) > ms) return false;
    if (GetQueueStatus(QS_ALLINPUT) != 0) {
      Application->ProcessMessages();
    } else {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }
  return true;
}

bool Skinned(HWND window) { return SendMessageW(window, SKINMSG_QUERY, 0, 0) == 1; }

// What the screen shows around a window, written as a PNG.
void Shoot(HWND window, const std::u16string& file) {
  RECT r;
  GetWindowRect(window, &r);
  InflateRect(&r, kMargin, kMargin);
  const int w = r.right - r.left, h = r.bottom - r.top;
  TOwned<TBitmap> shot(new TBitmap(w, h));
  HDC screen = GetDC(nullptr);
  BitBlt(shot->Canvas()->Handle(), 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  ReleaseDC(nullptr, screen);
  SavePng(*shot, file);
  std::printf("%s\n", Utf16ToUtf8(file).c_str());
}

std::u16string g_boxFile;
void CALLBACK ShootBox(HWND, UINT, UINT_PTR id, DWORD) {
  HWND box = FindWindowW(u"#32770", nullptr);
  if (box == nullptr || !Skinned(box)) return;
  KillTimer(nullptr, id);
  // Its frame and text painted.
  Pump([] { return false; }, 400);
  Shoot(box, g_boxFile);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}

// A plain grey desktop behind the windows, so that their cut corners show against it.
void ShowBackdrop() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = CreateSolidBrush(RGB(0x6F, 0x7A, 0x77));
  wc.lpszClassName = u"QhBackdrop";
  RegisterClassW(&wc);
  HWND backdrop = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, u"", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                  GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, wc.hInstance, nullptr);
  SetWindowPos(backdrop, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  UpdateWindow(backdrop);
}

}  // namespace

int main() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc != 2) {
    std::fprintf(stderr, "usage: frameshots OUT_FOLDER\n");
    return 2;
  }
  const std::u16string out = reinterpret_cast<const char16_t*>(argv[1]);
  LocalFree(argv);
  AddPrivateFonts();  // as the program does, for the pages' stroke font
  new TApplication(nullptr);
  Application->Initialize();
  Application->SetTitle(u"青禾词典");
  ShowBackdrop();
  Application->CreateForm(Form1);
  Application->CreateForm(fm2);
  Form1->Show();
  if (!Pump([] { return Skinned(Form1->Handle()); }, 10000)) {
    std::fprintf(stderr, "the main window was not skinned\n");
    return 1;
  }
  for (const char16_t* skin : {u"default", u"dark"}) {
    const std::u16string name = skin;
    if (name == u"dark") {
      Form1->SkinData1->SetSkinFile(u"skins\\dark.skn");
      Form1->SkinData2->SetSkinFile(u"skins\\dark.skn");
    }
    // The reload runs 250 ms after the switch.
    Pump([] { return false; }, 800);
    SetForegroundWindow(Form1->Handle());
    Pump([] { return false; }, 300);
    Shoot(Form1->Handle(), out + u"\\main-window-" + name + u".png");

    // The about box: no caption, so the skin leaves its frame alone. Its timer would close
    // it a second after its creation, as in the program.
    fm2->Timer1->SetEnabled(false);
    fm2->Show();
    Pump([] { return Skinned(fm2->Handle()); }, 3000);
    Pump([] { return false; }, 300);
    Shoot(fm2->Handle(), out + u"\\about-" + name + u".png");
    fm2->Hide();

    g_boxFile = out + u"\\messagebox-" + name + u".png";
    SetTimer(nullptr, 0, 50, ShootBox);
    MessageBoxW(Form1->Handle(), u"没有打开的文件！", u"提示", MB_OK);
  }
  FreeObject(Application);
  return 0;
}
