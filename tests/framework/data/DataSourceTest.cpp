/*
 * Checks that a data source passes its dataset's open, scroll, requery and close notices to every
 * attached data link, in order and only while it is enabled. It also checks that freeing the
 * dataset, the source, a link or their owner, in any order, leaves no link pointing at a freed
 * object. TRecordingLink appends each notice it gets, with the text of the current record's
 * Fields(1), to a log owned by the fixture or the test. SetUp builds owner, query, source and
 * link. Each test drives the query and compares the log, drained by Take, with the notices it
 * expects.
 */
#include "framework/data/DataSource.h"

#include <string>
#include <vector>

#include "framework/core/Property.h"
#include "framework/data/ADOQuery.h"
#include "framework/data/DataLink.h"
#include "tests/framework/data/SharedDatabase.h"
#include "tests/harness/Gtest.h"

namespace {

using TLog = std::vector<std::u16string>;

// Writes down every notification, with the record it then sees.
class TRecordingLink : public TDataLink {
  DECLARE_CLASS(TRecordingLink, TDataLink)
  TRecordingLink(TLog& log, std::u16string tag) : log_(log), tag_(std::move(tag)) {}

 protected:
  // Active() is read inside the notice, so the entry shows the state after the change: "active on"
  // on open, "active off" on close.
  void ActiveChanged() override { Note(Active() ? u"active on" : u"active off"); }
  void DataSetChanged() override { Note(u"changed"); }
  // distance is the signed number of records moved, as the step table shows: First from record 4
  // logs "scroll -3 @r1".
  void DataSetScrolled(int distance) override { Note(u"scroll " + IntToStr(distance)); }
  void LayoutChanged() override { Note(u"layout"); }

 private:
  // The tag lets two links share one log and still be told apart, as with the "2:" link below.
  void Note(const std::u16string& what) {
    std::u16string text = tag_ + what;
    TDataSet* ds = DataSet();
    // The record text is added only when there is a current record. An inactive link logs a bare
    // "active off", and a link on an empty result (RecNo not above 0) logs a bare "active on".
    if (Active() && ds->RecNo() > 0) text += u" @" + ds->Fields(1)->AsString();
    log_.push_back(text);
  }
  // A reference: the log belongs to the fixture or the test and must outlive the link that writes
  // to it.
  TLog& log_;
  std::u16string tag_;
};

IMPLEMENT_CLASS(TRecordingLink)

class DataSourceTest : public testing::Test {
 protected:
  void SetUp() override {
    // The query and the source are owned by owner_, but the link has no owner and is freed on its
    // own in TearDown.
    owner_ = new TComponent(nullptr);
    q_ = NewQuery(owner_, u"q", u"select * from five_t order by a");
    source_ = new TDataSource(owner_);
    source_->SetDataSet(q_);
    // The link is attached while the query is still closed, and that logs nothing. So the first
    // step of the table expects only the notices of Open.
    link_ = new TRecordingLink(log_, u"");
    link_->SetDataSource(source_);
  }
  void TearDown() override {
    // link_ is null when a test has already freed it. The link is freed before owner_, while the
    // source it detaches from still exists.
    if (link_ != nullptr) link_->Free();
    owner_->Free();
  }
  // Swapping the log out empties it, so each comparison sees only the notices since the previous
  // Take.
  TLog Take() {
    TLog out;
    out.swap(log_);
    return out;
  }

