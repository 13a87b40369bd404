/*
 * Drives a TDBGrid in a shown window with real keystrokes, mouse input and scroll-bar messages,
 * and checks navigation, how many cells are read per repaint, the native vertical bar, colours,
 * freeing order, column sizing, default columns, title font and borders. The fixture puts a button
 * before the grid and an edit after it, so tabbing out of the grid can be checked both ways. Bind
 * attaches a query through a new source and adds two custom columns, word 120 and spell 200 wide.
 * Painting cost is measured through the query's CellReads counter around a forced repaint.
 */
#include "framework/dbctrls/DBGrid.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/controls/Button.h"
#include "framework/controls/Edit.h"
#include "framework/core/Property.h"
#include "framework/data/DataSet.h"
#include "framework/forms/Application.h"
#include "framework/forms/CustomForm.h"
#include "framework/graphics/Colors.h"
#include "tests/framework/dbctrls/DbFixture.h"
#include "tests/harness/Gtest.h"
#include "tests/harness/Gui/Gui.h"

namespace {

// The grid's text grey. The colour test requires that no text pixel is darker than it in the
// channels it checks.
const TColor kGridText = RGB(143, 146, 150);

// Sends one absolute mouse event. Pixel coordinates are scaled to the 0..65535 range that absolute
// input uses, rounded: x 0 maps to 0, and x w-1 maps to 65535.
void MouseInput(DWORD flags, POINT screen) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  in.mi.dx = static_cast<LONG>((screen.x * 65535 + w / 2) / (w - 1));
  in.mi.dy = static_cast<LONG>((screen.y * 65535 + h / 2) / (h - 1));
  // MOUSEEVENTF_ABSOLUTE makes dx and dy positions rather than deltas, so every event lands on the
  // given point.
  in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &in, sizeof(in));
}

// A left-button drag in screen coordinates, in steps, as a hand does it.
void Drag(POINT from, POINT to) {
  // The pointer is placed first, then moved and pressed at from, so the button goes down on the
  // intended pixel.
  SetCursorPos(from.x, from.y);
  MouseInput(MOUSEEVENTF_MOVE, from);
  MouseInput(MOUSEEVENTF_LEFTDOWN, from);
  // Four moves, each a quarter of the way. A 30-pixel drag passes x+7, x+15, x+22 and ends at
  // x+30.
  for (int i = 1; i <= 4; ++i)
    MouseInput(MOUSEEVENTF_MOVE, POINT{from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4});
  MouseInput(MOUSEEVENTF_LEFTUP, to);
}

// Client coordinates to screen ones, as Drag needs.
POINT ToScreen(HWND window, int x, int y) {
  POINT p{x, y};
  ClientToScreen(window, &p);
  return p;
}

class DBGridTest : public testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    form = new TForm(Application);
    form->SetBounds(30, 30, 360, 340);
    before = new TButton(form);
    before->SetBounds(250, 10, 75, 25);
    before->SetParent(form);
    grid = new TDBGrid(form);
    grid->SetBounds(10, 10, 233, 220);
    // No indicator and no column lines, with whole-row selection. The default-look test switches
    // to the other options.
    grid->SetOptions(dgTitles | dgColumnResize | dgRowLines | dgTabs | dgRowSelect);
    grid->SetBorderStyle(TBorderStyle::bsNone);
    grid->SetCtl3D(false);
    grid->Font()->SetName(u"宋体");
    grid->Font()->SetHeight(-12);
    grid->Font()->SetColor(kGridText);
    // The title font starts as a copy of the grid font, then turns black. The colour test relies
    // on the titles being darker than the grey text.
    grid->TitleFont()->Assign(grid->Font());
    grid->TitleFont()->SetColor(clBlack);
    grid->SetParent(form);
    after = new TEdit(form);
    after->SetBounds(250, 50, 75, 21);
    after->SetParent(form);
  }
  void TearDown() override { FreeObject(form); }

  // The grid over a query, with the word and spell columns.
  TADOQuery* Bind(const std::u16string& sql, bool big = false) {
    // The query and source are owned by the form, so TearDown frees them together with the grid.
    query = NewQuery(form, sql, big);
    grid->SetDataSource(NewSource(form, query));
    for (auto [name, width] : {std::pair{u"word", 120}, std::pair{u"spell", 200}}) {
      TColumn* c = grid->Columns()->Add();
      c->SetFieldName(name);
      c->SetWidth(width);
    }
    return query;
  }
  void ShowFocused() {
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == form->Handle(); }));
    grid->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return grid->Focused(); }));
  }
  // Field values read by one complete repaint of the grid.
  uint64_t ReadsOfOneRepaint() {
    // The difference in the counter across a full invalidate and update is the number of field
    // values one repaint reads.
    uint64_t before = query->CellReads();
    grid->Invalidate();
    grid->Update();
    return query->CellReads() - before;
  }
  // Whole and partly shown rows of the grid.
  int RowsPainted() const {
    // The first data pixel is one below the title row. The ceiling division counts a partly shown
    // last row: client 220, data starting at 18, row height 18 gives (202+17)/18 = 12.
    int title = grid->CellRect(0, -1).Bottom + 1;
    return (grid->ClientHeight() - title + grid->RowHeight() - 1) / grid->RowHeight();
  }

  TForm* form;
  TButton* before;
  TDBGrid* grid;
  TEdit* after;
  TADOQuery* query = nullptr;
};

