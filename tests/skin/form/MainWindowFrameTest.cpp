// The program's main window in the skin it stores and in the dark skin switched at run
// time, with a message box in each; and the program itself, ended by the skinned close
// button.  Captures are kept as artefacts.
#include <windows.h>

#include "app/Form1.h"
#include "framework/core/Stream.h"
#include "framework/core/Unicode.h"
#include "framework/forms/Application.h"
#include "skin/data/SkinManage.h"
#include "skin/data/SkinMessages.h"
#include "skin/form/WinSysButton.h"
#include "tests/harness/Gtest.h"
#include "tests/skin/data/SkinTestSupport.h"
#include "tests/skin/form/FormSkinSupport.h"

namespace {

constexpr uint32_t kMagenta = 0xFF00FF;

uint32_t ImagePixel(TBitmap* image, int x, int y) {
  const TPixel p = image->PixelAt(x, y);
  return (uint32_t(p.R) << 16) | (uint32_t(p.G) << 8) | p.B;
}

// Compares a caption button as captured with a frame of its image, pixel by pixel where
// the image is not magenta; answers the mismatches and counts the pixels compared.
int FrameMismatches(const TCapture& c, const TWinSysButton* b, int frame, int& compared) {
  TDataSkinSysButton* skin = b->SkinButton.Get();
  const int fw = skin->Image->Width() / skin->Frames();
  int wrong = 0;
  compared = 0;
  for (int y = 0; y < b->Rect.Height(); ++y)
    for (int x = 0; x < b->Rect.Width(); ++x) {
      const uint32_t expected = ImagePixel(skin->Image.get(), (frame - 1) * fw + x, y);
      if (expected == kMagenta) continue;
      ++compared;
      if (c.At(b->Rect.Left + x, b->Rect.Top + y) != expected) ++wrong;
    }
  return wrong;
}

TWinSysButton* ButtonOfAction(TWinSkinForm* s, int action) {
  for (TWinSysButton* b : s->CaptionButtons())
    if (b->Visible && b->SkinButton.Get() != nullptr && b->SkinButton->Action == action) return b;
  return nullptr;
}

// A message box shown while the main window is skinned: its capture, once skinned.
TCapture g_boxCapture;
void CALLBACK CaptureBox(HWND, UINT, UINT_PTR id, DWORD) {
  HWND box = FindWindowW(u"#32770", nullptr);
  TWinSkinForm* s = box != nullptr ? SkinnerOf(box) : nullptr;
  if (s == nullptr || s->State() != TFormSkinState::Active) return;
  KillTimer(nullptr, id);
  PumpFor(30);
  g_boxCapture = CaptureWindow(box);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}

TCapture MessageBoxCapture() {
  g_boxCapture = TCapture();
  SetTimer(nullptr, 0, 30, CaptureBox);
  MessageBoxW(Form1->Handle(), u"请输入查询条件！", u"提示", MB_OK);
  return g_boxCapture;
}

class MainWindowFrameTest : public testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    // From the program's folder, as the program runs: the window's covers read img/fi.txt and
    // img/ad.txt there.
    std::u16string folder = u"Z:" + Utf8ToUtf16(QH_BIN_DIR);
    SetCurrentDirectoryW(reinterpret_cast<LPCWSTR>(folder.c_str()));
    Application->CreateForm(Form1);
    Form1->Show();
  }
  void TearDown() override {
    FreeAndNil(Form1);
    TSkinManage::Destroy();
    PumpFor(10);
  }
};

