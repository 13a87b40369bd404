/*
 * Builds an SQL script for a small copy of the dictionary's tables (characters, words, idioms,
 * English, sayings and the system row) and writes it through WriteFixtureDatabase as
 * dll\kestlib.dll in a temporary folder. It also writes one template per page into img\. The
 * options drop or add a column, drop a table or leave the system row out, so tests can meet
 * databases of other shapes. EnterFolder, CreateProgramIn, FreeProgram and EndProgram share one
 * remembered start directory. The first EnterFolder records it and FreeProgram returns to it, so
 * within a process EnterFolder is expected before the program is freed.
 */
#include "tests/app/DictionaryFixture.h"

#include <windows.h>

#include "app/DMa.h"
#include "app/Form1.h"
#include "app/Splash.h"
#include "framework/core/Unicode.h"
#include "framework/forms/Application.h"
#include "tests/harness/Db/FixtureDatabase.h"
#include "tests/harness/Gui/Gui.h"

// Tables are created and filled in one script, each CREATE before its INSERTs. The two 中 rows
// share name and strokes but differ in pinyin and English, so a search by name returns two
// records.
std::string DictionaryFixtureSql(const TDictionaryFixtureOptions& o) {
  // Every text column takes this one type. Comparisons ignore ASCII case, and a column left out of
  // an INSERT reads as an empty string rather than NULL.
  std::string text = "TEXT COLLATE NOCASE NOT NULL DEFAULT ''";
  std::string sql =
      "CREATE TABLE kest_hz (id INTEGER PRIMARY KEY, name " + text + ", pinyin " + text +
      ", pinyins " + text + ", pycode " + text + ", part " + text + ", strokes INTEGER, bhm " + text +
      ", structure " + text + ", trad " + text + ", explain " + text + ", english " + text + ");\n"
      "INSERT INTO kest_hz VALUES (1, '中', 'zhōng', 'zhōng，zhòng', 'zhong', '丨', 4, '2512', '独体结构', '中', '', 'middle');\n"
      "INSERT INTO kest_hz VALUES (2, '中', 'zhòng', 'zhōng，zhòng', 'zhong', '丨', 4, '2512', '独体结构', '中', '', 'hit');\n"
      "INSERT INTO kest_hz VALUES (3, '我', 'wǒ', 'wǒ', 'wo', '戈', 7, '3121534', '独体结构', '我', '', 'I');\n"
      "INSERT INTO kest_hz VALUES (4, '丁', 'dīng', 'dīng', 'ding', '一', 2, '12', '独体结构', '丁', '', 'male');\n"
      "INSERT INTO kest_hz VALUES (5, '小', 'xiǎo', 'xiǎo', 'xiao', '小', 3, '234', '独体结构', '小', '', 'small');\n"
      "INSERT INTO kest_hz VALUES (6, '串', 'chuàn', 'chuàn', 'chuan', '丨', 7, '2512512', '独体结构', '串', '', 'string');\n"
      "CREATE INDEX hz_name ON kest_hz(name);\n";
  // The ord and en columns come and go with the options. The word lambda below must build its
  // column list under the same two conditions, or the values would fall into the wrong columns.
  sql += "CREATE TABLE kest_cd (ID INTEGER PRIMARY KEY AUTOINCREMENT, word " + text + ", szm " + text +
         ", content " + text + (o.dropOrdColumn ? "" : ", ord " + text) + ", spell " + text +
         (o.extraWordColumn ? ", en " + text : "") + ");\n";
  // Appends one INSERT to sql, which it captures by reference. The arguments are pasted in
  // unescaped, so a quote must already be doubled. Example: with dropOrdColumn and extraWordColumn
  // set, word("中国", "zg", "国家名", "中國", "zhōng guó") gives INSERT INTO kest_cd (word, szm, content,
  // spell, en) VALUES ('中国', 'zg', '国家名', 'zhōng guó', 'extra').
  auto word = [&](const char* w, const char* szm, const char* content, const char* ord, const char* spell) {
    std::string values = std::string("'") + w + "', '" + szm + "', '" + content + "'" +
                         (o.dropOrdColumn ? "" : std::string(", '") + ord + "'") + ", '" + spell + "'" +
                         (o.extraWordColumn ? ", 'extra'" : "");
    std::string columns = std::string("word, szm, content") + (o.dropOrdColumn ? "" : ", ord") + ", spell" +
                          (o.extraWordColumn ? ", en" : "");
    sql += "INSERT INTO kest_cd (" + columns + ") VALUES (" + values + ");\n";
  };
  word("中国", "zg", "国家名", "中國", "zhōng guó");
  word("热情", "rq", "热烈的感情", "熱情", "rè qíng");
  word("国家", "gj", "国家", "國家", "guó jiā");
  // The doubled quote is SQL's own escape, so the stored word holds a single quote.
  word("o''clock", "oc", "点钟", "", "");  // a quote inside the word
  // Values that look like markup and like placeholders: pages put them in as they are.
  word("占位", "{$parm5}", "<b>粗</b>", "{$parm1}{$path}", "zhàn wèi");
  // A line break and a tab inside a field.
  sql += std::string("INSERT INTO kest_cd (word, szm, content, spell) VALUES ('换行', 'hh', ") +
         "'第一行' || char(10) || '第二' || char(9) || '列', 'huàn háng');\n";
  // kest_cy has many columns; the loop appends nine more text columns, each with the shared type.
  std::string cyColumns = "cyid INTEGER PRIMARY KEY AUTOINCREMENT, ChengYu " + text + ", PingYin " + text +
                          ", content " + text + ", js " + text + ", derivation " + text + ", ChuChu " + text +
                          ", dg " + text + ", samples " + text + ", jl " + text + ", pyjm " + text;
  for (const char* c : {"jyc", "fyc", "dmm", "yf", "rw", "yw", "ew", "xy", "gs"}) cyColumns += std::string(", ") + c + " " + text;
  cyColumns += ", cy INTEGER, nd INTEGER, jg INTEGER, cx INTEGER, sici " + text;
  // Only the first idiom fills derivation and sici; the second leaves them at their empty default.
  sql += "CREATE TABLE kest_cy (" + cyColumns + ");\n"
         "INSERT INTO kest_cy (ChengYu, PingYin, content, derivation, pyjm, sici) VALUES "
         "('花好月圆', 'huā hǎo yuè yuán', '比喻美好圆满', '宋·张先', 'hhyy', 'never shown');\n"
         "INSERT INTO kest_cy (ChengYu, PingYin, content, pyjm) VALUES ('月明星稀', 'yuè míng xīng xī', '月光明亮', 'ymxx');\n";
  // Three entries begin with "good", one of them capitalised, which NOCASE makes equal in
  // comparisons.
  sql += "CREATE TABLE kest_en (ID INTEGER PRIMARY KEY, en " + text + ", zh " + text + ", phonetic " + text + ");\n"
         "INSERT INTO kest_en VALUES (1, 'china', 'n. 中国；瓷器', 'ˈtʃaɪnə');\n"
         "INSERT INTO kest_en VALUES (2, 'good', 'a. 好的', 'gʊd');\n"
         "INSERT INTO kest_en VALUES (3, 'goodness', 'n. 善良', '');\n"
         "INSERT INTO kest_en VALUES (4, 'Goodwill', 'n. 善意', '');\n"
         "CREATE INDEX en_en ON kest_en(en);\n";
  // With withoutSayingsTable the table is not created at all, not merely left empty.
  if (!o.withoutSayingsTable)
    sql += "CREATE TABLE kest_xhy (ID INTEGER PRIMARY KEY AUTOINCREMENT, first1 " + text + ", end1 " + text + ");\n"
           "INSERT INTO kest_xhy (first1, end1) VALUES ('阿斗当皇帝', '有名无实');\n"
           "INSERT INTO kest_xhy (first1, end1) VALUES ('老鼠过街', '人人喊打');\n";
  // kest_sys always exists; emptySystemTable only leaves out its one row.
  sql += "CREATE TABLE kest_sys (id INTEGER PRIMARY KEY, indexurl " + text + ", adurl " + text + ");\n";
  // A null address option falls back to a built-in local address for that column.
  if (!o.emptySystemTable)
    sql += std::string("INSERT INTO kest_sys VALUES (1, '") +
           (o.startAddress ? o.startAddress : "http://127.0.0.1:1/cdindex.asp?v=090000") + "', '" +
           (o.advertisementAddress ? o.advertisementAddress : "http://127.0.0.1:1/cdad.asp") + "');\n";
  return sql;
}

