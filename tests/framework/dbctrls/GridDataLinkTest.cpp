#include "framework/dbctrls/GridDataLink.h"

#include <string>
#include <vector>

#include "framework/data/ADOQuery.h"
#include "tests/framework/dbctrls/DbFixture.h"
#include "tests/harness/Gtest.h"

namespace {

// What happens to the window of records in view, step by step.
enum class TAct { MoveBy, Page, First, Last, SetTop, Buffer, Close, Open };

struct TStep {
  TAct Act;
  int Arg;
  int Top;      // expected Top afterwards (0-based)
  int Current;  // expected current record index (-1: none)
};

struct TWindowCase {
  const char* Name;
  int Records;
  int Step;
  int Buffer;
  std::vector<TStep> Steps;
};

void PrintTo(const TWindowCase& c, std::ostream* os) { *os << c.Name; }

const TWindowCase kWindowCases[] = {
    {"RowsOfOne", 40, 1, 10,
     {{TAct::Open, 0, 0, 0},
      {TAct::MoveBy, 9, 0, 9},       // last row in view: nothing moves
      {TAct::MoveBy, 1, 1, 10},      // one past it: the window follows by one
      {TAct::MoveBy, -5, 1, 5},
      {TAct::MoveBy, -5, 0, 0},
      {TAct::Page, 10, 10, 10},      // a page: the current record keeps its row
      {TAct::Page, 10, 20, 20},
      {TAct::Last, 0, 30, 39},       // a full last window, not one record alone
      {TAct::Page, 10, 30, 39},      // nothing further down
      {TAct::SetTop, 5, 30, 39},     // the current record stays in view
      {TAct::Page, -10, 20, 29},
      {TAct::SetTop, 25, 25, 29},
      {TAct::SetTop, 99, 29, 29},    // past the end: clamped, and the current one shown
      {TAct::Buffer, 5, 29, 29},
      {TAct::Buffer, 20, 20, 29},    // a taller view shows the end, not space below it
      {TAct::First, 0, 0, 0},
      {TAct::Close, 0, 0, -1},
      {TAct::Open, 0, 0, 0}}},
    {"FewerRecordsThanRows", 4, 1, 10,
     {{TAct::Open, 0, 0, 0}, {TAct::Last, 0, 0, 3}, {TAct::Page, -10, 0, 0}, {TAct::SetTop, 2, 0, 0}}},
    {"PanelsFourAcross", 23, 4, 20,
     {{TAct::Open, 0, 0, 0},
      {TAct::MoveBy, 19, 0, 19},     // last panel in view
      {TAct::MoveBy, 1, 4, 20},      // next row of panels
      {TAct::MoveBy, 2, 4, 22},
      {TAct::First, 0, 0, 0},
      {TAct::Last, 0, 4, 22},        // the last row is partly empty
      {TAct::Page, -20, 0, 2},
      {TAct::SetTop, 3, 0, 2},       // aligned down to a whole row
      {TAct::Buffer, 9, 0, 2},       // two rows of four: 9 becomes 8
      {TAct::MoveBy, 7, 4, 9},
      {TAct::MoveBy, 6, 8, 15}}},
    {"Empty", 0, 1, 10, {{TAct::Open, 0, 0, -1}, {TAct::Page, 10, 0, -1}, {TAct::SetTop, 3, 0, -1}}},
};

class GridDataLinkWindow : public testing::TestWithParam<TWindowCase> {};

TEST_P(GridDataLinkWindow, FollowsTheCurrentRecord) {
  const TWindowCase& c = GetParam();
  TOwned<TComponent> owner(new TComponent(nullptr));
  TADOQuery* q = NewQuery(owner.get(), u"select * from words where id <= " + IntToStr(c.Records) + u" order by id");
  TDataSource* source = NewSource(owner.get(), q);
  TOwned<TGridDataLink> link(new TGridDataLink);
  link->SetStep(c.Step);
  link->SetBufferCount(c.Buffer);
  link->SetDataSource(source);
  int scrolls = 0, changes = 0;
  link->OnScrolled = [&](int, int) { ++scrolls; };
  link->OnDataChanged = [&] { ++changes; };
  int n = 0;
  for (const TStep& s : c.Steps) {
    SCOPED_TRACE("step " + std::to_string(n++));
    switch (s.Act) {
      case TAct::MoveBy: link->MoveBy(s.Arg); break;
      case TAct::Page: link->MoveBy(s.Arg, link->Top() + s.Arg); break;
      case TAct::First: q->First(); break;
      case TAct::Last: q->Last(); break;
      case TAct::SetTop: link->SetTop(s.Arg); break;
      case TAct::Buffer: link->SetBufferCount(s.Arg); break;
      case TAct::Close: q->Close(); break;
      case TAct::Open: q->Open(); break;
    }
    EXPECT_EQ(link->Top(), s.Top);
    EXPECT_EQ(link->Current(), s.Current);
    EXPECT_EQ(link->Top() % c.Step, 0);
  }
  // Opening and closing are changes of everything; the moves are scrolls.
  EXPECT_GT(changes, 0);
  if (c.Records > 0) {
    EXPECT_GT(scrolls, 0);
  }
  link->SetDataSource(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, GridDataLinkWindow, testing::ValuesIn(kWindowCases),
                         [](const testing::TestParamInfo<TWindowCase>& i) { return i.param.Name; });

TEST(GridDataLink, MaxTopLeavesAFullLastWindow) {
  TOwned<TComponent> owner(new TComponent(nullptr));
  TADOQuery* q = NewQuery(owner.get(), u"select * from chars order by id");
  TDataSource* source = NewSource(owner.get(), q);
  TOwned<TGridDataLink> link(new TGridDataLink);
  link->SetDataSource(source);
  const struct {
    int Step, Buffer, MaxTop;
  } cases[] = {{1, 10, 13}, {1, 23, 0}, {1, 30, 0}, {4, 20, 4}, {4, 8, 16}, {5, 10, 15}, {3, 24, 0}};
  q->Open();
  for (auto& c : cases) {
    link->SetStep(c.Step);
    link->SetBufferCount(c.Buffer);
    EXPECT_EQ(link->MaxTop(), c.MaxTop) << "step " << c.Step << " buffer " << c.Buffer;
  }
  link->SetDataSource(nullptr);
}

}  // namespace
