// Starts the program as the user does and checks its main window.
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <string>

#include "framework/core/Unicode.h"
#include "tests/app/DictionaryFixture.h"
#include "skin/data/SkinMessages.h"
#include "tests/harness/Gtest.h"
#include "tests/harness/Gui/Gui.h"
#include "tests/harness/ProcessWindows.h"

namespace {

// Waits for that window until timeout milliseconds have passed since start (GetTickCount).
HWND WaitForProcessWindow(DWORD process, const char16_t* className, DWORD start, DWORD timeout) {
  HWND window = nullptr;
  while ((window = FindProcessWindow(process, className)) == nullptr && GetTickCount() - start < timeout) Sleep(30);
  return window;
}

std::u16string ProgramPath() {
  // The program itself, wherever it is started from.
  std::u16string path = u"Z:" + Utf8ToUtf16(QH_BIN_DIR) + u"/qinghe.exe.so";
  for (auto& c : path)
    if (c == u'/') c = u'\\';
  return path;
}

// The program, started in folder as its current directory.
PROCESS_INFORMATION Start(const std::u16string& folder) {
  std::u16string commandLine = u"\"" + ProgramPath() + u"\"";
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  EXPECT_TRUE(CreateProcessW(nullptr, reinterpret_cast<LPWSTR>(commandLine.data()), nullptr, nullptr, FALSE,
                             0, nullptr, reinterpret_cast<LPCWSTR>(folder.c_str()), &si, &pi))
      << GetLastError();
  return pi;
}

DWORD WaitForExit(PROCESS_INFORMATION& pi) {
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 15000), WAIT_OBJECT_0);
  DWORD code = 1234;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

BOOL CALLBACK LongestStatic(HWND child, LPARAM data) {
  auto* text = reinterpret_cast<std::u16string*>(data);
  if (SameTextAscii(WindowClass(child), u"Static")) {
    std::u16string t = WindowText(child);
    if (t.size() > text->size()) *text = t;
  }
  return TRUE;
}

// Answers the texts of the first count error boxes the process shows, each closed with OK.
std::vector<std::u16string> CloseErrorBoxes(DWORD process, size_t count, DWORD start) {
  std::vector<std::u16string> texts;
  while (texts.size() < count && GetTickCount() - start < 15000) {
    HWND box = FindProcessWindow(process, u"#32770");
    if (box == nullptr) {
      Sleep(30);
      continue;
    }
    std::u16string text;
    EnumChildWindows(box, LongestStatic, reinterpret_cast<LPARAM>(&text));
    EXPECT_EQ(WindowText(box), u"青禾词典");
    texts.push_back(text);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    while (IsWindow(box) && GetTickCount() - start < 15000) Sleep(10);
  }
  return texts;
}

struct TStartFailure {
  const char* name;
  bool database, templates;
  // The start of each error box's text, in the order they come; {} is the folder.
  std::vector<std::u16string> messages;
};

