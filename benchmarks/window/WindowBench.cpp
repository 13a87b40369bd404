// ./bench window: the main window over the real database, as a user meets it.
//   window DICT CASE p50_ms=… p95_ms=…      a search, then its list and the first entry's page
//                                          painted (from the search asked for to nothing left
//                                          to paint), 30 times
//   window pgdn rows=… p50_ms=… p95_ms=…    PgDn through the half-million English words that contain
//                                          "a": the list repainted, the new entry's page rendered and
//                                          painted, per key
//   memory …                                the peak working set, and what the phases added
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <sqlcipher/sqlite3.h>

#include "app/DMa.h"
#include "app/Form1.h"
#include "benchmarks/Program.h"
#include "benchmarks/Timing.h"
#include "framework/core/Exception.h"
#include "framework/core/Unicode.h"
#include "framework/forms/Application.h"
#include "webview/DocumentWindow.h"

namespace {

constexpr int kRuns = 30;
constexpr int kPages = 200;

double Mib(size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

size_t WorkingSet() {
  PROCESS_MEMORY_COUNTERS counters{};
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
  return counters.WorkingSetSize;
}

size_t PeakWorkingSet() {
  PROCESS_MEMORY_COUNTERS counters{};
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
  return counters.PeakWorkingSetSize;
}

// Runs what is waiting and paints what is invalid, until the queue is empty and nothing
// in the window is left to paint: what the user sees has arrived.
void Settle() {
  for (;;) {
    Application->ProcessMessages();
    RedrawWindow(Form1->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    if (GetQueueStatus(QS_ALLINPUT) == 0) return;
  }
}

struct TCase {
  const char* dict;
  const char* name;
  void (TForm1::*open)(TObject*);
  void (TForm1::*search)(TObject*);
  TEdit* TForm1::*edit;
  std::u16string text;
};

}  // namespace

int main() {
  bool failed = false;
  const size_t atStart = WorkingSet();
  if (!MakeProgram(failed)) return 1;
  // The online panes stay under their covers: nothing here answers for the site.
  Form1->Timer1->SetEnabled(false);
  Form1->Show();
  Settle();
  const size_t windowShown = WorkingSet();
  const int64_t sqliteAtStart = sqlite3_memory_used();

  const TCase cases[] = {
      {"hz", "equality", &TForm1::ToolButton1Click, &TForm1::seachClick, &TForm1::seachEdit, u"中"},
      {"hz", "pinyin", &TForm1::ToolButton1Click, &TForm1::seachClick, &TForm1::seachEdit, u"zhong"},
      {"cd", "equality", &TForm1::ToolButton2Click, &TForm1::seach2Click, &TForm1::Edit4, u"中国"},
      {"cy", "equality", &TForm1::ToolButton4Click, &TForm1::seach3Click, &TForm1::Edit5, u"hhyy"},
      {"en", "prefix", &TForm1::ToolButton7Click, &TForm1::seach4Click, &TForm1::Edit8, u"good"},
      {"xhy", "contains", &TForm1::ToolButton9Click, &TForm1::seach5Click, &TForm1::Edit11, u"老鼠"},
  };
  for (const auto& c : cases) {
    (Form1->*c.open)(nullptr);
    (Form1->*c.edit)->SetText(c.text);
    Settle();
    std::vector<double> ms;
    for (int run = 0; run < kRuns && !failed; ++run) {
      double start = NowMs();
      (Form1->*c.search)(nullptr);
      Settle();
      ms.push_back(NowMs() - start);
    }
    if (failed) return 1;
    std::printf("window %s %s p50_ms=%.1f p95_ms=%.1f\n", c.dict, c.name, Percentile(ms, 0.5), Percentile(ms, 0.95));
  }
  const size_t afterSearches = WorkingSet();

  // PgDn through English words that contain "a", from the list.
  Form1->ToolButton7Click(nullptr);
  Form1->Edit8->SetText(u"");
  Form1->Edit9->SetText(u"a");
  double openStart = NowMs();
  Form1->seach4Click(nullptr);
  Settle();
  double openMs = NowMs() - openStart;
  const int rows = DMa->en_seachQ->RecordCount();
  const size_t afterLargeResult = WorkingSet();
  TWinControl* grid = As<TWinControl>(Form1->FindComponent(u"DBGrid3"));
  if (grid == nullptr) {
    std::fprintf(stderr, "no DBGrid3 on the English page\n");
    return 1;
  }
  grid->SetFocus();
  Settle();
  std::vector<double> pages;
  for (int i = 0; i < kPages && !failed; ++i) {
    double start = NowMs();
    SendMessageW(grid->Handle(), WM_KEYDOWN, VK_NEXT, 0);
    SendMessageW(grid->Handle(), WM_KEYUP, VK_NEXT, 0);
    Settle();
    pages.push_back(NowMs() - start);
  }
  if (failed) return 1;
  std::printf("window en contains-a open_ms=%.1f rows=%d\n", openMs, rows);
  std::printf("window pgdn rows=%d keys=%d at_record=%d p50_ms=%.1f p95_ms=%.1f\n", rows, kPages,
              DMa->en_seachQ->RecNo(), Percentile(pages, 0.5), Percentile(pages, 0.95));

  std::printf("memory peak_working_set_mib=%.1f\n", Mib(PeakWorkingSet()));
  std::printf("memory at_start_mib=%.1f window_shown_mib=+%.1f searches_mib=+%.1f large_result_mib=+%.1f\n",
              Mib(atStart), Mib(windowShown - atStart), Mib(afterSearches - windowShown),
              Mib(afterLargeResult - afterSearches));
  std::printf("memory sqlite_heap_mib=%.1f (page cache of decrypted pages, grown by %.1f during the searches)\n",
              Mib(static_cast<size_t>(sqlite3_memory_used())),
              Mib(static_cast<size_t>(sqlite3_memory_used() - sqliteAtStart)));
  return 0;
}