// ---- keyboard ----

struct TKeyStep {
  WORD Key;
  bool Ctrl;
  // Expected record number and first record in view, given the whole rows in view.
  std::function<int(int page)> RecNo;
  std::function<int(int page)> TopRecNo;
};

TEST_F(DBGridTest, KeysMoveTheCurrentRecordAndTheViewFollows) {
  Bind(u"select * from words order by id")->Open();
  ShowFocused();
  const int page = grid->VisibleRowCount();
  // The table assumes 40 records and a page of 5 to 19 rows, so at least two pages fit between the
  // ends.
  ASSERT_GE(page, 5);
  ASSERT_LT(page, 20);
  auto at = [](int n) { return [n](int) { return n; }; };
  // Traced with page p: PageDown moves the record and the top both by p (2+p, top 1+p). End gives
  // record 40 with top 41-p, a full last page (p=10 shows 31..40). Down or PageDown at the end,
  // and Up or PageUp at the start, change nothing. The Ctrl forms of Home and End act as the plain
  // ones.
  const TKeyStep steps[] = {
      {VK_DOWN, false, at(2), at(1)},
      {VK_DOWN, false, at(3), at(1)},
      {VK_UP, false, at(2), at(1)},
      {VK_NEXT, false, [](int p) { return 2 + p; }, [](int p) { return 1 + p; }},
      {VK_NEXT, false, [](int p) { return 2 + 2 * p; }, [](int p) { return 1 + 2 * p; }},
      {VK_PRIOR, false, [](int p) { return 2 + p; }, [](int p) { return 1 + p; }},
      {VK_END, false, at(40), [](int p) { return 41 - p; }},
      {VK_DOWN, false, at(40), [](int p) { return 41 - p; }},
      {VK_NEXT, false, at(40), [](int p) { return 41 - p; }},
      {VK_UP, false, at(39), [](int p) { return 41 - p; }},
      {VK_HOME, false, at(1), at(1)},
      {VK_PRIOR, false, at(1), at(1)},
      {VK_UP, false, at(1), at(1)},
      {VK_END, true, at(40), [](int p) { return 41 - p; }},
      {VK_HOME, true, at(1), at(1)},
  };
  int n = 0;
  for (const TKeyStep& s : steps) {
    SCOPED_TRACE("step " + std::to_string(n++));
    int expected = s.RecNo(page);
    PressKey(s.Key, s.Ctrl);
    // It also waits for Ctrl to be released, so the next step is not pressed with Ctrl still held.
    PumpUntil([&] { return query->RecNo() == expected && GetAsyncKeyState(VK_CONTROL) >= 0; }, 1000);
    PumpFor(30);
    EXPECT_EQ(query->RecNo(), expected);
    EXPECT_EQ(grid->TopRecNo(), s.TopRecNo(page));
  }
}

