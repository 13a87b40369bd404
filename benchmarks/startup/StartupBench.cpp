// ./bench startup: from starting the process to its main window shown and painted, for the
// dictionary (splash, main window with its two covers, about box, data module and
// database) and, started the same way, a minimal window program of ours.
//   startup qinghe p50_ms=… p95_ms=…
//   startup minimal p50_ms=… p95_ms=…
//   startup ratio=…
// "Painted": the window is visible and neither it nor any visible window inside it has
// anything left to paint (the platform's update regions, read from outside the process);
// for the dictionary also both cover panes' documents are there.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "benchmarks/Timing.h"
#include "framework/core/Stream.h"
#include "framework/core/Unicode.h"
#include "tests/harness/ProcessWindows.h"

namespace {

constexpr int kRuns = 12;
constexpr DWORD kTimeoutMs = 30000;

struct TPaintState {
  bool Pending = false;
  int Documents = 0;
};

BOOL CALLBACK InspectChild(HWND window, LPARAM data) {
  auto* s = reinterpret_cast<TPaintState*>(data);
  if (!IsWindowVisible(window)) return TRUE;
  if (GetUpdateRect(window, nullptr, FALSE)) s->Pending = true;
  if (ClassOfWindow(window) == u"Internet Explorer_Server") ++s->Documents;
  return TRUE;
}

// Answers whether the process's window of that class is up and fully painted.
bool Painted(DWORD process, const char16_t* className, int documents) {
  HWND found = FindProcessWindow(process, className);
  if (found == nullptr) return false;
  TPaintState state;
  if (GetUpdateRect(found, nullptr, FALSE)) return false;
  EnumChildWindows(found, InspectChild, reinterpret_cast<LPARAM>(&state));
  return !state.Pending && state.Documents >= documents;
}

// Starts the program, answers the milliseconds until its window is painted, then closes it.
double Measure(const std::u16string& program, const char16_t* className, int documents) {
  std::u16string commandLine = u"\"" + program + u"\"";
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  double start = NowMs();
  if (!CreateProcessW(nullptr, reinterpret_cast<LPWSTR>(commandLine.data()), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &si, &pi)) {
    std::fprintf(stderr, "cannot start %s\n", Utf16ToUtf8(program).c_str());
    return -1;
  }
  double took = -1;
  while (NowMs() - start < kTimeoutMs) {
    if (Painted(pi.dwProcessId, className, documents)) {
      took = NowMs() - start;
      break;
    }
    Sleep(1);
  }
  if (HWND window = FindProcessWindow(pi.dwProcessId, className)) PostMessageW(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return took;
}

void Report(const char* name, const std::vector<double>& ms) {
  std::printf("startup %s p50_ms=%.1f p95_ms=%.1f\n", name, Percentile(ms, 0.5), Percentile(ms, 0.95));
}

}  // namespace

int main() {
  // ./bench runs this from the program's folder: dll/ and img/ are found as the program finds them.
  std::u16string here = ExecutableFolder();
  std::u16string program = here + u"..\\bin\\qinghe.exe.so";
  std::u16string minimal = here + u"bench_startup_minimal.exe.so";
  if (!FileExists(u"dll\\kestlib.dll")) {
    std::fprintf(stderr, "no database (dll/kestlib.dll below the current directory)\n");
    return 1;
  }
  // One start of each first: the platform's caches are warm for every measured run.
  Measure(program, u"TForm1", 2);
  Measure(minimal, u"TMinimalWindow", 0);
  std::vector<double> dictionary, plain;
  for (int run = 0; run < kRuns; ++run) {
    double a = Measure(program, u"TForm1", 2);
    double b = Measure(minimal, u"TMinimalWindow", 0);
    if (a < 0 || b < 0) {
      std::fprintf(stderr, "a window did not come within %lu ms\n", static_cast<unsigned long>(kTimeoutMs));
      return 1;
    }
    dictionary.push_back(a);
    plain.push_back(b);
  }
  Report("qinghe", dictionary);
  Report("minimal", plain);
  std::printf("startup ratio=%.2f\n", Percentile(dictionary, 0.5) / Percentile(plain, 0.5));
  return 0;
}