TEST(MainWindowTest, ErrorsAtStartAreShownAndTheWindowStillComes) {
  const TStartFailure cases[] = {
      // The covers report their templates, each with its full path.
      {"without the templates", true, false,
       {u"Cannot open file \"{}\\img\\fi.txt\"", u"Cannot open file \"{}\\img\\ad.txt\""}},
      // The connection and the system table each report the provider's message.
      {"without a database", false, true,
       {u"Could not find file '{}\\dll\\kestlib.dll'", u"Could not find file '{}\\dll\\kestlib.dll'"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir folder;
    if (c.database) WriteDictionaryFixture(folder);
    if (c.templates) WriteTemplateFixture(folder);
    PROCESS_INFORMATION pi = Start(folder.Path());
    DWORD start = GetTickCount();
    std::vector<std::u16string> texts = CloseErrorBoxes(pi.dwProcessId, c.messages.size(), start);
    ASSERT_EQ(texts.size(), c.messages.size());
    for (size_t i = 0; i < texts.size(); ++i) {
      std::u16string expected = StringReplaceAll(c.messages[i], u"{}", folder.Path());
      EXPECT_EQ(texts[i].rfind(expected, 0), 0u) << Utf16ToUtf8(texts[i]);
    }
    HWND window = WaitForProcessWindow(pi.dwProcessId, u"TForm1", start, 15000);
    ASSERT_NE(window, nullptr);
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForExit(pi), 0u);
  }
}

TEST(MainWindowTest, ShowsTheMainWindowAndEndsWithExitCodeZeroWhenClosed) {
  TTempDir folder;
  WriteProgramFolder(folder);
  PROCESS_INFORMATION pi = Start(folder.Path());
  HWND h = WaitForProcessWindow(pi.dwProcessId, u"TForm1", GetTickCount(), 15000);
  ASSERT_NE(h, nullptr) << "no main window";
  Sleep(300);  // let it settle (first paint, alignment)

  EXPECT_EQ(WindowText(h), u"青禾中文词典");
  RECT client;
  GetClientRect(h, &client);
  EXPECT_EQ(client.right, 937);
  EXPECT_EQ(client.bottom, 601);
  // The skin draws the frame: the window answers the skin's query, and the platform's
  // system-menu style bit is off while the skinned frame shows (the skin shows the
  // system menu itself).
  const DWORD skinStart = GetTickCount();
  while (SendMessageW(h, SKINMSG_QUERY, 0, 0) != 1 && GetTickCount() - skinStart < 5000) Sleep(20);
  EXPECT_EQ(SendMessageW(h, SKINMSG_QUERY, 0, 0), 1);
  LONG style = GetWindowLongW(h, GWL_STYLE);
  EXPECT_EQ(style & WS_THICKFRAME, 0);
  EXPECT_EQ(style & WS_SYSMENU, 0);
  EXPECT_NE(style & WS_MINIMIZEBOX, 0);
  EXPECT_EQ(style & WS_MAXIMIZEBOX, 0);
  EXPECT_NE(style & WS_CAPTION, 0);
  // Centred with its native frame; the skin's frame then keeps the top-left corner
  // and the client size.
  RECT native{0, 0, 937, 601};
  AdjustWindowRectEx(&native, static_cast<DWORD>(style) | WS_SYSMENU, FALSE, 0);
  RECT window;
  GetWindowRect(h, &window);
  int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_LE(std::abs(window.left + (native.right - native.left) / 2 - screenW / 2), 1);
  EXPECT_LE(std::abs(window.top + (native.bottom - native.top) / 2 - screenH / 2), 1);

  // The menu band: the five menus as caption buttons.
  struct Child {
    static BOOL CALLBACK Find(HWND w, LPARAM data) {
      auto* out = reinterpret_cast<std::pair<std::u16string, HWND>*>(data);
      if (WindowClass(w) == out->first) {
        out->second = w;
        return FALSE;
      }
      return TRUE;
    }
  };
  // It is the topmost tool bar on the screen (the first one found may be another).
  struct Bars {
    static BOOL CALLBACK Find(HWND w, LPARAM data) {
      auto* top = reinterpret_cast<HWND*>(data);
      RECT r, best;
      if (WindowClass(w) == u"TToolBar" && IsWindowVisible(w) && GetWindowRect(w, &r) &&
          (*top == nullptr || (GetWindowRect(*top, &best) && r.top < best.top)))
        *top = w;
      return TRUE;
    }
  };
  HWND menuBand = nullptr;
  EnumChildWindows(h, Bars::Find, reinterpret_cast<LPARAM>(&menuBand));
  ASSERT_NE(menuBand, nullptr);
  EXPECT_EQ(SendMessageW(menuBand, TB_BUTTONCOUNT, 0, 0), 5);
  // (Their captions are checked in-process: the tool bar's text messages carry pointers.)
  // The page control: only the home tab.
  std::pair<std::u16string, HWND> pages{u"TPageControl", nullptr};
  EnumChildWindows(h, Child::Find, reinterpret_cast<LPARAM>(&pages));
  ASSERT_NE(pages.second, nullptr);
  EXPECT_EQ(SendMessageW(pages.second, TCM_GETITEMCOUNT, 0, 0), 1);

  CaptureWindow(h).Save(u"MainWindow.png");
  PostMessageW(h, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForExit(pi), 0u);
}

}  // namespace

namespace {

TEST(MainWindowTest, TheSplashComesFirstAndGoesAboutASecondIntoTheLoop) {
  TTempDir folder;
  WriteProgramFolder(folder);
  DWORD start = GetTickCount();
  PROCESS_INFORMATION pi = Start(folder.Path());
  HWND splash = WaitForProcessWindow(pi.dwProcessId, u"Tfm", start, 15000);
  ASSERT_NE(splash, nullptr);
  // Shown before the main window exists.
  EXPECT_EQ(FindProcessWindow(pi.dwProcessId, u"TForm1"), nullptr);
  HWND window = WaitForProcessWindow(pi.dwProcessId, u"TForm1", start, 15000);
  ASSERT_NE(window, nullptr);
  DWORD shown = GetTickCount();
  while (IsWindowVisible(splash) && GetTickCount() - shown < 5000) Sleep(20);
  EXPECT_FALSE(IsWindowVisible(splash));
  EXPECT_LT(GetTickCount() - shown, 2500u);
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForExit(pi), 0u);
}

TEST(MainWindowTest, ClosingTheMainWindowEndsTheProgramWhileTheSplashStillShows) {
  TTempDir folder;
  WriteProgramFolder(folder);
  DWORD start = GetTickCount();
  PROCESS_INFORMATION pi = Start(folder.Path());
  HWND window = WaitForProcessWindow(pi.dwProcessId, u"TForm1", start, 15000);
  ASSERT_NE(window, nullptr);
  EXPECT_NE(FindProcessWindow(pi.dwProcessId, u"Tfm"), nullptr);
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForExit(pi), 0u);
}

}  // namespace
