// The fonts beside the program (img/*.ttf) are added for the process at start, from the
// current directory as the templates are.
#include <windows.h>

#include "app/PrivateFonts.h"
#include "framework/core/Unicode.h"
#include "tests/app/DictionaryFixture.h"
#include "tests/harness/Gtest.h"
#include "tests/harness/Gui/Gui.h"

namespace {

// Called once for each face that matches; any call at all means the family exists, so it sets the
// flag behind data and returns 0 to end the enumeration after the first match.
int CALLBACK Found(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM data) {
  *reinterpret_cast<bool*>(data) = true;
  return 0;
}

// Asks GDI, through the screen DC, whether a face of this name can be enumerated now. The name is
// cut to LF_FACESIZE characters with its terminator. If nothing matches, the callback never runs
// and the result stays false.
bool FamilyKnown(const char16_t* family) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, reinterpret_cast<LPCWSTR>(family), LF_FACESIZE);
  bool found = false;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(dc, &wanted, Found, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

TEST(PrivateFontsTest, TheStrokeFontBesideTheProgramIsAddedForTheProcess) {
  TTempDir empty;
  EnterFolder(empty.Path());
  // Starting from an empty folder, nothing is added and the family is unknown, so the later
  // success can only come from the copied file.
  EXPECT_TRUE(AddPrivateFonts().empty());
  EXPECT_FALSE(FamilyKnown(u"QingheStrokes"));

  TTempDir folder;
  std::u16string built = u"Z:" + Utf8ToUtf16(QH_BIN_DIR) + u"/img/strokes.ttf";
  folder.MakeDir(u"img");
  ASSERT_TRUE(CopyFileW(reinterpret_cast<LPCWSTR>(built.c_str()),
                        reinterpret_cast<LPCWSTR>((folder.Path() + u"\\img\\strokes.ttf").c_str()), FALSE));
  // A file in img that is no .ttf must be passed over: the expected list holds the font alone, as
  // a path relative to the current directory.
  folder.Write(u"img\\notes.txt", "not a font");
  EnterFolder(folder.Path());
  EXPECT_EQ(AddPrivateFonts(), (std::vector<std::u16string>{u"img\\strokes.ttf"}));
  EXPECT_TRUE(FamilyKnown(u"QingheStrokes"));
  // Removed with the same relative path and FR_PRIVATE, so the family does not stay added for the
  // rest of the process.
  RemoveFontResourceExW(reinterpret_cast<LPCWSTR>(u"img\\strokes.ttf"), FR_PRIVATE, nullptr);
  FreeProgram();
}

}  // namespace
