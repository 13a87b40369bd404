// The loading rules: which objects exist, the numbers they read, their images, the
// colour table and the frame counts after loading.
#include "skin/data/SkinData.h"
#include "tests/harness/Gtest.h"
#include "tests/skin/data/SkinTestSupport.h"
#include "tools/skinpack/SkinObjectsDump.h"

namespace {

// Builds a w by h 24-bit BMP in which every pixel has colour c.
std::vector<uint8_t> Solid(int w, int h, uint32_t c) {
  return Bmp24(w, h, [c](int, int) { return c; });
}

// Loads the definition with the given members through LoadedSkin and owns the result; with the
// default empty list, every image key names an absent member.
TOwned<TSkinData> Skin(const std::string& definition, std::vector<TPackMember> images = {}) {
  return TOwned<TSkinData>(LoadedSkin(definition, std::move(images)));
}

// The line that starts with a space and a semicolon sets nothing: if it were read, LeftWidth would
// be 7 instead of the 3 from the upper-case key in the differently cased section.
TEST(SkinObjectsTest, SectionsAndKeysIgnoreLetterCase) {
  TOwned<TSkinData> d = Skin("[buttons]\r\nLEFTWIDTH=3\r\n ; LeftWidth=7\r\n");
  ASSERT_FALSE(d->NoSkinLoaded());
  EXPECT_EQ(d->Buttons->LeftWidth, 3);
}

// A value above one switches some objects on but not others: Tile=2 leaves the Scrollbar off and
// Tile=5 leaves Buttons off, while Tile=2 on Progress and LeftStretch=2 on a border both read as
// 1. A border's Tile comes from its Stretch key, so TopStretch=0 gives 0.
TEST(SkinObjectsTest, TileAndStretchSwitchesAboveOne) {
  TOwned<TSkinData> d = Skin(
      "[Scrollbar]\r\nImage=s.bmp\r\nTile=2\r\n[Progress]\r\nBitmap=p.bmp\r\nTile=2\r\n"
      "[Personality]\r\nLeft=l.bmp\r\nLeftStretch=2\r\nTopStretch=0\r\n[Buttons]\r\nTile=5\r\n");
  EXPECT_EQ(d->Scrollbar->Tile, 0) << "a plain object";
  EXPECT_EQ(d->Progress->Tile, 1) << "progress";
  EXPECT_EQ(d->BorderLeft->Tile, 1) << "a border's Stretch";
  EXPECT_EQ(d->BorderTop->Tile, 0);
  EXPECT_EQ(d->BorderRight->Tile, 1) << "Stretch defaults to 1";
  EXPECT_EQ(d->Buttons->Tile, 0);
}

// Colours accept 0x and $ hex and three decimal components, and "abc" yields -1. The first
// component goes in the low byte: "10 20 30" gives 30*65536 + 20*256 + 10 = 0x1E140A, and
// ButtonText "1 2 3" gives 0x030201.
TEST(SkinObjectsTest, TextColourNumbers) {
  TOwned<TSkinData> d = Skin(
      "[Colours]\r\nButtonText=1 2 3\r\n"
      "[Tabs]\r\nImage=t.bmp\r\nNormalColour=0x00FF00\r\nMouseOverColour=$FF\r\nPressedColour=abc\r\n"
      "NormalColour2=10 20 30\r\n");
  EXPECT_EQ(d->Tabs->NormalColour, 65280);
  EXPECT_EQ(d->Tabs->MouseOverColour, 255);
  EXPECT_EQ(d->Tabs->PressedColour, -1);
  EXPECT_EQ(d->Tabs->NormalColour2, 0x1E140A);
  EXPECT_EQ(d->Tabs->PressedColour2, 0x030201) << "the ButtonText colour by default";
}

// An object whose required Image key has a non-empty value exists even when no member matches, and
// it then holds an empty image.
TEST(SkinObjectsTest, RequiredImageKeysDecideWhichObjectsExist) {
  TOwned<TSkinData> d = Skin("[Tabs]\r\nImage=missing.bmp\r\n[SunkEdge]\r\nLeftWidth=3\r\n[MenuItem]\r\nImage=\r\n");
  ASSERT_TRUE(d->Tabs) << "the key names a member the package lacks: the object exists";
  EXPECT_TRUE(d->Tabs->Image->Empty());
  EXPECT_FALSE(d->SunkEdge) << "no Image key";
  EXPECT_FALSE(d->MenuItem) << "an empty Image value";
  EXPECT_TRUE(d->BorderLeft && d->BorderTop && d->Buttons && d->Title) << "these always exist";
}

// Each value goes into a ToolBars section; width 6 means close.bmp was found and decoded, and 0
// means the image stayed empty.
TEST(SkinObjectsTest, ImageKeysNameLowerCaseBmpMembers) {
  const std::vector<TPackMember> images = {{"close.bmp", Solid(6, 3, 0x0000FF)}, {"bad.bmp", Bytes("BMnot a bitmap")}};
  struct TCase {
    const char* Value;
    int Width;
  };
  const TCase cases[] = {
      {"skins\\Close.BMP", 0},  // the extension must be exactly ".bmp"
      {"skins\\close.bmp", 6},  // a path before the name is dropped
      {"C:close.bmp", 6},
      {"CLOSE.bmp", 6},         // member names compare without case
      {"close", 0},
      {"skins\\", 0},
      {"bad.bmp", 0},           // a member the checked BMP reader refuses stays empty
  };
  // Every value is non-empty, so the object always exists, and only the image width shows whether
  // the member was used.
  for (const TCase& c : cases) {
    TOwned<TSkinData> d = Skin(std::string("[ToolBars]\r\nImage=") + c.Value + "\r\n", images);
    ASSERT_TRUE(d->ToolBars) << c.Value;
    EXPECT_EQ(d->ToolBars->Image->Width(), c.Width) << c.Value;
  }
}

// Each Tab.Pane margin is limited to 4: 9 and 100 become 4, while 4 and 2 are kept.
TEST(SkinObjectsTest, TabPaneMarginsAreCappedAtFour) {
  TOwned<TSkinData> d =
      Skin("[Tab.Pane]\r\nImage=p.bmp\r\nLeftWidth=9\r\nTopHeight=4\r\nRightWidth=2\r\nBottomHeight=100\r\n");
  EXPECT_EQ(d->TabPane->LeftWidth, 4);
  EXPECT_EQ(d->TabPane->TopHeight, 4);
  EXPECT_EQ(d->TabPane->RightWidth, 2);
  EXPECT_EQ(d->TabPane->BottomHeight, 4);
}

// Border keys under Personality carry the border's name as a prefix. A left border's Top and Bot
// heights become TopHeight and BottomHeight, while a top border's become LeftWidth and RightWidth.
// Without keys, a border has one frame and Trans 1.
TEST(SkinObjectsTest, BordersTakeTheirMarginsAndSwitches) {
  TOwned<TSkinData> d = Skin(
      "[Personality]\r\nLeft=l.bmp\r\nLeftTopHeight=5\r\nLeftBotHeight=6\r\nLeftFrame=2\r\nLeftTrans=0\r\n"
      "Top=t.bmp\r\nTopTopHeight=7\r\nTopBotHeight=8\r\n",
      {{"l.bmp", Solid(4, 10, 0x123456)}});
  EXPECT_EQ(d->BorderLeft->Image->Width(), 4);
  EXPECT_EQ(d->BorderLeft->TopHeight, 5);
  EXPECT_EQ(d->BorderLeft->BottomHeight, 6);
  EXPECT_EQ(d->BorderLeft->LeftWidth, 0);
  EXPECT_EQ(d->BorderLeft->FrameCount, 2);
  EXPECT_EQ(d->BorderLeft->Trans, 0);
  EXPECT_EQ(d->BorderTop->LeftWidth, 7) << "top and bottom borders: the margins run along x";
  EXPECT_EQ(d->BorderTop->RightWidth, 8);
  EXPECT_EQ(d->BorderTop->TopHeight, 0);
  EXPECT_EQ(d->BorderTop->FrameCount, 1);
  EXPECT_EQ(d->BorderTop->Trans, 1);
  EXPECT_TRUE(d->BorderTop->Image->Empty()) << "a border whose member is missing";
}

// Of the six numbered and named button sections, Button5 is dropped, which leaves five. The size
// adds three more entries, and the loop compares only the first seven. The Buttons, Button.Radio,
// BUTTON.CHECKBOX and Button sections add no title-bar buttons.
TEST(SkinObjectsTest, TitleBarButtons) {
  TOwned<TSkinData> d = Skin(
      "[Button5]\r\nAction=-1\r\n"                                  // dropped: no Visibility key
      "[Button6]\r\nAction=-1\r\nVisibility=0\r\nButtonImage=wide.bmp\r\n"
      "[ButtonClose]\r\nAction=1\r\nVisibility=2\r\nXcoord=30\r\nYcoord=4\r\nButtonImage=wide.bmp\r\n"
      "[ButtonMax]\r\nAction=4\r\nXcoord=99\r\nButtonImage=narrow.bmp\r\n"
      "[ButtonHelp]\r\nAction=3\r\nButtonImage=narrow.bmp\r\n"
      "[ButtonFixed]\r\nAction=2\r\nframe=2\r\n"
      "[Buttons]\r\n[Button.Radio]\r\n[BUTTON.CHECKBOX]\r\n[Button]\r\n",
      {{"wide.bmp", Solid(102, 20, 0)}, {"narrow.bmp", Solid(60, 20, 0)}});
  ASSERT_EQ(d->SysButtons.size(), 5u + 3u);
  struct TExpected {
    const char* Name;
    int Action, Frames, X, Y, Visibility1;
    bool HasImage;
  };
  const TExpected expected[] = {
      {"BUTTON6", -1, 6, 0, 0, -1, true},       // 102 x 20: ratio 5.1; negative actions take 6 anyway
      {"BUTTONCLOSE", 1, 6, 30, 4, 0, true},
      {"BUTTONMAX", 4, 3, 30, 4, 0, true},      // 60 x 20: ratio 3; the place of the earlier close button
      {"BUTTONHELP", 3, 3, 0, 0, 0, false},     // help buttons lose their image
      {"BUTTONFIXED", 2, 2, 0, 0, 0, false},
      {"MDICONTROLS1", 7, 4, 0, 0, 100, false},
      {"MDICONTROLS2", 8, 4, 0, 0, 100, false},
  };
  // ButtonMax ignores its own Xcoord=99 and takes (30, 4) from the close button loaded before it.
  // ButtonFixed has no image, so its frame key alone gives its 2 frames.
  for (size_t i = 0; i < 7; ++i) {
    const TDataSkinSysButton& b = *d->SysButtons[i];
    const TExpected& e = expected[i];
    EXPECT_EQ(b.Name, e.Name);
    EXPECT_EQ(b.Action, e.Action) << e.Name;
    EXPECT_EQ(b.FrameCount, e.Frames) << e.Name;
    EXPECT_EQ(b.XCoord, e.X) << e.Name;
    EXPECT_EQ(b.YCoord, e.Y) << e.Name;
    EXPECT_EQ(b.Visibility1, e.Visibility1) << e.Name;
    EXPECT_EQ(!b.Image->Empty(), e.HasImage) << e.Name;
  }
  TOwned<TSkinData> lonely = Skin("[ButtonMax]\r\nAction=4\r\nXcoord=99\r\nYcoord=9\r\n");
  EXPECT_EQ(lonely->SysButtons[0]->XCoord, 0) << "no earlier close button: (0, 0)";
  EXPECT_EQ(lonely->SysButtons[0]->YCoord, 0);
}

// The 120 by 10 strip is cut into three 40-pixel images for actions 7, 8 and 9. Each pixel's
// colour is its x, so the first pixel of button i reads 40*i. XCoord runs 42, 28 and 14 for i = 0,
// 1, 2.
TEST(SkinObjectsTest, MdiButtonsAreCutFromTheirStrip) {
  TOwned<TSkinData> d = Skin("[MDICONTROLS]\r\nImage=mdi.bmp\r\n",
                             {{"mdi.bmp", Bmp24(120, 10, [](int x, int) { return uint32_t(x); })}});
  ASSERT_EQ(d->SysButtons.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const TDataSkinSysButton& b = *d->SysButtons[i];
    EXPECT_EQ(b.Action, 7 + i);
    EXPECT_EQ(b.Image->Width(), 40);
    EXPECT_EQ(b.Image->Height(), 10);
    EXPECT_EQ(PixelOf(*b.Image, 0, 0), uint32_t(40 * i)) << "copied from x = 4a * i";
    EXPECT_EQ(b.XCoord, 14 * (3 - i));
  }
}

// Without frame keys, the counts come from image width over frame size, with a floor of 4: 130/13
// = 10, 64/16 = 4, and 26/13 = 2 is raised to 4. Explicit RadioButtonFrame and CheckButtonFrame
// values replace the derived count.
TEST(SkinObjectsTest, ButtonsDeriveTheirCheckAndRadioFrames) {
  struct TCase {
    int W, H;
    const char* Key;
    int Expected;
  };
  const TCase cases[] = {
      {130, 13, "", 10},            // less than 16 high: 13-pixel frames
      {64, 16, "", 4},              // 16 high: 16-pixel frames
      {26, 13, "", 4},              // at least 4
      {130, 13, "RadioButtonFrame=7\r\nCheckButtonFrame=7\r\n", 7},
  };
  // Across all cases, Buttons keeps 5 frames, and only the colour-2 key that is actually given
  // sets its Has flag.
  for (const TCase& c : cases) {
    TOwned<TSkinData> d = Skin(std::string("[Buttons]\r\nRadioButton=r.bmp\r\nCheckButton=r.bmp\r\nNormalColour2=1 1 1\r\n") + c.Key,
                               {{"r.bmp", Solid(c.W, c.H, 0)}});
    EXPECT_EQ(d->Buttons->RadioFrameCount, c.Expected) << c.W << "x" << c.H;
    EXPECT_EQ(d->Buttons->CheckFrameCount, c.Expected) << c.W << "x" << c.H;
    EXPECT_EQ(d->Buttons->FrameCount, 5);
    EXPECT_TRUE(d->Buttons->HasNormalColour2);
    EXPECT_FALSE(d->Buttons->HasPressedColour2);
  }
  // With no radio image at all, the count still reports the minimum of 4.
  TOwned<TSkinData> none = Skin("[Buttons]\r\n");
  EXPECT_EQ(none->Buttons->RadioFrameCount, 4) << "no radio image";
}

// Some counts are rewritten after loading and others are kept as read. Headerbar's 0 becomes 5,
// but Progress.Chunk keeps 0 and only Frames() treats it as 1. HorzScrollThumb takes its
// FrameCount key, VertScrollThumb without one gets 3, and Title reports 2 with no section of its
// own.
TEST(SkinObjectsTest, FrameCountsAfterLoading) {
  TOwned<TSkinData> d = Skin(
      "[Headerbar]\r\nImage=h.bmp\r\nFrame=0\r\n[Progress.Chunk]\r\nImage=c.bmp\r\nFrame=0\r\n"
      "[Scrollbar]\r\nImage=s.bmp\r\nFrame=2\r\n[HorzScrollThumb]\r\nImage=t.bmp\r\nFrameCount=6\r\n"
      "[VertScrollThumb]\r\nImage=t.bmp\r\n[Progress]\r\nBitmap=p.bmp\r\nStyle=1\r\n[Track]\r\nImage=t.bmp\r\nFrame=3\r\n"
      "[UpDown.Horz]\r\nImage=u.bmp\r\nFrame=2\r\n");
  EXPECT_EQ(d->Headerbar->FrameCount, 5) << "Headerbar: 5 when 0";
  EXPECT_EQ(d->ProgressChunk->FrameCount, 0) << "as read: drawing counts it as one frame";
  EXPECT_EQ(d->ProgressChunk->Frames(), 1);
  EXPECT_EQ(d->Scrollbar->FrameCount, 23);
  EXPECT_EQ(d->HorzScrollThumb->FrameCount, 6);
  EXPECT_EQ(d->VertScrollThumb->FrameCount, 3);
  EXPECT_EQ(d->Progress->FrameCount, 1) << "a progress style other than 0";
  EXPECT_EQ(d->Track->FrameCount, 3);
  EXPECT_EQ(d->UpDownHorz->FrameCount, 8);
  EXPECT_EQ(d->Title->FrameCount, 2);
  // Progress without a Style key reports 2 frames, against 1 above with Style=1; a nonzero
  // Headerbar frame value is kept.
  TOwned<TSkinData> plain = Skin("[Progress]\r\nBitmap=p.bmp\r\n[Headerbar]\r\nImage=h.bmp\r\nFrame=2\r\n");
  EXPECT_EQ(plain->Progress->FrameCount, 2);
  EXPECT_EQ(plain->Headerbar->FrameCount, 2);
}

// An empty definition still gives Track and TrackVert objects with built-in 16 by 4 and 4 by 16
// images, and the probes compare chosen pixels against three fixed colours.
TEST(SkinObjectsTest, TrackFallsBackToTheBuiltInImages) {
  TOwned<TSkinData> d = Skin("");
  ASSERT_TRUE(d->Track && d->TrackVert);
  const uint32_t S = 0xC0C0C0, G = 0x808080, W = 0xFFFFFF;
  struct TProbe {
    const TBitmap* Image;
    int X, Y;
    uint32_t Colour;
  };
  const TProbe probes[] = {
      {d->Track->Image.get(), 0, 0, S},  {d->Track->Image.get(), 2, 0, G},  {d->Track->Image.get(), 13, 0, G},
      {d->Track->Image.get(), 14, 0, W}, {d->Track->Image.get(), 1, 1, S},  {d->Track->Image.get(), 2, 1, W},
      {d->Track->Image.get(), 0, 2, G},  {d->Track->Image.get(), 1, 2, S},  {d->Track->Image.get(), 15, 3, W},
      {d->TrackVert->Image.get(), 2, 0, G}, {d->TrackVert->Image.get(), 3, 0, S},
      {d->TrackVert->Image.get(), 2, 1, S}, {d->TrackVert->Image.get(), 0, 2, G},
      {d->TrackVert->Image.get(), 1, 13, W}, {d->TrackVert->Image.get(), 0, 13, G},
      {d->TrackVert->Image.get(), 0, 14, W},
  };
  EXPECT_EQ(d->Track->Image->Width(), 16);
  EXPECT_EQ(d->Track->Image->Height(), 4);
  EXPECT_EQ(d->TrackVert->Image->Width(), 4);
  EXPECT_EQ(d->TrackVert->Image->Height(), 16);
  // X and Y are pixel coordinates in the probed image, and they are printed so that a mismatch can
  // be located.
  for (const TProbe& p : probes) EXPECT_EQ(PixelOf(*p.Image, p.X, p.Y), p.Colour) << p.X << "," << p.Y;
  EXPECT_EQ(d->Track->LeftWidth, 3);
  EXPECT_EQ(d->Track->BottomHeight, 3);
  EXPECT_EQ(d->Track->FrameCount, 1);
}

// Components may be separated by spaces or commas: "211 211 211" is 0xD3D3D3 and "1,2,3" is
// 0x030201. An empty Hilight value leaves the default with ColourGiven false, and Menubar, not
// given, copies ButtonFace. ActiveTextR=300 wraps to 44. TextShift becomes the title's LeftWidth,
// and FontHeight comes from the Fonts section.
TEST(SkinObjectsTest, ColourTableAndTitle) {
  TOwned<TSkinData> d = Skin(
      "[Colours]\r\nButtonFace=211 211 211\r\nMenu=1,2,3\r\nHilight=\r\n"
      "[Personality]\r\nActiveTextR=300\r\nActiveTextG=2\r\nActiveTextB=3\r\nInActiveTextR=1\r\nInActiveTextG=2\r\n"
      "TextShift=5\r\n[Fonts]\r\nFontHeight=18\r\n");
  EXPECT_EQ(d->Colours[scButtonFace], 0xD3D3D3);
  EXPECT_TRUE(d->ColourGiven[scButtonFace]);
  EXPECT_EQ(d->Colours[scMenu], 0x030201);
  EXPECT_EQ(d->Colours[scHilight], static_cast<TColor>(0xFF00000D)) << "an empty value is no value";
  EXPECT_FALSE(d->ColourGiven[scHilight]);
  EXPECT_EQ(d->Colours[scMenubar], 0xD3D3D3) << "Menubar follows ButtonFace";
  EXPECT_FALSE(d->ColourGiven[scMenubar]);
  EXPECT_EQ(d->Colours[scScrollbar], static_cast<TColor>(0xFF000000));
  EXPECT_EQ(d->Title->ActiveTextColour, 44 + 2 * 256 + 3 * 65536) << "components modulo 256";
  EXPECT_EQ(d->Title->InactiveTextColour, 0x1FFFFFFF) << "one component missing";
  EXPECT_EQ(d->Title->LeftWidth, 5);
  EXPECT_EQ(d->Title->FontHeight, 18);
}

// The definition is the first member, in package order, whose name contains "ini". "a.ini.bmp"
// comes before "skin.ini", so LeftWidth is 1 rather than 2.
TEST(SkinObjectsTest, TheDefinitionIsTheFirstMemberContainingIni) {
  TOwned<TMemoryStream> s(new TMemoryStream);
  s->Assign(StoredValue(Package({{"a.ini.bmp", Bytes("[Buttons]\r\nLeftWidth=1\r\n")},
                                 {"skin.ini", Bytes("[Buttons]\r\nLeftWidth=2\r\n")}})));
  TOwned<TSkinData> d(new TSkinData(nullptr));
  d->ReadSkinStream(*s);
  EXPECT_EQ(d->Buttons->LeftWidth, 1);
  // Without any definition the defaults stand.
  s->Assign(StoredValue(Package({{"a.bmp", Solid(2, 2, 0)}})));
  TOwned<TSkinData> bare(new TSkinData(nullptr));
  bare->ReadSkinStream(*s);
  EXPECT_FALSE(bare->NoSkinLoaded());
  EXPECT_EQ(bare->Colours[scButtonFace], static_cast<TColor>(0xFF00000F));
}

// Each expected line must appear followed by a newline, and order is checked separately. The Left
// border and Toolbar are listed though no sections name them, Toolbar with a 10 by 40 image. The
// skincolour value matches the fill colour of top.bmp.
TEST(SkinObjectsTest, ObjectsListingKeepsItsFormat) {
  TOwned<TSkinData> d = Skin(
      "[Colours]\r\nButtonFace=211 211 211\r\n[Personality]\r\nTop=top.bmp\r\nTopFrame=2\r\n"
      "[ButtonClose]\r\nAction=1\r\nVisibility=2\r\nAlign=1\r\nXcoord=20\r\nYcoord=3\r\nButtonImage=b.bmp\r\n"
      "[Tabs]\r\nImage=b.bmp\r\nBorder=b.bmp\r\nNormalColour=5\r\nTrans=1\r\nStyle=3\r\n",
      {{"top.bmp", Solid(30, 20, 0x102030)}, {"b.bmp", Solid(60, 20, 0)}});
  const std::string dump = DumpSkinObjects(*d);
  const std::vector<std::string> expected = {
      "object Left class=TDataSkinBorder image=0x0 frames=1 left=0 top=0 right=0 bottom=0 trans=1 tile=1 style=0 colours=-1,-1,-1 image2=0x0",
      "object Top class=TDataSkinBorder image=30x20 frames=2 left=0 top=0 right=0 bottom=0 trans=1 tile=1 style=0 colours=-1,-1,-1 image2=0x0",
      "object BUTTONCLOSE class=TDataSkinSysButton image=60x20 frames=3 left=0 top=0 right=0 bottom=0 trans=0 tile=0 style=0 colours=-1,-1,-1 action=1 align=1 x=20 y=3 visibility=2 visibility1=0",
      "object Tabs class=TDataSkinBorder image=60x20 frames=5 left=0 top=0 right=0 bottom=0 trans=1 tile=0 style=3 colours=5,-1,-1 image2=60x20",
      "object Toolbar class=TDataSkinObject image=10x40 frames=1 left=0 top=0 right=0 bottom=0 trans=0 tile=0 style=0 colours=-1,-1,-1",
      "colour 3 0x00D3D3D3 given=1",
      "colour 13 0x00D3D3D3 given=0",
      "colour 18 0xFF000000 given=0",
      "skincolour 0x00102030",
  };
  for (const std::string& line : expected) EXPECT_NE(dump.find(line + "\n"), std::string::npos) << line;
  // Objects are dumped in loading order: the Top border, then title buttons, then Buttons, with
  // Tabs before Track.
  EXPECT_LT(dump.find("object Top "), dump.find("object BUTTONCLOSE ")) << "loading order";
  EXPECT_LT(dump.find("object BUTTONCLOSE "), dump.find("object Buttons "));
  EXPECT_LT(dump.find("object Tabs "), dump.find("object Track "));
  EXPECT_EQ(dump.substr(dump.rfind("skincolour")), "skincolour 0x00102030\n") << "the last line";
}

}  // namespace