TEST_F(DBGridTest, WheelAndClickMoveTheCurrentRecord) {
  Bind(u"select * from words order by id")->Open();
  ShowFocused();
  // 3 is kept if the system setting can't be read. One notch down moves the record by that many
  // lines.
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  SendMessageW(grid->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  EXPECT_EQ(query->RecNo(), 1 + static_cast<int>(lines));
  // Half notches add up to one.
  SendMessageW(grid->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA / 2), 0);
  EXPECT_EQ(query->RecNo(), 1 + static_cast<int>(lines));
  SendMessageW(grid->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA / 2), 0);
  EXPECT_EQ(query->RecNo(), 1);
  // A click on the fourth row in view.
  TRect cell = grid->CellRect(1, 3);
  ClickAt(grid->Handle(), cell.Left + 5, cell.Top + 3);
  EXPECT_TRUE(PumpUntil([&] { return query->RecNo() == grid->TopRecNo() + 3; }));
  EXPECT_EQ(grid->SelectedIndex(), 1);
  // Below the last record there is nothing to select.
  query->SQL()->Clear();
  query->SQL()->Add(u"select * from words where id <= 2 order by id");
  query->Open();
  ClickAt(grid->Handle(), cell.Left + 5, cell.Top + 3);
  PumpFor(50);
  EXPECT_EQ(query->RecNo(), 1);
}

TEST_F(DBGridTest, TabMovesBetweenCellsThenOnToTheNextControl) {
  Bind(u"select * from words order by id")->Open();
  ShowFocused();
  ASSERT_EQ(grid->SelectedIndex(), 0);
  std::vector<TWinControl*> order;
  form->GetTabOrderList(order);
  ASSERT_EQ(order, (std::vector<TWinControl*>{before, grid, after}));
  struct {
    bool Shift;
    TWinControl* Focused;
    int Column;
  } steps[] = {
      {false, grid, 1},   // to the second cell
      {false, after, 1},  // past the last cell: on to the edit
      {true, grid, 1},    // back in, on the cell it left
      {true, grid, 0},
      {true, before, 0},  // past the first cell: back to the button
  };
  int n = 0;
  for (auto& s : steps) {
    SCOPED_TRACE("step " + std::to_string(n++));
    PressKey(VK_TAB, false, false, s.Shift);
    EXPECT_TRUE(PumpUntil([&] { return s.Focused->Focused() && grid->SelectedIndex() == s.Column; }, 1000));
    // Waits for Shift to be released so the next Tab is not read as Shift+Tab.
    PumpUntil([] { return GetAsyncKeyState(VK_SHIFT) >= 0; }, 500);
  }
}

TEST_F(DBGridTest, TabLeavesAGridWithoutRows) {
  // Not opened yet: the first pass runs on a closed query, the second on an empty result. In both,
  // Tab must leave the grid at once instead of stopping in a cell.
  Bind(u"select * from words where id < 0");
  // Closed, then open with an empty result.
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "empty result" : "closed");
    if (open) query->Open();
    ShowFocused();
    PressKey(VK_TAB);
    EXPECT_TRUE(PumpUntil([&] { return after->Focused(); }, 1000));
    EXPECT_EQ(grid->SelectedIndex(), 0);
    PressKey(VK_TAB, false, false, true);
    EXPECT_TRUE(PumpUntil([&] { return grid->Focused(); }, 1000));
    PressKey(VK_TAB, false, false, true);
    EXPECT_TRUE(PumpUntil([&] { return before->Focused(); }, 1000));
    PumpUntil([] { return GetAsyncKeyState(VK_SHIFT) >= 0; }, 500);
  }
}

// ---- painting ----

TEST_F(DBGridTest, PaintsOnlyTheRowsInViewOfAnyResult) {
  Bind(u"select id, en as word, zh as spell from big order by id", true)->Open();
  ASSERT_EQ(query->RecordCount(), kBigCount);
  ShowFocused();
  grid->Update();
  // Only the rows in view are read, each for both columns, however many records the result holds.
  const int rows = RowsPainted();
  const uint64_t columns = 2;
  EXPECT_EQ(ReadsOfOneRepaint(), rows * columns);
  // A move inside the view repaints the two rows that changed.
  uint64_t readsBefore = query->CellReads();
  query->Next();
  grid->Update();
  EXPECT_EQ(query->CellReads() - readsBefore, 2 * columns);
  // Paging through deep into the result reads no more than the first page did.
  for (int i = 0; i < 50; ++i) {
    // Perform delivers the key straight to the grid, without the message queue. Each page is then
    // painted, and each repaint must read at most one page of cells.
    grid->Perform(WM_KEYDOWN, VK_NEXT, 0);
    readsBefore = query->CellReads();
    grid->Update();
    EXPECT_LE(query->CellReads() - readsBefore, rows * columns);
  }
  query->SetRecNo(kBigCount - 1);
  EXPECT_EQ(ReadsOfOneRepaint(), rows * columns);
  // A result of ten reads its ten rows, and a closed one nothing.
  query->Close();
  query->SQL()->Clear();
  query->SQL()->Add(u"select id, en as word, zh as spell from big where id <= 10");
  query->Open();
  // A ten-record result reads min(rows, 10) rows. A closed query reads nothing.
  EXPECT_EQ(ReadsOfOneRepaint(), std::min(rows, 10) * columns);
  query->Close();
  EXPECT_EQ(ReadsOfOneRepaint(), 0u);
}