  TLog log_;
  TComponent* owner_ = nullptr;
  TADOQuery* q_ = nullptr;
  TDataSource* source_ = nullptr;
  TRecordingLink* link_ = nullptr;
};

// ---- what a link hears, step by step ----

enum class TAction { Open, Next, Prior, MoveBy, First, Last, RecNo, Requery, Close, OpenEmpty };

// One query action, its argument (used only by MoveBy and RecNo), and the exact notices the link
// must hear for it.
struct TNoticeStep {
  TAction Action;
  int Arg;
  TLog Heard;
};

// Traced from r1: Next gives scroll 1 to r2, MoveBy 2 to r4, Last 1 to r5, Prior -1 to r4, First
// -3 to r1, and RecNo 3 gives 2. Repeating First or Close adds nothing because nothing moved or
// changed. Requery reports a change rather than a scroll.
const TNoticeStep kNoticeSteps[] = {
    {TAction::Open, 0, {u"active on @r1", u"scroll 1 @r1"}},
    {TAction::Next, 0, {u"scroll 1 @r2"}},
    {TAction::MoveBy, 2, {u"scroll 2 @r4"}},
    {TAction::Last, 0, {u"scroll 1 @r5"}},
    {TAction::Next, 0, {}},  // already at the end: Eof, no move
    {TAction::Prior, 0, {u"scroll -1 @r4"}},
    {TAction::First, 0, {u"scroll -3 @r1"}},
    {TAction::First, 0, {}},
    {TAction::RecNo, 3, {u"scroll 2 @r3"}},
    {TAction::Requery, 0, {u"changed @r1"}},
    {TAction::Close, 0, {u"active off"}},
    {TAction::Close, 0, {}},
    {TAction::OpenEmpty, 0, {u"active on"}},  // no record to move to
    {TAction::Close, 0, {u"active off"}},
};

TEST_F(DataSourceTest, LinkHearsOpenScrollAndCloseInOrder) {
  for (size_t i = 0; i < std::size(kNoticeSteps); ++i) {
    const TNoticeStep& s = kNoticeSteps[i];
    switch (s.Action) {
      case TAction::Open: q_->Open(); break;
      case TAction::Next: q_->Next(); break;
      case TAction::Prior: q_->Prior(); break;
      case TAction::MoveBy: q_->MoveBy(s.Arg); break;
      case TAction::First: q_->First(); break;
      case TAction::Last: q_->Last(); break;
      case TAction::RecNo: q_->SetRecNo(s.Arg); break;
      case TAction::Requery: q_->Requery(); break;
      case TAction::Close: q_->Close(); break;
      // The step before closed the query, so the SQL can be swapped and the empty table opened
      // with no current record.
      case TAction::OpenEmpty:
        q_->SQL()->Clear();
        q_->SQL()->Add(u"select * from empty_t");
        q_->Open();
        break;
    }
    // The step index goes into any failure message, so a mismatch names its row of the table.
    EXPECT_EQ(Take(), s.Heard) << "step " << i;
  }
}

// Each notice reaches both links, in the order they were attached, before the next notice is sent.
// Once the second link is freed it is detached and no longer hears anything.
TEST_F(DataSourceTest, EveryLinkOfTheSourceHearsTheNews) {
  auto* second = new TRecordingLink(log_, u"2:");
  second->SetDataSource(source_);
  EXPECT_EQ(source_->LinkCount(), 2);
  q_->Open();
  q_->Next();
  EXPECT_EQ(Take(), (TLog{u"active on @r1", u"2:active on @r1", u"scroll 1 @r1", u"2:scroll 1 @r1",
                          u"scroll 1 @r2", u"2:scroll 1 @r2"}));
  second->Free();
  EXPECT_EQ(source_->LinkCount(), 1);
  q_->Next();
  EXPECT_EQ(Take(), (TLog{u"scroll 1 @r3"}));
}

// A link attached to an already open dataset is told at once that it is active, with the current
// record r1. Detaching it by setting a null source logs "active off".
TEST_F(DataSourceTest, LinkToAnOpenDataSetIsActiveAtOnce) {
  q_->Open();
  Take();
  TLog late;
  auto* link = new TRecordingLink(late, u"");
  link->SetDataSource(source_);
  EXPECT_TRUE(link->Active());
  EXPECT_EQ(link->RecordCount(), 5);
  EXPECT_EQ(late, (TLog{u"active on @r1"}));
  link->SetDataSource(nullptr);
  EXPECT_FALSE(link->Active());
  EXPECT_EQ(late.back(), u"active off");
  // The local log late must outlive this link, so the link is freed here.
  link->Free();
}

// While disabled, the source reports dsInactive, and the Next is not heard. Re-enabling gives only
// "active on" at the record now current (r2), with no scroll.
TEST_F(DataSourceTest, DisabledSourceShowsAnInactiveDataSet) {
  q_->Open();
  Take();
  source_->SetEnabled(false);
  EXPECT_EQ(source_->State(), TDataSetState::dsInactive);
  EXPECT_FALSE(link_->Active());
  q_->Next();
  source_->SetEnabled(true);
  EXPECT_EQ(Take(), (TLog{u"active off", u"active on @r2"}));
}

// other is sorted descending, so its current record is r5. After the switch, only other's moves
// reach the link.
TEST_F(DataSourceTest, AnotherOpenDataSetIsACloseThenAnOpen) {
  q_->Open();
  q_->Next();
  auto* other = NewQuery(owner_, u"other", u"select * from five_t order by a desc");
  other->Open();
  Take();
  source_->SetDataSet(other);
  EXPECT_EQ(Take(), (TLog{u"active off", u"active on @r5"}));
  other->Next();
  q_->Next();  // no longer heard
  EXPECT_EQ(Take(), (TLog{u"scroll 1 @r4"}));
}

// A state event fires on open (dsBrowse) and close (dsInactive). A data event with a null field
// fires for the open and for Next. Close gives no data event.
TEST_F(DataSourceTest, SourceEventsFollowStateAndData) {
  TLog events;
  source_->OnStateChange = [&](TObject* s) {
    events.push_back(u"state " + EnumName(static_cast<TDataSource*>(s)->State()));
  };
  source_->OnDataChange = [&](TObject*, TField* f) { events.push_back(f == nullptr ? u"data" : u"field"); };
  q_->Open();
  q_->Next();
  q_->Close();
  EXPECT_EQ(events, (TLog{u"state dsBrowse", u"data", u"data", u"state dsInactive"}));
}

// ---- freed in any order ----

TEST_F(DataSourceTest, DataSetFreedFirst) {
  q_->Open();
  Take();
  // Freeing the dataset clears the source's DataSet and deactivates the link with one "active
  // off". q_ then dangles, but TearDown touches only link_ and owner_.
  q_->Free();
  EXPECT_EQ(source_->DataSet(), nullptr);
  EXPECT_FALSE(link_->Active());
  EXPECT_EQ(link_->DataSet(), nullptr);
  EXPECT_EQ(Take(), (TLog{u"active off"}));
}

TEST_F(DataSourceTest, SourceFreedFirst) {
  q_->Open();
  Take();
  // Freeing the source clears the link's DataSource. Later moves of the query reach no one.
  source_->Free();
  EXPECT_EQ(link_->DataSource(), nullptr);
  EXPECT_FALSE(link_->Active());
  EXPECT_EQ(Take(), (TLog{u"active off"}));
  q_->Next();  // nobody left to tell
  EXPECT_TRUE(Take().empty());
}

TEST_F(DataSourceTest, LinkFreedFirst) {
  q_->Open();
  link_->Free();
  // Null so that TearDown skips the link. Only the notices from before the free stay in the log.
  link_ = nullptr;
  EXPECT_EQ(source_->LinkCount(), 0);
  q_->Next();
  q_->Close();
  EXPECT_EQ(Take(), (TLog{u"active on @r1", u"scroll 1 @r1"}));
}

TEST_F(DataSourceTest, OwnerFreesEverythingWhileOpen) {
  q_->Open();
  Take();
  // The owner frees the query and the source. The unowned link survives with its DataSource
  // cleared and one "active off".
  owner_->Free();
  owner_ = new TComponent(nullptr);  // for TearDown
  EXPECT_EQ(link_->DataSource(), nullptr);
  EXPECT_EQ(Take(), (TLog{u"active off"}));
}

TEST_F(DataSourceTest, PublishedProperties) {
  // AutoEdit defaults to false and Enabled to true. Enum properties read by name as
  // "False"/"True". DataSet can be set by name to null and back again.
  EXPECT_FALSE(source_->AutoEdit());
  EXPECT_EQ(GetEnumProp(source_, u"AutoEdit"), u"False");
  EXPECT_EQ(GetEnumProp(source_, u"Enabled"), u"True");
  EXPECT_EQ(GetObjectProp(source_, u"DataSet"), q_);
  EXPECT_TRUE(SetObjectProp(source_, u"DataSet", nullptr));
  EXPECT_EQ(source_->DataSet(), nullptr);
  EXPECT_TRUE(SetObjectProp(source_, u"DataSet", q_));
  EXPECT_EQ(source_->DataSet(), q_);
}

// ---- a link to one field, as a bound edit holds it ----

TEST_F(DataSourceTest, FieldLinkFollowsTheCurrentRecord) {
  auto* field = new TFieldDataLink;
  // The name is given as "B" but the field is found as "b". The lookup ignores case, and FieldName
  // keeps the dataset's spelling.
  field->SetFieldName(u"B");
  field->SetDataSource(source_);
  TLog shown;
  field->OnDataChange = [&](TObject*) { shown.push_back(field->FieldText()); };
  EXPECT_EQ(field->Field(), nullptr);
  q_->Open();
  ASSERT_NE(field->Field(), nullptr);
  EXPECT_EQ(field->Field()->FieldName(), u"b");
  q_->MoveBy(2);
  q_->Close();
  EXPECT_EQ(field->Field(), nullptr);
  EXPECT_EQ(field->FieldText(), u"");
  // Open notifies twice (activation, then the scroll to the first record), so r1 appears twice.
  // Then r3 after MoveBy(2), and an empty text on close.
  EXPECT_EQ(shown, (TLog{u"r1", u"r1", u"r3", u""}));
  field->Free();
}

TEST_F(DataSourceTest, FieldLinkFindsTheNewFieldsOfAnotherResult) {
  auto* field = new TFieldDataLink;
  field->SetFieldName(u"b");
  field->SetDataSource(source_);
  q_->Open();
  q_->Close();
  q_->SQL()->Clear();
  q_->SQL()->Add(u"select b, a from one_t");
  q_->Open();
  // After the SQL is swapped, the field link finds "b" again among the new result's fields.
  EXPECT_EQ(field->FieldText(), u"one");
  // An unknown name leaves no field, and the text is empty.
  field->SetFieldName(u"nope");
  EXPECT_EQ(field->Field(), nullptr);
  EXPECT_EQ(field->FieldText(), u"");
  field->Free();
}

}  // namespace
