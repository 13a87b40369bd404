/*
 * Builds the test databases once per program and hands out queries on them. On first call,
 * Fixture() creates a temporary directory, a parentless owner component and an open connection to
 * the small database written from kSchema. NewQuery adds the big database the first time a caller
 * asks for it. Both connections belong to the fixture's owner, so the global environment's
 * TearDown frees them after all tests.
 */
#include "tests/framework/dbctrls/DbFixture.h"

#include "framework/data/ADOConnection.h"
#include "tests/harness/Db/FixtureDatabase.h"
#include "tests/harness/Gtest.h"
#include "tests/harness/TempDir.h"

// Same order as the names inserted into chars, so character k is the name of the record with id
// k+1.
const char16_t kCharNames[] = u"一二三四五六七八九十百千万亿上下左右中大小多少";

namespace {

// Each words record x gets a word and a spell padded to two digits: x = 7 gives 'w07' and 's07'.
// Its note has two lines joined by CR LF.
const char kSchema[] = R"SQL(
CREATE TABLE chars (id INTEGER PRIMARY KEY, name VARCHAR(2));
INSERT INTO chars (name) VALUES ('一'), ('二'), ('三'), ('四'), ('五'), ('六'), ('七'), ('八'),
  ('九'), ('十'), ('百'), ('千'), ('万'), ('亿'), ('上'), ('下'), ('左'), ('右'), ('中'), ('大'),
  ('小'), ('多'), ('少');
CREATE TABLE words (id INTEGER PRIMARY KEY, word VARCHAR(20), spell VARCHAR(20), note MEMO);
WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 40)
INSERT INTO words SELECT x, printf('w%02d', x), printf('s%02d', x), 'first line' || char(13, 10) || 'second'
FROM n;
)SQL";

const char kBigSchema[] = R"SQL(
CREATE TABLE big (id INTEGER PRIMARY KEY, en VARCHAR(255), zh VARCHAR(255));
WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 600000)
INSERT INTO big SELECT x, 'a' || x, '词' || x FROM n;
)SQL";

struct TFixture {
  TTempDir Dir;
  TComponent* Owner = nullptr;
  TADOConnection* Small = nullptr;
  TADOConnection* Big = nullptr;
};
TFixture* g_fixture = nullptr;

TADOConnection* Connect(const std::u16string& path) {
  auto* c = new TADOConnection(g_fixture->Owner);
  c->SetConnectionString(JetConnectionString(path, u""));
  c->Open();
  return c;
}

TFixture& Fixture() {
  if (g_fixture == nullptr) {
    g_fixture = new TFixture;
    g_fixture->Owner = new TComponent(nullptr);
    g_fixture->Small = Connect(WritePlainDatabase(g_fixture->Dir, u"small.db", kSchema));
  }
  return *g_fixture;
}

class TFixtureCleanup : public testing::Environment {
 public:
  void TearDown() override {
    if (g_fixture == nullptr) return;
    // Freeing the owner closes both connections before the fixture, and its Dir with it, is
    // deleted.
    g_fixture->Owner->Free();
    delete g_fixture;
    g_fixture = nullptr;
  }
};

[[maybe_unused]] testing::Environment* const g_cleanup = testing::AddGlobalTestEnvironment(new TFixtureCleanup);

}  // namespace

TADOQuery* NewQuery(TComponent* owner, const std::u16string& sql, bool big) {
  TFixture& f = Fixture();
  // The big database is made only on the first big request; later calls reuse the open connection.
  if (big && f.Big == nullptr) f.Big = Connect(WritePlainDatabase(f.Dir, u"big.db", kBigSchema));
  auto* q = new TADOQuery(owner);
  q->SetConnection(big ? f.Big : f.Small);
  q->SQL()->Clear();
  q->SQL()->Add(sql);
  return q;
}

TDataSource* NewSource(TComponent* owner, TDataSet* dataSet) {
  auto* s = new TDataSource(owner);
  s->SetDataSet(dataSet);
  return s;
}

SCROLLINFO VerticalScrollInfo(HWND window) {
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_ALL;
  GetScrollInfo(window, SB_VERT, &info);
  return info;
}
