// ./bench grid: the result lists over a result of 600,000 records (as many as "en
// contains a" finds) beside one of ten: paging with PgDn, moving with Down, jumping to
// far records, and a whole repaint, each timed from the key to the painted window, and
// the field values each repaint reads.  "bar" is the platform redrawing the vertical
// scroll bar for a new position alone: the part of a move that is not ours.
//   grid CASE records=… n=… p50_ms=… p95_ms=… max_ms=… reads=…
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "benchmarks/Timing.h"
#include "framework/core/Unicode.h"
#include "framework/data/ADOConnection.h"
#include "framework/data/ADOQuery.h"
#include "framework/data/DataSource.h"
#include "framework/dbctrls/DBCtrlGrid.h"
#include "framework/dbctrls/DBGrid.h"
#include "framework/dbctrls/DBText.h"
#include "framework/forms/Application.h"
#include "framework/forms/CustomForm.h"
#include "framework/graphics/Colors.h"
#include "tests/harness/Db/FixtureDatabase.h"
#include "tests/harness/TempDir.h"

namespace {

constexpr int kRecords = 600000;
constexpr int kRuns = 2000;

struct TFigures {
  std::vector<double> Times;
  uint64_t Reads = 0;
};

// Times step() followed by the window painting what it invalidated.
TFigures Measure(int runs, TWinControl* control, TDataSet* data, const std::function<void(int)>& step) {
  TFigures f;
  uint64_t reads = data->CellReads();
  for (int i = 0; i < runs; ++i) {
    double start = NowMs();
    step(i);
    control->Update();
    f.Times.push_back(NowMs() - start);
  }
  f.Reads = (data->CellReads() - reads) / static_cast<uint64_t>(runs);
  return f;
}

void Report(const char* name, int records, const TFigures& f) {
  std::vector<double> sorted = f.Times;
  std::printf("grid %s records=%d n=%zu p50_ms=%.3f p95_ms=%.3f max_ms=%.3f reads=%llu\n", name, records,
              f.Times.size(), Percentile(sorted, 0.5), Percentile(sorted, 0.95), Percentile(sorted, 1.0),
              static_cast<unsigned long long>(f.Reads));
  std::fflush(stdout);
}

// A pseudo-random walk over the records, the same every run.
int NextRecord(uint32_t& seed, int count) {
  seed = seed * 1664525u + 1013904223u;
  return static_cast<int>(seed % static_cast<uint32_t>(count)) + 1;
}

void KeyDown(TWinControl* control, WORD key) { control->Perform(WM_KEYDOWN, key, 0); }

// The word list as the window shows it: 宋体 12 px, two columns, row selection.
TDBGrid* NewGrid(TForm* form, TDataSource* source) {
  auto* grid = new TDBGrid(form);
  grid->SetBounds(2, 2, 229, 400);
  grid->SetOptions(dgTitles | dgColumnResize | dgRowLines | dgTabs | dgRowSelect);
  grid->SetBorderStyle(TBorderStyle::bsNone);
  grid->SetCtl3D(false);
  grid->Font()->SetName(u"宋体");
  grid->Font()->SetHeight(-12);
  grid->Font()->SetColor(RGB(143, 146, 150));
  grid->TitleFont()->Assign(grid->Font());
  grid->TitleFont()->SetColor(clBlack);
  for (auto [name, width] : {std::pair{u"en", 120}, std::pair{u"zh", 200}}) {
    TColumn* c = grid->Columns()->Add();
    c->SetFieldName(name);
    c->SetWidth(width);
  }
  grid->SetDataSource(source);
  grid->SetParent(form);
  return grid;
}

// The character grid: 4 × 5 panels, one 黑体 26 px character each.
TDBCtrlGrid* NewCtrlGrid(TForm* form, TDataSource* source) {
  auto* grid = new TDBCtrlGrid(form);
  grid->SetLeft(240);
  grid->SetColCount(4);
  grid->SetRowCount(5);
  grid->SetPanelWidth(52);
  grid->SetPanelHeight(48);
  grid->SetDataSource(source);
  grid->SetParent(form);
  auto* text = new TDBText(form);
  text->SetParent(grid);
  text->SetBounds(0, 0, 52, 48);
  text->SetAlignment(TAlignment::taCenter);
  text->SetLayout(TTextLayout::tlCenter);
  text->SetTransparent(true);
  text->Font()->SetName(u"黑体");
  text->Font()->SetHeight(-26);
  text->Font()->SetColor(clBlue);
  text->SetDataSource(source);
  text->SetDataField(u"zh");
  return grid;
}

int Run() {
  TTempDir dir;
  double start = NowMs();
  std::u16string file = WritePlainDatabase(dir, u"grid.db", R"SQL(
CREATE TABLE kest_en (ID INTEGER PRIMARY KEY, en VARCHAR(255), zh VARCHAR(255));
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600000)
INSERT INTO kest_en (en, zh) SELECT 'a' || i, substr('的一是不了人我在有他这为之大来以个中上们', i % 20 + 1, 1) || i FROM n;
)SQL");
  std::printf("grid build records=%d ms=%.0f\n", kRecords, NowMs() - start);

  auto* form = new TForm(Application);
  form->SetBounds(0, 0, 500, 460);
  auto* db = new TADOConnection(form);
  db->SetConnectionString(JetConnectionString(file, u""));
  db->Open();
  for (int records : {10, kRecords}) {
    auto* query = new TADOQuery(form);
    query->SetConnection(db);
    query->SQL()->Add(u"select * from kest_en where ID <= " + IntToStr(records) + u" order by ID");
    start = NowMs();
    query->Open();
    std::printf("grid open records=%d ms=%.0f\n", query->RecordCount(), NowMs() - start);
    auto* source = new TDataSource(form);
    source->SetDataSet(query);
    auto* ctrlSource = new TDataSource(form);
    TDBGrid* grid = NewGrid(form, source);
    TDBCtrlGrid* ctrlGrid = NewCtrlGrid(form, ctrlSource);
    form->Show();
    Application->ProcessMessages();
    grid->SetFocus();

    const int runs = records == kRecords ? kRuns : 200;
    Report("pgdn", records, Measure(runs, grid, query, [&](int) { KeyDown(grid, VK_NEXT); }));
    query->First();
    grid->Update();
    Report("down", records, Measure(runs, grid, query, [&](int) { KeyDown(grid, VK_DOWN); }));
    uint32_t seed = 7;
    Report("jump", records, Measure(runs, grid, query, [&](int) { query->SetRecNo(NextRecord(seed, records)); }));
    Report("repaint", records, Measure(runs, grid, query, [&](int) { grid->Invalidate(); }));
    {
      SCROLLINFO si{};
      si.cbSize = sizeof(si);
      si.fMask = SIF_POS;
      Report("bar", records, Measure(runs, grid, query, [&](int i) {
        si.nPos = i;
        SetScrollInfo(grid->Handle(), SB_VERT, &si, TRUE);
      }));
    }
    query->First();
    source->SetDataSet(nullptr);
    ctrlSource->SetDataSet(query);
    ctrlGrid->SetFocus();
    ctrlGrid->Update();
    Report("ctrlgrid-pgdn", records, Measure(runs, ctrlGrid, query, [&](int) {
             KeyDown(ctrlGrid, VK_NEXT);
             ctrlGrid->Panel()->Update();
           }));
    grid->Free();
    ctrlGrid->Free();
    query->Close();
  }
  form->Free();
  return 0;
}

}  // namespace

int main() {
  new TApplication(nullptr);
  int result = Run();
  FreeObject(Application);
  return result;
}
