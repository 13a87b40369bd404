#pragma once
// A small dictionary database in the shape of the real one, made in a temporary folder
// as dll/kestlib.dll, and the program's objects made over it.
#include <string>

#include "tests/harness/TempDir.h"

struct TDictionaryFixtureOptions {
  bool dropOrdColumn = false;       // kest_cd without one of its persistent fields
  bool extraWordColumn = false;     // kest_cd with one column more
  bool withoutSayingsTable = false; // no kest_xhy
  bool emptySystemTable = false;    // kest_sys without its row
  // The addresses of kest_sys's row (start page, advertisement), when given.
  const char* startAddress = nullptr;
  const char* advertisementAddress = nullptr;
};

// The SQL of the fixture.
std::string DictionaryFixtureSql(const TDictionaryFixtureOptions& options = {});
// Writes dir\dll\kestlib.dll (encrypted with the dictionary's key); answers its path.
std::u16string WriteDictionaryFixture(TTempDir& dir, const TDictionaryFixtureOptions& options = {},
                                      const std::string& key = "qant527~");

// Writes dir\img\ with the seven templates (GBK, CR LF) in a shape tests can read back:
// a detail template holds "{$path}", then "{$parmN}=" lines for N = 1 to one past the last
// field its dictionary fills, then "{$parm1}" three times; a cover template holds its name
// and "{$path}".  Answers dir\img.
std::u16string WriteTemplateFixture(TTempDir& dir);
// The same folder with a database and the templates: where the program can run.
void WriteProgramFolder(TTempDir& dir, const TDictionaryFixtureOptions& options = {});

// Makes folder the current directory, as the program is started there (FreeProgram goes back).
void EnterFolder(const std::u16string& folder);

// Makes the application, the main window and the data module as the program does, with
// the current directory set to folder (so "dll/kestlib.dll" is looked for there).
void CreateProgramIn(const std::u16string& folder);
// Frees what CreateProgramIn made (and the about box), and goes back to the directory the
// test started in, so that the folder can go and the next test of the process starts clean.
void FreeProgram();
// FreeProgram, then the application with whatever it still owns (the splash, the skin
// manager, its handlers, the main form it remembers): for a test's end, so that the next
// test run in the same process starts as the program does.
void EndProgram();
