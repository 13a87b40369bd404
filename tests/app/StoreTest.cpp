// The dictionary store of the program over good and bad database files.
#include <windows.h>

#include "app/DMa.h"
#include "app/Form1.h"
#include "framework/core/Exception.h"
#include "framework/forms/Application.h"
#include "tests/app/DictionaryFixture.h"
#include "tests/harness/Db/FixtureDatabase.h"
#include "tests/harness/Gtest.h"
#include "tests/harness/Gui/Gui.h"

namespace {

// Each test starts with an application whose exception handler records texts in errors instead of
// showing a box, and TearDown ends the program. Start writes the template fixture into dir,
// creates the program with dir's path, then captures Form1's prompts. A test writes the dictionary
// fixture, or a variant of it, into dir before it calls Start.
class StoreTest : public testing::Test {
 protected:
  void TearDown() override { EndProgram(); }
  void SetUp() override {
    EnsureApplication();
    Application->OnException = [this](TObject*, const std::exception& e) { errors.push_back(ExceptionText(e)); };
  }
  void Start() {
    WriteTemplateFixture(dir);
    CreateProgramIn(dir.Path());
    // This is set after CreateProgramIn, so prompts holds only what later searches show.
    Form1->OnPrompt = [this](const std::u16string& text) { prompts.push_back(text); };
  }
  TTempDir dir;
  std::vector<std::u16string> errors, prompts;
};

TEST_F(StoreTest, ConnectionStringIsTheDictionarysOwnAndOpensTheFileReadOnly) {
  WriteDictionaryFixture(dir);
  Start();
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(DMa->db->ConnectionString(),
            u"Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=dll/kestlib.dll;Mode=Share Deny None;"
            u"Extended Properties=\"\";Persist Security Info=False;Jet OLEDB:System database=\"\";"
            u"Jet OLEDB:Registry Path=\"\";Jet OLEDB:Database Password=qant527~;Jet OLEDB:Engine Type=5;"
            u"Jet OLEDB:Database Locking Mode=1;Jet OLEDB:Global Partial Bulk Ops=2;"
            u"Jet OLEDB:Global Bulk Transactions=1;Jet OLEDB:New Database Password=\"\";"
            u"Jet OLEDB:Create System Database=False;Jet OLEDB:Encrypt Database=False;"
            u"Jet OLEDB:Don't Copy Locale on Compact=False;Jet OLEDB:Compact Without Replica Repair=False;"
            u"Jet OLEDB:SFP=False");
  // The Data Source in the connection string is relative, so it resolves against dir, the
  // directory the program was created in.
  EXPECT_EQ(DMa->db->FileName(), dir.Path() + u"\\dll\\kestlib.dll");
  // Only the system table is open; it stands on its first record.
  EXPECT_TRUE(DMa->sysQ->Active());
  EXPECT_FALSE(DMa->sysQ->Eof());
  EXPECT_EQ(DMa->sysQ->Fields(1)->AsString(), u"http://127.0.0.1:1/cdindex.asp?v=090000");
  EXPECT_EQ(DMa->sysQ->Fields(2)->AsString(), u"http://127.0.0.1:1/cdad.asp");
  for (TADOQuery* q : {DMa->seachQ, DMa->cd_seachq, DMa->cy_seachQ, DMa->en_seachQ, DMa->xhy_seachQ})
    EXPECT_FALSE(q->Active()) << Utf16ToUtf8(q->Name());
  EXPECT_EQ(DMa->cy_seachS->DataSet(), DMa->cy_seachQ);
  // Persistent fields in their order; the idiom query has 25 and sici last.
  Form1->Edit5->SetText(u"hhyy");
  // Called directly with a null sender, the search runs outside message dispatch, so an exception
  // would reach the test itself rather than the handler that fills errors.
  Form1->seach3Click(nullptr);
  // ASSERT stops the test here because the reads below index fields directly: with 25 fields the
  // indices run 0 to 24, so Fields(24) is the last one.
  ASSERT_EQ(DMa->cy_seachQ->FieldCount(), 25);
  EXPECT_EQ(DMa->cy_seachQ->Fields(1)->FieldName(), u"ChengYu");
  EXPECT_EQ(DMa->cy_seachQ->Fields(1)->AsString(), u"花好月圆");
  EXPECT_EQ(DMa->cy_seachQ->Fields(10)->AsString(), u"hhyy");
  EXPECT_EQ(DMa->cy_seachQ->Fields(24)->FieldName(), u"sici");
  EXPECT_EQ(DMa->cy_seachQ->Fields(21)->AsString(), u"");  // a null integer reads empty
  Form1->Edit4->SetText(u"zg");
  Form1->seach2Click(nullptr);
  // The word query has 6 persistent fields, so ord at index 4 is the fifth.
  ASSERT_EQ(DMa->cd_seachq->FieldCount(), 6);
  EXPECT_EQ(DMa->cd_seachq->Fields(4)->FieldName(), u"ord");
  EXPECT_EQ(DMa->cd_seachq->Fields(4)->AsString(), u"中國");
}

// name labels the trace, make prepares a fresh folder and may leave it empty, and message is a
// prefix that each reported error must begin with.
struct FailureCase {
  const char* name;
  std::function<void(TTempDir&)> make;
  std::u16string message;  // the start of the provider's message
};

TEST_F(StoreTest, ADatabaseThatCannotBeOpenedIsReportedAndSearchesSayNoFile) {
  const FailureCase cases[] = {
      {"no database below the current directory", [](TTempDir&) {}, u"Could not find file '"},
      {"wrong password", [](TTempDir& d) { WriteDictionaryFixture(d, {}, "wrong~key"); }, u"Not a valid password."},
      {"not a database", [](TTempDir& d) { WriteTextFile(d, u"dll\\kestlib.dll", "这不是数据库\r\n"); },
       u"Unrecognized database format '"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new folder, so nothing a previous case wrote can be found.
    TTempDir folder;
    c.make(folder);
    errors.clear();
    prompts.clear();
    EnsureApplication();
    // The directory is switched before the module is made because the database path is relative to
    // it.
    SetCurrentDirectoryW(reinterpret_cast<LPCWSTR>(folder.Path().c_str()));
    TDMa* module = nullptr;
    Application->CreateForm(module);
    DMa = module;
    // The connection and the system table each report the provider's message; loading goes on.
    ASSERT_EQ(errors.size(), 2u);
    // rfind(prefix, 0) returns 0 only when e begins with c.message, so this checks a prefix match,
    // not equality.
    for (const auto& e : errors) EXPECT_EQ(e.rfind(c.message, 0), 0u) << Utf16ToUtf8(e);
    EXPECT_FALSE(module->db->Connected());
    EXPECT_FALSE(module->sysQ->Active());
    EXPECT_TRUE(module->sysQ->Eof());
    EXPECT_TRUE(GetFileAttributesW(reinterpret_cast<LPCWSTR>((folder.Path() + u"\\dll\\kestlib.dll").c_str())) ==
                    INVALID_FILE_ATTRIBUTES ||
                c.make != nullptr);
    // Freeing the module and clearing DMa before the next round keeps the next CreateForm from
    // meeting a module left from this case.
    module->Free();
    DMa = nullptr;
  }
  // With the database not open, every search stops with the message.
  EnsureApplication();
  Application->CreateForm(Form1);
  Form1->OnPrompt = [this](const std::u16string& text) { prompts.push_back(text); };
  Form1->Edit11->SetText(u"老鼠");
  Form1->seach5Click(nullptr);
  // Exactly one prompt is expected: the search shows the message once and nothing else.
  EXPECT_EQ(prompts, (std::vector<std::u16string>{u"没有打开的文件！"}));
}

// The dictionary sits in dir, but the program is created in elsewhere, which holds only the
// template.
TEST_F(StoreTest, StartedFromAnotherDirectoryTheDatabaseIsLookedForThere) {
  WriteDictionaryFixture(dir);
  TTempDir elsewhere;
  WriteTemplateFixture(elsewhere);
  CreateProgramIn(elsewhere.Path());
  ASSERT_EQ(errors.size(), 2u);
  // The first error names elsewhere's path, so the relative database path follows the start
  // directory.
  EXPECT_NE(errors[0].find(elsewhere.Path() + u"\\dll\\kestlib.dll"), std::u16string::npos)
      << Utf16ToUtf8(errors[0]);
  // Nothing was created there.
  EXPECT_EQ(GetFileAttributesW(reinterpret_cast<LPCWSTR>((elsewhere.Path() + u"\\dll").c_str())),
            INVALID_FILE_ATTRIBUTES);
}

TEST_F(StoreTest, MissingPersistentColumnFailsTheOpenAndAnExtraOneIsIgnored) {
  TDictionaryFixtureOptions withoutOrd;
  withoutOrd.dropOrdColumn = true;
  WriteDictionaryFixture(dir, withoutOrd);
  Start();
  EXPECT_TRUE(errors.empty());
  Form1->Edit4->SetText(u"zg");
  // Through the button, as the user does: the error reaches the exception box.
  SendMessageW(Form1->Button3->Handle(), BM_CLICK, 0, 0);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], u"cd_seachq: Field 'ord' not found");
  EXPECT_FALSE(DMa->cd_seachq->Active());
  EXPECT_EQ(Form1->timeP->Caption(), u" 查询失败");
  // Edit1 holds the statement built from Edit4's text, so the SQL was composed before the open
  // failed; the doubled spaces are part of the expected text.
  EXPECT_EQ(Form1->Edit1->Text(), u"select *  from kest_cd where 1=1 and (word='zg' or  szm='zg')");

