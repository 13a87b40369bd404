#include "framework/dbctrls/DBEdit.h"

#include <string>
#include <vector>

#include "framework/core/Property.h"
#include "framework/forms/Application.h"
#include "framework/forms/CustomForm.h"
#include "tests/framework/dbctrls/DbFixture.h"
#include "tests/harness/Gtest.h"
#include "tests/harness/Gui/Gui.h"

namespace {

// The record-identifier edits are hidden; the change events must not depend on that.
enum class TShape { NoWindow, HiddenWindow, ShownWindow };

const char* ShapeName(TShape s) {
  switch (s) {
    case TShape::NoWindow: return "NoWindow";
    case TShape::HiddenWindow: return "HiddenWindow";
    default: return "ShownWindow";
  }
}

class DBEditChange : public testing::TestWithParam<TShape> {
 protected:
  void SetUp() override {
    EnsureApplication();
    form = new TForm(Application);
    form->SetBounds(40, 40, 300, 200);
    query = NewQuery(form, u"select id, id / 10 as decade from words order by id");
    source = NewSource(form, query);
    edit = new TDBEdit(form);
    edit->SetDataSource(source);
    edit->SetDataField(u"id");
    edit->OnChange = [this](TObject*) { seen.push_back(edit->Text()); };
    if (GetParam() != TShape::NoWindow) {
      edit->SetVisible(GetParam() == TShape::ShownWindow);
      edit->SetParent(form);
      form->Show();
      edit->HandleNeeded();
    }
  }
  void TearDown() override { FreeObject(form); }
  std::vector<std::u16string> Take() {
    std::vector<std::u16string> out;
    out.swap(seen);
    return out;
  }

  TForm* form;
  TADOQuery* query;
  TDataSource* source;
  TDBEdit* edit;
  std::vector<std::u16string> seen;
};

using TTexts = std::vector<std::u16string>;

TEST_P(DBEditChange, FiresWheneverTheLinkChangesTheText) {
  EXPECT_EQ(edit->HandleAllocated(), GetParam() != TShape::NoWindow);
  EXPECT_EQ(edit->Text(), u"");
  // A search opens the query on its first record.
  query->Open();
  EXPECT_EQ(Take(), TTexts{u"1"});
  // Moves to other records, by one and by many.
  query->Next();
  query->MoveBy(10);
  query->Last();
  EXPECT_EQ(Take(), (TTexts{u"2", u"12", u"40"}));
  // The next search closes the query first: the text becomes empty.
  query->Close();
  EXPECT_EQ(Take(), TTexts{u""});
  // It finds nothing: the text was empty and stays so; no event.
  query->SQL()->Clear();
  query->SQL()->Add(u"select id, id / 10 as decade from words where id < 0");
  query->Open();
  EXPECT_TRUE(query->Eof());
  EXPECT_EQ(Take(), TTexts{});
  query->Close();
  EXPECT_EQ(Take(), TTexts{});
  // The search after that finds records again.
  query->SQL()->Clear();
  query->SQL()->Add(u"select id, id / 10 as decade from words where id > 30 order by id");
  query->Open();
  EXPECT_EQ(Take(), TTexts{u"31"});
  EXPECT_EQ(edit->Text(), u"31");
}

TEST_P(DBEditChange, SameTextOnAnotherRecordIsNoChange) {
  edit->SetDataField(u"decade");
  query->Open();
  EXPECT_EQ(Take(), TTexts{u"0"});
  for (int i = 0; i < 8; ++i) query->Next();  // ids 2..9: still decade 0
  EXPECT_EQ(Take(), TTexts{});
  query->Next();  // id 10
  EXPECT_EQ(Take(), TTexts{u"1"});
  // Another field, another text.
  edit->SetDataField(u"id");
  EXPECT_EQ(Take(), TTexts{u"10"});
  // Leaving the data source empties it.
  edit->SetDataSource(nullptr);
  EXPECT_EQ(Take(), TTexts{u""});
}

INSTANTIATE_TEST_SUITE_P(Shapes, DBEditChange,
                         testing::Values(TShape::NoWindow, TShape::HiddenWindow, TShape::ShownWindow),
                         [](const testing::TestParamInfo<TShape>& i) { return ShapeName(i.param); });

TEST(DBEdit, UserCannotTypeIntoItAndPropertiesGoByName) {
  EnsureApplication();
  TOwned<TForm> form(new TForm(Application));
  TADOQuery* query = NewQuery(form.get(), u"select * from words order by id");
  TDataSource* source = NewSource(form.get(), query);
  auto* edit = new TDBEdit(form.get());
  edit->SetParent(form.get());
  EXPECT_TRUE(SetObjectProp(edit, u"DataSource", source));
  EXPECT_TRUE(SetStrProp(edit, u"DataField", u"word"));
  EXPECT_EQ(edit->DataSource(), source);
  EXPECT_EQ(GetStrProp(edit, u"DataField"), u"word");
  EXPECT_TRUE(edit->Is<TCustomEdit>());  // a skin's edit rule reaches it
  query->Open();
  EXPECT_EQ(edit->Text(), u"w01");
  EXPECT_NE(GetWindowLongPtrW(edit->Handle(), GWL_STYLE) & ES_READONLY, 0);
  SendMessageW(edit->Handle(), WM_CHAR, u'x', 0);
  EXPECT_EQ(edit->Text(), u"w01");
  EXPECT_EQ(edit->Field(), query->FieldByName(u"word"));
  query->Close();
  EXPECT_EQ(edit->Field(), nullptr);
}

}  // namespace