TEST_F(DBGridTest, VerticalBarIsTheWindowsOwnAndSpansTheWholeResult) {
  Bind(u"select id, en as word, zh as spell from big order by id", true)->Open();
  ShowFocused();
  HWND h = grid->Handle();
  EXPECT_NE(GetWindowLongPtrW(h, GWL_STYLE) & WS_VSCROLL, 0);
  const int page = grid->VisibleRowCount();
  auto info = [&] { return VerticalScrollInfo(h); };
  SCROLLINFO si = info();
  // The bar's range is one unit per record and its page one screen of rows, so nPos is TopRecNo-1.
  // After End, the top is kBigCount-page+1.
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(si.nMax, kBigCount - 1);
  EXPECT_EQ(static_cast<int>(si.nPage), page);
  EXPECT_EQ(si.nPos, 0);
  grid->Perform(WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(info().nPos, kBigCount - page);
  EXPECT_EQ(grid->TopRecNo(), kBigCount - page + 1);
  // The bar's own messages: a line, a page, the thumb (16 bits of it in the message).
  grid->Perform(WM_KEYDOWN, VK_HOME, 0);
  // A line down moves the current record by one, and a page down moves it by page, with the bar
  // position following.
  SendMessageW(h, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(query->RecNo(), 2);
  SendMessageW(h, WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(query->RecNo(), 2 + page);
  EXPECT_EQ(info().nPos, page);
  // The 16-bit thumb position 30000 sets the top record to 30001. The current record stays on the
  // second row, as 30002.
  SendMessageW(h, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 30000), 0);
  EXPECT_EQ(grid->TopRecNo(), 30001);
  EXPECT_EQ(query->RecNo(), 30002);  // the current record kept its row
  // Dragging the thumb by hand reaches records far beyond 16 bits.
  SCROLLBARINFO bar{};
  bar.cbSize = sizeof(bar);
  ASSERT_TRUE(GetScrollBarInfo(h, OBJID_VSCROLL, &bar));
  // The track lies between the two arrow buttons. xyThumbTop/Bottom are offsets from the bar's
  // top, hence the addition for the thumb's middle.
  int trackTop = bar.rcScrollBar.top + bar.dxyLineButton;
  int trackBottom = bar.rcScrollBar.bottom - bar.dxyLineButton;
  int x = (bar.rcScrollBar.left + bar.rcScrollBar.right) / 2;
  int thumbMiddle = bar.rcScrollBar.top + (bar.xyThumbTop + bar.xyThumbBottom) / 2;
  // Five sixths down the track: far past what the 16-bit position in WM_VSCROLL can carry, so the
  // grid must use the full track position.
  int to = trackTop + (trackBottom - trackTop) * 5 / 6;
  Drag(POINT{x, thumbMiddle}, POINT{x, to});
  ASSERT_TRUE(PumpUntil([&] { return grid->TopRecNo() > 400000; }));
  PumpFor(50);
  EXPECT_GT(grid->TopRecNo(), 450000);
  EXPECT_LT(grid->TopRecNo(), 550000);
  // After the drag, the bar and the view still agree, and the current record stays on the second
  // row in view.
  EXPECT_EQ(info().nPos, grid->TopRecNo() - 1);
  EXPECT_EQ(query->RecNo(), grid->TopRecNo() + 1);
}

TEST_F(DBGridTest, SelectedRowTitlesAndTextInTheirColours) {
  Bind(u"select * from words order by id")->Open();
  ShowFocused();
  // With whole-row selection, both cells of the current row take the highlight. Pixels one below
  // the cell's top are sampled, clear of the text.
  query->Next();  // the second row is current
  grid->Repaint();
  TCapture capture = CaptureWindow(grid->Handle());
  capture.Save(u"DBGrid.png");
  POINT o = ClientOffset(grid->Handle());
  // Darkest pixel of a cell's inside, and whether the background shows there.
  auto darkest = [&](const TRect& r) {
    // Searches the cell's inside, one pixel in from the lines, for the pixel with the lowest
    // channel sum. It stays white if nothing darker is drawn.
    int best = 255 * 3;
    uint32_t darkestPixel = 0xFFFFFF;
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y)
      for (int x = r.Left + 1; x < r.Right - 1; ++x) {
        uint32_t p = capture.At(o.x + x, o.y + y);
        int sum = static_cast<int>((p >> 16) + ((p >> 8) & 0xFF) + (p & 0xFF));
        if (sum < best) {
          best = sum;
          darkestPixel = p;
        }
      }
    return darkestPixel;
  };
  const uint32_t highlight = Rgb(GetSysColor(COLOR_HIGHLIGHT));
  // The current row in the highlight colour, whole-row selection on both cells.
  TRect current0 = grid->CellRect(0, 1), current1 = grid->CellRect(1, 1);
  EXPECT_EQ(capture.At(o.x + current0.Right - 3, o.y + current0.Top + 1), highlight);
  EXPECT_EQ(capture.At(o.x + current1.Left + 50, o.y + current1.Top + 1), highlight);
  // Another row white, its text no darker than the grid's grey.
  TRect other = grid->CellRect(0, 0);
  EXPECT_EQ(capture.At(o.x + other.Right - 3, o.y + other.Top + 1), 0xFFFFFFu);
  uint32_t text = darkest(other);
  EXPECT_NE(text, 0xFFFFFFu);
  // The smoothed grey text only blends toward white, so it stays at 143 or above. The black titles
  // must fall below that.
  EXPECT_GE(text >> 16, 143u);
  EXPECT_GE(text & 0xFF, 143u);
  // Titles in black: darker than the grey could ever draw (the strokes are thin and
  // smoothed, so not black through and through).
  uint32_t title = darkest(grid->CellRect(0, -1));
  EXPECT_LT(title >> 16, 143u);
  EXPECT_LT(title & 0xFF, 143u);
  // Row lines between the rows.
  EXPECT_EQ(capture.At(o.x + other.Left + 50, o.y + other.Bottom), 0xC0C0C0u);
}

TEST_F(DBGridTest, IndicatorArrowAndColumnLinesOfTheDefaultLook) {
  // The default look: indicator, column lines, editing and a sunken single border, without
  // whole-row selection.
  grid->SetOptions(dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs);
  grid->SetCtl3D(true);
  grid->SetBorderStyle(TBorderStyle::bsSingle);
  Bind(u"select * from words order by id")->Open();
  ShowFocused();
  // From record 1, MoveBy(2) makes record 3 current, on row 2 of the view.
  query->MoveBy(2);
  grid->Repaint();
  TCapture capture = CaptureWindow(grid->Handle());
  capture.Save(u"DBGrid-default.png");
  POINT o = ClientOffset(grid->Handle());
  // Counts pure-black pixels; the indicator arrow is drawn in black.
  auto dark = [&](const TRect& r) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += (capture.At(o.x + x, o.y + y) & 0xFFFFFF) == 0 ? 1 : 0;
    return n;
  };
  // The arrow in the current row's indicator cell only.
  EXPECT_GT(dark(grid->CellRect(-1, 2)), 5);
  EXPECT_EQ(dark(grid->CellRect(-1, 1)), 0);
  EXPECT_EQ(dark(grid->CellRect(-1, 3)), 0);
  // Data columns start right of the indicator; a silver line right of each.
  TRect first = grid->CellRect(0, 0);
  // One pixel for the column line lies between the indicator and the first data column.
  EXPECT_EQ(first.Left, grid->CellRect(-1, 0).Right + 1);
  EXPECT_EQ(capture.At(o.x + first.Right, o.y + first.Top + 3), 0xC0C0C0u);
  // Without whole-row selection, only the current cell is highlighted while focused.
  const uint32_t highlight = Rgb(GetSysColor(COLOR_HIGHLIGHT));
  TRect current = grid->CellRect(0, 2), beside = grid->CellRect(1, 2);
  EXPECT_EQ(capture.At(o.x + current.Right - 3, o.y + current.Top + 1), highlight);
  EXPECT_EQ(capture.At(o.x + beside.Left + 30, o.y + beside.Top + 1), 0xFFFFFFu);
  // Right moves to the next cell.
  PressKey(VK_RIGHT);
  EXPECT_TRUE(PumpUntil([&] { return grid->SelectedIndex() == 1; }));
  // Moving right changes only the selected column, not the record.
  EXPECT_EQ(query->RecNo(), 3);
}

