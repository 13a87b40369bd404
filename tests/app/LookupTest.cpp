// ./lookup's program over a fixture database: the output format other tools read.
#include <windows.h>

#include <regex>
#include <string>

#include "framework/core/Unicode.h"
#include "tests/app/DictionaryFixture.h"
#include "tests/harness/Gtest.h"

namespace {

struct TRun {
  DWORD exitCode = 0;
  std::string out, err;
};

std::string ReadAll(HANDLE pipe) {
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(pipe, buffer, sizeof(buffer), &got, nullptr) && got > 0) text.append(buffer, got);
  return text;
}

// Runs the lookup program with arguments, collecting what it writes.
TRun Lookup(const std::u16string& arguments, const std::u16string& folder) {
  // The path is built from the build folder under the Z: drive, and each forward slash becomes a
  // backslash.
  std::u16string program = u"Z:" + Utf8ToUtf16(QH_BIN_DIR) + u"/../tools/lookup.exe.so";
  for (auto& c : program)
    if (c == u'/') c = u'\\';
  // The program path is quoted so that a space in it cannot split the command line before the
  // arguments.
  std::u16string commandLine = u"\"" + program + u"\" " + arguments;
  // The handles are inheritable because CreateProcessW is called with inheritance on, which hands
  // the pipe write ends to the child.
  SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
  HANDLE outRead, outWrite, errRead, errWrite;
  CreatePipe(&outRead, &outWrite, &sa, 0);
  CreatePipe(&errRead, &errWrite, &sa, 0);
  // The read ends are excluded from inheritance, so the child holds only the write ends.
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = outWrite;
  si.hStdError = errWrite;
  // With STARTF_USESTDHANDLES all three handles are taken from si, so stdin is passed through from
  // the test.
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi{};
  TRun run;
  // CreateProcessW may write into the command-line buffer, so it gets the string's mutable data
  // rather than a constant.
  if (!CreateProcessW(nullptr, reinterpret_cast<LPWSTR>(commandLine.data()), nullptr, nullptr, TRUE, 0, nullptr,
                      reinterpret_cast<LPCWSTR>(folder.c_str()), &si, &pi)) {
    // On failure the run comes back empty with exit code 0, and the test relies on ADD_FAILURE to
    // fail.
    ADD_FAILURE() << "cannot start lookup: " << GetLastError();
    return run;
  }
  // The parent's copies of the write ends must be closed, or ReadAll would never see the pipe end
  // after the child exits.
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  run.out = ReadAll(outRead);
  run.err = ReadAll(errRead);
  // The wait is bounded at 20 seconds; a child still running then reports STILL_ACTIVE as its exit
  // code.
  WaitForSingleObject(pi.hProcess, 20000);
  GetExitCodeProcess(pi.hProcess, &run.exitCode);
  CloseHandle(outRead);
  CloseHandle(errRead);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return run;
}

// Splits on '\n' only. "a\nb" gives two lines, "a\n" gives one, and empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') {
      lines.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

class LookupTest : public testing::Test {
 protected:
  // Each test gets a fresh folder, which becomes the child's current directory.
  void SetUp() override { WriteProgramFolder(dir); }
  TTempDir dir;
};

TEST_F(LookupTest, PrintsTheSqlTheStatusLineAHeaderAndTheRecords) {
  TRun run = Lookup(u"hz seachEdit=zhong", dir.Path());
  EXPECT_EQ(run.exitCode, 0u) << run.err;
  std::vector<std::string> lines = Lines(run.out);
  // Five lines means the SQL, the status line, the header and the two records the status line
  // counts.
  ASSERT_EQ(lines.size(), 5u) << run.out;
  EXPECT_EQ(lines[0], "select *  from kest_hz where 1=1 and (name='zhong' or  pycode='zhong')");
  EXPECT_TRUE(std::regex_match(lines[1], std::regex(" 2个结果；搜索用时:[0-9]{2}\\.[0-9]{3}秒"))) << lines[1];
  EXPECT_EQ(lines[2], "id\tname\tpinyin\tpinyins\tpycode\tpart\tstrokes\tbhm\tstructure\ttrad\texplain\tenglish");
  // The tab search starts at index 2, past the tab after a one-digit id, so "1\t中\t…" is cut after
  // 中.
  EXPECT_EQ(lines[3].substr(0, lines[3].find('\t', 2)), "1\t中");
  EXPECT_EQ(run.err, "");
}