TEST_F(MainWindowFrameTest, InTheStoredSkinAndInTheDarkOneSwitchedAtRunTime) {
  HWND h = Form1->Handle();
  ASSERT_TRUE(WaitSkinned(h));
  PumpFor(50);
  TWinSkinForm* s = SkinnerOf(h);
  // The second component serves the window; the first governs the manager.
  EXPECT_EQ(s->SkinData(), Form1->SkinData2);
  EXPECT_EQ(TSkinManage::Instance()->MainSkinData(), Form1->SkinData1);
  EXPECT_EQ(ClientSize(h).cx, 937);
  EXPECT_EQ(ClientSize(h).cy, 601);
  const struct {
    const char* Name;
    std::u16string Window, Box;
  } skins[] = {{"default", u"main-window-default.png", u"messagebox-default.png"},
               {"dark", u"main-window-dark.png", u"messagebox-dark.png"}};
  for (const auto& skin : skins) {
    SCOPED_TRACE(skin.Name);
    if (std::string(skin.Name) == "dark") {
      TSkinData* data = Form1->SkinData2;
      TBitmap* top = data->BorderTop->Image.get();
      const uint32_t light = ImagePixel(top, top->Width() / 2, top->Height() / data->BorderTop->Frames() - 2);
      data->SetSkinFile(Utf8ToUtf16(std::string(QH_BIN_DIR) + "/skins/dark.skn"));
      top = data->BorderTop->Image.get();
      const uint32_t dark = ImagePixel(top, top->Width() / 2, top->Height() / data->BorderTop->Frames() - 2);
      ASSERT_NE(light, dark);
      const int x = WindowSize(h).cx / 2, y = s->FrameTop() - 2;
      ASSERT_TRUE(PumpUntil([&] { return PixelAt(h, x, y) == dark; }));
      EXPECT_EQ(ClientSize(h).cx, 937);
      EXPECT_EQ(ClientSize(h).cy, 601);
    }
    SetForegroundWindow(h);
    PumpFor(50);
    TCapture c = CaptureWindow(h);
    c.Save(skin.Window);
    // Close and minimise in their normal frame; maximise inert: the main window has
    // no maximise box.
    int compared = 0;
    TWinSysButton* close = ButtonOfAction(s, 0);
    TWinSysButton* max = ButtonOfAction(s, 1);
    TWinSysButton* min = ButtonOfAction(s, 2);
    ASSERT_NE(close, nullptr);
    ASSERT_NE(max, nullptr);
    ASSERT_NE(min, nullptr);
    EXPECT_FALSE(max->Enabled);
    EXPECT_EQ(FrameMismatches(c, close, 1, compared), 0);
    EXPECT_EQ(FrameMismatches(c, min, 1, compared), 0);
    EXPECT_EQ(FrameMismatches(c, max, kCaptionFrameInactive, compared), 0);
    EXPECT_GT(compared, 10);
    // The rounded corners are cut from the window.
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(h, r), ERROR);
    EXPECT_FALSE(PtInRegion(r, 0, 0));
    EXPECT_TRUE(PtInRegion(r, WindowSize(h).cx / 2, WindowSize(h).cy / 2));
    DeleteObject(r);
    // A message box of the program wears the same skin.
    TCapture box = MessageBoxCapture();
    ASSERT_GT(box.Width, 0);
    box.Save(skin.Box);
    EXPECT_EQ(box.At(box.Width / 2, 2), c.At(c.Width / 2, 2));
  }
}

struct TFind {
  DWORD Process;
  HWND Window = nullptr;
};
BOOL CALLBACK FindMainWindow(HWND w, LPARAM data) {
  auto* f = reinterpret_cast<TFind*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(w, &process);
  if (process == f->Process && WindowClass(w) == u"TForm1" && IsWindowVisible(w)) f->Window = w;
  return TRUE;
}

// The program itself: the close button of its skinned frame ends it.
TEST(MainWindowProgramTest, TheSkinnedCloseButtonEndsTheProgram) {
  std::u16string path = u"Z:" + Utf8ToUtf16(QH_BIN_DIR) + u"/qinghe.exe.so";
  std::u16string folder = u"Z:" + Utf8ToUtf16(QH_BIN_DIR);
  for (auto* s : {&path, &folder})
    for (auto& ch : *s)
      if (ch == u'/') ch = u'\\';
  std::u16string commandLine = u"\"" + path + u"\"";
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(nullptr, reinterpret_cast<LPWSTR>(commandLine.data()), nullptr, nullptr, FALSE, 0,
                             nullptr, reinterpret_cast<LPCWSTR>(folder.c_str()), &si, &pi));
  TFind find{pi.dwProcessId};
  const DWORD start = GetTickCount();
  while (find.Window == nullptr && GetTickCount() - start < 20000) {
    EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&find));
    if (find.Window == nullptr) Sleep(50);
  }
  ASSERT_NE(find.Window, nullptr);
  HWND h = find.Window;
  while (SendMessageW(h, SKINMSG_QUERY, 0, 0) != 1 && GetTickCount() - start < 20000) Sleep(50);
  Sleep(200);
  // Where the stored skin puts its close button.
  TOwned<TSkinData> skin(new TSkinData(nullptr));
  TOwned<TMemoryStream> stored(new TMemoryStream);
  stored->Assign(StoredValue(DrawnSkinPackage("default")));
  skin->ReadSkinStream(*stored);
  const TDataSkinSysButton* close = nullptr;
  for (const auto& b : skin->SysButtons)
    if (b->Action == 0) close = b.get();
  ASSERT_NE(close, nullptr);
  ASSERT_EQ(close->Align, 1);
  RECT r;
  GetWindowRect(h, &r);
  const int fw = close->Image->Width() / close->Frames();
  const POINT p{r.right - close->XCoord + fw / 2, r.top + close->YCoord + close->Image->Height() / 2};
  SetForegroundWindow(h);
  Sleep(100);
  SetCursorPos(p.x, p.y);
  INPUT in[3]{};
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  const DWORD flags[3] = {MOUSEEVENTF_MOVE, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
  for (int i = 0; i < 3; ++i) {
    in[i].type = INPUT_MOUSE;
    in[i].mi.dx = static_cast<LONG>((p.x * 65535 + sw / 2) / (sw - 1));
    in[i].mi.dy = static_cast<LONG>((p.y * 65535 + sh / 2) / (sh - 1));
    in[i].mi.dwFlags = flags[i] | MOUSEEVENTF_ABSOLUTE;
  }
  SendInput(3, in, sizeof(INPUT));
  const DWORD waited = WaitForSingleObject(pi.hProcess, 15000);
  if (waited != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  EXPECT_EQ(waited, WAIT_OBJECT_0);
  DWORD code = 1234;
  GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

}  // namespace