  TTempDir other;
  TDictionaryFixtureOptions extra;
  extra.extraWordColumn = true;
  WriteDictionaryFixture(other, extra);
  WriteTemplateFixture(other);
  // The module is freed and made again in the other folder, whose word table has an extra column;
  // Form1 stays, and its next search uses the new DMa that CreateForm fills in.
  DMa->Free();
  errors.clear();
  SetCurrentDirectoryW(reinterpret_cast<LPCWSTR>(other.Path().c_str()));
  Application->CreateForm(DMa);
  Form1->seach2Click(nullptr);
  EXPECT_TRUE(errors.empty());
  // There are still 6 fields, so the extra column is not added to the persistent list; one record
  // matches the search text.
  EXPECT_EQ(DMa->cd_seachq->FieldCount(), 6);
  EXPECT_EQ(DMa->cd_seachq->RecordCount(), 1);
}

TEST_F(StoreTest, MissingTableFailsThatSearchOnly) {
  TDictionaryFixtureOptions noSayings;
  noSayings.withoutSayingsTable = true;
  WriteDictionaryFixture(dir, noSayings);
  Start();
  EXPECT_TRUE(errors.empty());
  Form1->Edit11->SetText(u"老鼠");
  SendMessageW(Form1->Button9->Handle(), BM_CLICK, 0, 0);
  ASSERT_EQ(errors.size(), 1u);
  // The error names the missing table.
  EXPECT_NE(errors[0].find(u"kest_xhy"), std::u16string::npos) << Utf16ToUtf8(errors[0]);
  EXPECT_EQ(Form1->timeP->Caption(), u" 查询失败");
  Form1->Edit8->SetText(u"good");
  Form1->seach4Click(nullptr);
  // The English search still finds its 3 records, so a missing table fails only its own search.
  EXPECT_EQ(DMa->en_seachQ->RecordCount(), 3);
}

TEST_F(StoreTest, EmptySystemTableOpensAtItsEnd) {
  TDictionaryFixtureOptions emptySystem;
  emptySystem.emptySystemTable = true;
  WriteDictionaryFixture(dir, emptySystem);
  Start();
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(DMa->sysQ->Active());
  // An empty system table opens without error and is active, but it stands at Eof from the start.
  EXPECT_TRUE(DMa->sysQ->Eof());
}

}  // namespace