TEST_F(LookupTest, PartialLimitAndEscapedFields) {
  // The status line reports 5 results, yet five lines leave room for only two records, so --limit
  // caps what is printed, not the count.
  TRun partial = Lookup(u"hz se4=12 --partial --limit 2", dir.Path());
  std::vector<std::string> lines = Lines(partial.out);
  ASSERT_EQ(lines.size(), 5u) << partial.out;
  EXPECT_EQ(lines[0], "select *  from kest_hz where 1=1  and bhm like '%12%'");
  // 14 bytes is " 5" (2) plus four three-byte UTF-8 characters (12).
  EXPECT_EQ(lines[1].substr(0, 14), " 5个结果；");
  TRun words = Lookup(u"cd Edit4=hh", dir.Path());
  lines = Lines(words.out);
  ASSERT_EQ(lines.size(), 4u) << words.out;
  EXPECT_EQ(lines[2], "ID\tword\tszm\tcontent\tord\tspell");
  // A newline and tab inside a field are written as \n and \t, so each record stays on one
  // tab-separated line.
  EXPECT_NE(lines[3].find("第一行\\n第二\\t列"), std::string::npos) << lines[3];
}

struct MessageCase {
  const char16_t* arguments;
  const char* err;
  DWORD exitCode;
};

TEST_F(LookupTest, MessagesGoToStandardErrorWithStatusOne) {
  const MessageCase cases[] = {
      {u"cy", "请输入查询条件！\n", 1},
      {u"hz se3=abc", "笔画数只能是一位或两位数字！\n", 1},
      {u"xx", nullptr, 2},
      {u"hz Edit8=good", nullptr, 2},
      {u"en Edit8=good --limit x", nullptr, 2},
  };
  for (const auto& c : cases) {
    TRun run = Lookup(c.arguments, dir.Path());
    SCOPED_TRACE(Utf16ToUtf8(c.arguments));
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, "");
    // Cases with no exact text only require that something went to standard error.
    if (c.err != nullptr) EXPECT_EQ(run.err, c.err);
    else EXPECT_NE(run.err, "");
  }
}

TEST_F(LookupTest, FindsTheDatabaseAsTheProgramDoesOrTheOneGiven) {
  TTempDir elsewhere;
  WriteTemplateFixture(elsewhere);
  // The elsewhere folder has templates but no database, so the lookup from there fails with the
  // provider's message.
  TRun missing = Lookup(u"en Edit8=good", elsewhere.Path());
  EXPECT_EQ(missing.exitCode, 1u);
  EXPECT_EQ(missing.err.rfind("Could not find file '", 0), 0u) << missing.err;
  std::u16string file = dir.Path() + u"\\dll\\kestlib.dll";
  TRun given = Lookup(u"en Edit8=good --db \"" + file + u"\"", elsewhere.Path());
  EXPECT_EQ(given.exitCode, 0u) << given.err;
  // Six lines are the SQL, the status line, the header and three records.
  EXPECT_EQ(Lines(given.out).size(), 6u) << given.out;
}

}  // namespace

namespace {

TEST_F(LookupTest, PagePrintsWhatTheRenderRoutineHandsThePaneForTheFirstRecord) {
  TRun run = Lookup(u"hz seachEdit=丁 --page", dir.Path());
  EXPECT_EQ(run.exitCode, 0u) << run.err;
  EXPECT_EQ(run.err, "");
  // {$path}: the folder of the program that renders, lookup's own.
  std::string bin = QH_BIN_DIR;
  // Drops the last component of the build folder and appends tools, so Z:\b\bin becomes
  // Z:\b\tools\.
  std::string folder = "Z:" + bin.substr(0, bin.rfind('/')) + "/tools/";
  for (auto& c : folder)
    if (c == '/') c = '\\';
  std::string expected = "<html><body><p>hz 模板</p>\r\n<p>" + folder + "</p>\r\n";
  const char* values[] = {"丁", "dīng", "dīng", "ding", "一", "2", "12", "独体结构", "丁", "", "male"};
  // Parameters 1 to 11 take the record's values in order; parameter 12 is left unexpanded.
  for (int i = 1; i <= 11; ++i) expected += "<p>" + std::to_string(i) + "=" + values[i - 1] + "</p>\r\n";
  expected += "<p>12={$parm12}</p>\r\n<p>丁丁丁</p>\r\n";
  expected += "<p align=center><a href=\"http://www.qinghe.example/hzshow.asp?id=4\" target=_blank ><img src=\"" +
              folder + "img\\en2.png\"  border=\"0\" ></a></p></br>\r\n";
  EXPECT_EQ(run.out, expected);

  // A search with no match prints nothing and still ends with status 0.
  TRun none = Lookup(u"en Edit8=nothingatall --page", dir.Path());
  EXPECT_EQ(none.exitCode, 0u) << none.err;
  EXPECT_EQ(none.out, "");

  // Deleting the cd template makes --page fail with status 1 and the message on standard error.
  DeleteFileW(reinterpret_cast<LPCWSTR>((dir.Path() + u"\\img\\cd.txt").c_str()));
  TRun missing = Lookup(u"cd Edit4=zg --page", dir.Path());
  EXPECT_EQ(missing.exitCode, 1u);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err.rfind("Cannot open file \"", 0), 0u) << missing.err;
}

}  // namespace