// The key is passed on unchanged to WriteFixtureDatabase together with the generated script.
std::u16string WriteDictionaryFixture(TTempDir& dir, const TDictionaryFixtureOptions& options,
                                      const std::string& key) {
  return WriteFixtureDatabase(dir, u"dll\\kestlib.dll", DictionaryFixtureSql(options), key);
}

std::u16string WriteTemplateFixture(TTempDir& dir) {
  struct Template {
    const char16_t* name;
    int lastField;  // 0: a cover page
  };
  const Template templates[] = {{u"hz", 11}, {u"cd", 5}, {u"cy", 23}, {u"en", 2}, {u"xhy", 2}, {u"fi", 0}, {u"ad", 0}};
  for (const auto& t : templates) {
    std::u16string text = std::u16string(u"<html><body><p>") + t.name + u" 模板</p>\r\n<p>{$path}</p>\r\n";
    if (t.lastField > 0) {
      // The loop runs to lastField + 1, so one placeholder past the dictionary's last field is
      // written as well.
      for (int i = 1; i <= t.lastField + 1; ++i) text += u"<p>" + IntToStr(i) + u"={$parm" + IntToStr(i) + u"}</p>\r\n";
      // Three copies on one line show whether every occurrence of a placeholder is replaced, not
      // just the first.
      text += u"<p>{$parm1}{$parm1}{$parm1}</p>\r\n";
    }
    // The text is converted to code page 936 before it is written, under the name img\<name>.txt.
    dir.Write(u"img\\" + std::u16string(t.name) + u".txt", WideToAnsi(text, 936));
  }
  // The returned path is built from dir.Path(), not read back from the files.
  return dir.Path() + u"\\img";
}

