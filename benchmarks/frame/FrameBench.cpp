// ./bench frame: the main window's frame.
//   frame ncpaint skinned_p50_ms=… skinned_p95_ms=… native_p50_ms=… ratio=…
//       one WM_NCPAINT of the main window (937 x 601 client) in the stored skin, beside
//       the same window with its native frame; ratio = skinned p50 / native p50
//   frame activation p50_ms=… p95_ms=…
//       from the activation of a new main window to the SKINMSG_SKINNED it receives
#include <windows.h>

#include <cstdio>
#include <vector>

#include "app/Form1.h"
#include "benchmarks/Timing.h"
#include "framework/controls/WindowProcHook.h"
#include "framework/forms/Application.h"
#include "skin/data/SkinManage.h"
#include "skin/data/SkinMessages.h"
#include "skin/form/WinSkinForm.h"

namespace {

constexpr int kPaints = 200;
constexpr int kWindows = 8;

void Pump(int ms) {
  const double end = NowMs() + ms;
  while (NowMs() < end) {
    Application->ProcessMessages();
    Sleep(1);
  }
}

std::vector<double> TimePaints(HWND h) {
  std::vector<double> times;
  for (int i = 0; i < kPaints; ++i) {
    const double t0 = NowMs();
    SendMessageW(h, WM_NCPAINT, 1, 0);
    times.push_back(NowMs() - t0);
  }
  return times;
}

double g_activated = 0;
LRESULT CALLBACK Activation(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && g_activated == 0) g_activated = NowMs();
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Notes when the form receives SKINMSG_SKINNED.
class TSkinnedWatch : public TObject {
 public:
  explicit TSkinnedWatch(TControl* form) : hook_(form, TWndMethod::Of<&TSkinnedWatch::Handle>(this)) {}
  void Handle(TMessage& m) {
    if (m.Msg == SKINMSG_SKINNED && m.LParam == kSkinMagic && Skinned == 0) Skinned = NowMs();
    hook_.CallPrevious(m);
  }
  double Skinned = 0;

 private:
  TWindowProcHook hook_;
};

}  // namespace

int main() {
  new TApplication(nullptr);
  Application->Initialize();
  Application->SetTitle(u"青禾词典");

  // Activation to skinned, for fresh main windows.
  std::vector<double> activation;
  for (int i = 0; i < kWindows; ++i) {
    Application->CreateForm(Form1);
    auto* watch = new TSkinnedWatch(Form1);
    // Called before the manager's hook, which was installed earlier.
    HHOOK hook = SetWindowsHookExW(WH_CBT, Activation, nullptr, GetCurrentThreadId());
    g_activated = 0;
    Form1->Show();
    const double give_up = NowMs() + 5000;
    while (watch->Skinned == 0 && NowMs() < give_up) {
      Application->ProcessMessages();
      Sleep(0);
    }
    UnhookWindowsHookEx(hook);
    if (watch->Skinned == 0 || g_activated == 0) {
      std::fprintf(stderr, "the main window was not skinned\n");
      return 1;
    }
    activation.push_back(watch->Skinned - g_activated);
    if (i + 1 < kWindows) {
      watch->Free();
      FreeAndNil(Form1);
      TSkinManage::Destroy();
    } else {
      watch->Free();
    }
  }

  HWND h = Form1->Handle();
  Pump(300);
  const std::vector<double> skinned = TimePaints(h);
  auto* skinner = As<TWinSkinForm>(TSkinManage::Instance()->FindFormSkinner(h));
  skinner->Unskin();
  Pump(100);
  const std::vector<double> native = TimePaints(h);
  const double s50 = Percentile(skinned, 0.5), n50 = Percentile(native, 0.5);
  std::printf("frame ncpaint skinned_p50_ms=%.3f skinned_p95_ms=%.3f native_p50_ms=%.3f ratio=%.2f\n", s50,
              Percentile(skinned, 0.95), n50, n50 > 0 ? s50 / n50 : 0.0);
  std::printf("frame activation p50_ms=%.2f p95_ms=%.2f\n", Percentile(activation, 0.5), Percentile(activation, 0.95));
  FreeObject(Application);
  return 0;
}