// ---- freed in any order ----

TEST_F(DBGridTest, QuerySourceOrGridFreedFirstWhileShowing) {
  enum class TFirst { Query, Source, Grid };
  for (TFirst first : {TFirst::Query, TFirst::Source, TFirst::Grid}) {
    SCOPED_TRACE(static_cast<int>(first));
    // Each pass has its own owner for the query and source, while the grid belongs to the form.
    // Any order of freeing is then tried while the grid is showing.
    auto* owner = new TComponent(nullptr);
    TADOQuery* q = NewQuery(owner, u"select * from words order by id");
    TDataSource* source = NewSource(owner, q);
    auto* g = new TDBGrid(form);
    g->SetBounds(0, 0, 200, 150);
    g->SetDataSource(source);
    g->SetParent(form);
    q->Open();
    form->Show();
    g->Repaint();
    switch (first) {
      case TFirst::Query: q->Free(); break;
      case TFirst::Source: source->Free(); break;
      case TFirst::Grid: g->Free(); break;
    }
    if (first != TFirst::Grid) {
      EXPECT_FALSE(g->DataLink()->Active());
      EXPECT_EQ(g->TopRecNo(), 0);
      // With the dataset or source gone, the link is inactive and TopRecNo is 0. Painting and
      // paging must not reach the freed objects.
      g->Repaint();  // paints empty, reads nothing
      g->Perform(WM_KEYDOWN, VK_NEXT, 0);
      g->Free();
    } else {
      q->Next();  // nobody left to tell
      // A freed grid has detached its link from the source.
      EXPECT_EQ(source->LinkCount(), 0);
    }
    owner->Free();
  }
}