void WriteProgramFolder(TTempDir& dir, const TDictionaryFixtureOptions& options) {
  // The two writes do not depend on each other; the template folder's path is dropped here.
  WriteDictionaryFixture(dir, options);
  WriteTemplateFixture(dir);
}

namespace {

// A function-local static, made on first use and kept for the whole process; empty means no
// EnterFolder has run yet.
std::u16string& StartDirectory() {
  static std::u16string directory;
  return directory;
}

}  // namespace

void EnterFolder(const std::u16string& folder) {
  // Only the first call records the directory. Later calls keep it, so FreeProgram always returns
  // to where the process was before any test moved it.
  if (StartDirectory().empty()) {
    WCHAR here[MAX_PATH];
    // GetCurrentDirectoryW answers the count of characters written without the terminator, which
    // is the length assign takes.
    DWORD n = GetCurrentDirectoryW(MAX_PATH, here);
    StartDirectory().assign(reinterpret_cast<const char16_t*>(here), n);
  }
  SetCurrentDirectoryW(reinterpret_cast<LPCWSTR>(folder.c_str()));
}

// The order matters. The application must exist before its title is set, and the folder must be
// current before the forms are made, since the data module looks for its database by a relative
// path. Form1 is made before DMa.
void CreateProgramIn(const std::u16string& folder) {
  EnsureApplication();
  EnterFolder(folder);
  Application->SetTitle(u"青禾词典");
  Application->CreateForm(Form1);
  Application->CreateForm(DMa);
}

// FreeAndNil leaves each global null, so a second call does nothing to them. StartDirectory is not
// cleared, so a later EnterFolder still keeps the first directory.
void FreeProgram() {
  FreeAndNil(fm2);
  FreeAndNil(Form1);
  FreeAndNil(DMa);
  if (!StartDirectory().empty()) SetCurrentDirectoryW(reinterpret_cast<LPCWSTR>(StartDirectory().c_str()));
}

// FreeProgram first, so the forms go before the application that would otherwise free them too.
void EndProgram() {
  FreeProgram();
  // The splash window goes with the application.
  fm = nullptr;
  FreeObject(Application);
}