// ---- columns ----

TEST_F(DBGridTest, DraggingATitleDividerResizesTheColumn) {
  Bind(u"select * from words order by id")->Open();
  ShowFocused();
  HWND h = grid->Handle();
  TRect title = grid->CellRect(0, -1);
  // Column 0's title right edge, where its divider is.
  int divider = title.Right;
  // Over the divider the pointer becomes the sizing one.
  MoveMouseTo(h, divider, title.Top + 4);
  // WM_SETCURSOR is sent directly so the grid picks the cursor for the pointer's place: the sizing
  // cursor on the divider, not 30 pixels left of it.
  SendMessageW(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_SIZEWE));
  MoveMouseTo(h, divider - 30, title.Top + 4);
  SendMessageW(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_NE(GetCursor(), LoadCursorW(nullptr, IDC_SIZEWE));
  Drag(ToScreen(h, divider, title.Top + 4), ToScreen(h, divider + 30, title.Top + 4));
  // The 30-pixel drag widens the column from 120 to 150. The next column starts after it, one
  // pixel further only when column lines are on.
  EXPECT_TRUE(PumpUntil([&] { return grid->Columns()->Items(0)->Width() == 150; }));
  EXPECT_EQ(grid->CellRect(1, 0).Left, 150 + (grid->Options() & dgColLines ? 1 : 0));
  // Narrower than nothing it does not go.
  Drag(ToScreen(h, 150, title.Top + 4), ToScreen(h, 0, title.Top + 4));
  EXPECT_TRUE(PumpUntil([&] { return grid->Columns()->Items(0)->Width() < 150; }));
  // Dragging to the left edge narrows the column but never to zero or below.
  EXPECT_GT(grid->Columns()->Items(0)->Width(), 0);
  // A press on a data row is no resize.
  TRect cell = grid->CellRect(0, 2);
  Drag(ToScreen(h, cell.Right, cell.Top + 3), ToScreen(h, cell.Right + 40, cell.Top + 3));
  PumpFor(50);
  EXPECT_LT(grid->Columns()->Items(0)->Width(), 150);
}

TEST_F(DBGridTest, WithoutColumnsOneColumnPerFieldTitledByItsName) {
  query = NewQuery(form, u"select id, word, note from words order by id");
  grid->SetDataSource(NewSource(form, query));
  // With no columns of its own, the grid makes one per field on open, titled by the field name,
  // and drops them on close.
  EXPECT_EQ(grid->Columns()->Count(), 0);
  query->Open();
  ASSERT_EQ(grid->Columns()->Count(), 3);
  EXPECT_EQ(grid->Columns()->State(), TDBGridColumnsState::csDefault);
  const char16_t* names[] = {u"id", u"word", u"note"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(grid->Columns()->Items(i)->Title()->Caption(), names[i]);
    EXPECT_GT(grid->Columns()->Items(i)->Width(), 0);
    EXPECT_EQ(grid->Columns()->Items(i)->Field(), query->Fields(i));
  }
  query->Close();
  EXPECT_EQ(grid->Columns()->Count(), 0);
  // A column of its own ends the made ones; its title is still the field name.
  TColumn* c = grid->Columns()->Add();
  c->SetFieldName(u"word");
  query->Open();
  EXPECT_EQ(grid->Columns()->Count(), 1);
  EXPECT_EQ(grid->Columns()->State(), TDBGridColumnsState::csCustomized);
  EXPECT_EQ(c->Title()->Caption(), u"word");
  c->Title()->SetCaption(u"词语");
  EXPECT_EQ(c->Title()->Caption(), u"词语");
}

TEST_F(DBGridTest, TitleFontFollowsTheFontUntilSetItself) {
  auto* other = new TDBGrid(form);
  other->SetParent(form);
  // A new grid's title font follows its Font until the title font itself is changed (here its
  // colour). After that, a change to Font no longer reaches it.
  EXPECT_EQ(other->TitleFont()->Name(), form->Font()->Name());  // both from the form
  other->Font()->SetName(u"宋体");
  other->Font()->SetHeight(-12);
  EXPECT_EQ(other->TitleFont()->Name(), u"宋体");
  EXPECT_EQ(other->TitleFont()->Height(), -12);
  other->TitleFont()->SetColor(clBlack);
  other->Font()->SetName(u"黑体");
  EXPECT_EQ(other->TitleFont()->Name(), u"宋体");
  EXPECT_EQ(other->TitleFont()->Color(), clBlack);
}

TEST_F(DBGridTest, BorderLookAndPropertiesByName) {
  struct {
    TBorderStyle Border;
    bool Ctl3D;
    LONG_PTR Style, ExStyle;
  } cases[] = {
      {TBorderStyle::bsNone, false, 0, 0},
      {TBorderStyle::bsNone, true, 0, 0},
      {TBorderStyle::bsSingle, false, WS_BORDER, 0},
      {TBorderStyle::bsSingle, true, 0, WS_EX_CLIENTEDGE},
  };
  for (auto& c : cases) {
    grid->SetBorderStyle(c.Border);
    grid->SetCtl3D(c.Ctl3D);
    HWND h = grid->Handle();
    EXPECT_EQ(GetWindowLongPtrW(h, GWL_STYLE) & WS_BORDER, c.Style);
    EXPECT_EQ(GetWindowLongPtrW(h, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, c.ExStyle);
    EXPECT_EQ(GetEnumProp(grid, u"BorderStyle"), EnumName(c.Border));
  }
  EXPECT_TRUE(grid->Is<TCustomGrid>());
  EXPECT_TRUE(SetOrdProp(grid, u"FixedColor", clWhite));
  EXPECT_EQ(grid->FixedColor(), clWhite);
  // The Options set reads back as text in the same form it was written.
  EXPECT_TRUE(SetPropText(grid, u"Options", u"[dgTitles,dgRowSelect]"));
  EXPECT_EQ(grid->Options(), dgTitles | dgRowSelect);
  EXPECT_EQ(GetSetProp(grid, u"Options"), u"[dgTitles,dgRowSelect]");
  EXPECT_EQ(GetObjectProp(grid, u"TitleFont"), grid->TitleFont());
  EXPECT_EQ(GetObjectProp(grid, u"Columns"), grid->Columns());
}

}  // namespace
