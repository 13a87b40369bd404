/*
 * Reads a skin definition's INI sections into the shared TSkinData, mostly one object per section,
 * in the order Load fixes. Image keys name members of the package; LoadImage extracts these
 * through the reader and decodes them into bitmaps. RuleA to RuleD are generic section readers
 * that return null when the section names no image, so an absent section leaves its TSkinData
 * member empty. Later steps depend on earlier ones: ReadColours uses the colour table, Action 4
 * system buttons copy an earlier button's position, and SetFrameCounts and the derived-object
 * helpers run last over everything already read.
 */
#include "skin/data/SkinDefinitionLoader.h"

#include "framework/core/Exception.h"
#include "framework/core/Stream.h"
#include "skin/data/DerivedSkinObjects.h"
#include "skin/data/SkinData.h"
#include "skin/data/SkinText.h"

namespace {

// Tile switches above 1 fall back to this.
int32_t TileOf(int32_t value, int32_t above) { return value > 1 ? above : value; }

// Pairs a TSkinData colour slot with its key in the [Colours] section and the value used when that
// key is empty.
struct TColourSlot {
  int Slot;
  const char* Key;
  TColor Default;  // a system colour reference; Menubar takes ButtonFace instead
};

// Marker for the system colour references in the table below: each default ORs its listed low byte
// into this high byte.
constexpr TColor kSys = static_cast<TColor>(0xFF000000);
// LoadColourTable walks this table in order. Menubar's 0 default is never used, because Menubar
// takes the ButtonFace value. ButtonFace comes earlier in the table, so it is already stored when
// Menubar is reached.
const TColourSlot kColourSlots[] = {
    {scWindowText, "WindowText", kSys | 0x08},        {scTitleTextActive, "TitleTextActive", kSys | 0x09},
    {scTitleTextNoActive, "TitleTextNoActive", kSys | 0x13}, {scButtonFace, "ButtonFace", kSys | 0x0F},
    {scButtonText, "ButtonText", kSys | 0x12},        {scButtonHilight, "ButtonHilight", kSys | 0x14},
    {scButtonlight, "Buttonlight", kSys | 0x14},      {scButtonShadow, "ButtonShadow", kSys | 0x10},
    {scButtonDkShadow, "ButtonDkShadow", kSys | 0x15}, {scHilightText, "HilightText", kSys | 0x0E},
    {scHilight, "Hilight", kSys | 0x0D},              {scMenubar, "Menubar", 0},
    {scMenuBarText, "MenuBarText", kSys | 0x07},      {scMenuText, "MenuText", kSys | 0x07},
    {scMenu, "Menu", kSys | 0x04},                    {scScrollbar, "Scrollbar", kSys | 0x00},
};

}  // namespace

// The image is cleared first, so every early return leaves it empty. Example:
// "skins\dir:Frame.bmp" is cut after the last ':' to "Frame.bmp" and loaded. "Frame.BMP" loads
// nothing, because the extension compare is case-sensitive.
void TSkinDefinitionLoader::LoadImage(std::string_view value, TBitmap& image) const {
  image.Assign(nullptr);
  const size_t cut = value.find_last_of("\\:");
  const std::string_view name = cut == std::string_view::npos ? value : value.substr(cut + 1);
  const size_t dot = name.find_last_of('.');
  // A name without a dot, or one ending in any other extension, also loads nothing.
  if (name.empty() || dot == std::string_view::npos || name.substr(dot) != ".bmp") return;
  TOwned<TMemoryStream> member(new TMemoryStream);
  reader_.ExtractMember(name, *member);
  // A zero-size stream, whether the member is absent or empty, is treated as no image.
  if (member->Size() == 0) return;
  try {
    image.LoadFromStream(*member);
  } catch (const Exception&) {
    // A member the checked reader refuses draws nothing, like a missing one.
    image.Assign(nullptr);
  }
}

// A missing key gives "" from Text, so LoadImage only clears the bitmap. The owner must already
// hold a bitmap, since it is dereferenced.
void TSkinDefinitionLoader::ReadImageKey(std::string_view section, std::string_view key,
                                         TOwned<TBitmap>& image) const {
  LoadImage(Text(section, key), *image);
}

// Every field is 0 when its key is absent. Tile is stored raw here; each caller clamps it
// afterwards with TileOf to its own ceiling.
void TSkinDefinitionLoader::ReadCommon(std::string_view section, TDataSkinObject& o) const {
  o.Style = Int(section, "Style", 0);
  o.LeftWidth = Int(section, "LeftWidth", 0);
  o.RightWidth = Int(section, "RightWidth", 0);
  o.TopHeight = Int(section, "TopHeight", 0);
  o.BottomHeight = Int(section, "BottomHeight", 0);
  o.Trans = Int(section, "Trans", 0);
  o.Tile = Int(section, "Tile", 0);
}

// The three first colours default to -1 and stay raw integers. The three second colours are parsed
// by TSkinData::ReadColour, with the table's ButtonText as fallback, so LoadColourTable must have
// run before any caller.
void TSkinDefinitionLoader::ReadColours(std::string_view section, TDataSkinObject& o) const {
  const TColor buttonText = data_.Colours[scButtonText];
  o.NormalColour = Int(section, "NormalColour", -1);
  o.MouseOverColour = Int(section, "MouseOverColour", -1);
  o.PressedColour = Int(section, "PressedColour", -1);
  o.NormalColour2 = TSkinData::ReadColour(Text(section, "NormalColour2"), buttonText);
  o.MouseOverColour2 = TSkinData::ReadColour(Text(section, "MouseOverColour2"), buttonText);
  o.PressedColour2 = TSkinData::ReadColour(Text(section, "PressedColour2"), buttonText);
}

// Returns null when the section has no Image key, and Load stores that directly, so the member
// becomes empty. readFrame defaults to true in the header. RuleB and RuleD pass false, so the
// Frame key is not read.
template <class T>
TOwned<T> TSkinDefinitionLoader::RuleA(std::string_view section, bool readFrame) const {
  const std::string image = Text(section, "Image");
  if (image.empty()) return nullptr;
  TOwned<T> o(new T(std::string(section)));
  LoadImage(image, *o->Image);
  ReadCommon(section, *o);
  if (readFrame) o->FrameCount = Int(section, "Frame", 0);
  // Example: Tile=3 gives 0, Tile=1 stays 1, and Tile=-1 stays -1, since only values above 1 fall
  // back.
  o->Tile = TileOf(o->Tile, 0);
  ReadColours(section, *o);
  return o;
}

// Image2 is read from the key secondKey names, and only when RuleA produced an object.
TOwned<TDataSkinBorder> TSkinDefinitionLoader::RuleB(std::string_view section, std::string_view secondKey) const {
  TOwned<TDataSkinBorder> o = RuleA<TDataSkinBorder>(section, false);
  if (o) ReadImageKey(section, secondKey, o->Image2);
  return o;
}

// Like RuleA, but keyed on Bitmap instead of Image. It reads no colours and no frame, and Tile
// above 1 clamps to 1, so Tile=5 becomes 1.
TOwned<TDataSkinBorder> TSkinDefinitionLoader::RuleC(std::string_view section) const {
  const std::string image = Text(section, "Bitmap");
  if (image.empty()) return nullptr;
  TOwned<TDataSkinBorder> o(new TDataSkinBorder(std::string(section)));
  LoadImage(image, *o->Image);
  ReadCommon(section, *o);
  o->Tile = TileOf(o->Tile, 1);
  return o;
}

// Adds three background placement values, each 0 by default, to a RuleA object. A null RuleA
// result is returned unchanged.
TOwned<TDataSkinBoxLabel> TSkinDefinitionLoader::RuleD(std::string_view section) const {
  TOwned<TDataSkinBoxLabel> o = RuleA<TDataSkinBoxLabel>(section, false);
  if (!o) return o;
  o->BackgroundAlignment = Int(section, "BackgroundAlignment", 0);
  o->BackgroundLeftShift = Int(section, "BackgroundLeftShift", 0);
  o->BackgroundRightShift = Int(section, "BackgroundRightShift", 0);
  return o;
}

// Unlike the rules, each of the four borders is always created, even with an empty image. Its keys
// come from [Personality] with the border name as prefix, such as LeftTopHeight or TopFrame.
void TSkinDefinitionLoader::LoadBorders() {
  struct TBorder {
    const char* Name;
    // A reference to the TSkinData member, so the loop can assign it in place.
    TOwned<TDataSkinBorder>& Member;
    bool Vertical;  // Left and Right: the margins are top and bottom heights
  };
  TBorder borders[] = {{"Left", data_.BorderLeft, true},
                       {"Right", data_.BorderRight, true},
                       {"Top", data_.BorderTop, false},
                       {"Bottom", data_.BorderBottom, false}};
  const std::string_view p = "Personality";
  for (TBorder& b : borders) {
    const std::string name = b.Name;
    TOwned<TDataSkinBorder> o(new TDataSkinBorder(name));
    ReadImageKey(p, name, o->Image);
    const int32_t first = Int(p, name + "TopHeight", 0);
    const int32_t second = Int(p, name + "BotHeight", 0);
    // Example: LeftTopHeight=5 and LeftBotHeight=7 become TopHeight 5 and BottomHeight 7 for Left.
    // For Top, TopTopHeight and TopBotHeight fill LeftWidth and RightWidth instead.
    if (b.Vertical) {
      o->TopHeight = first;
      o->BottomHeight = second;
    } else {
      o->LeftWidth = first;
      o->RightWidth = second;
    }
    // Frame, Stretch and Trans default to 1 here, where the rules default to 0. A Stretch above 1
    // clamps to 1.
    o->FrameCount = Int(p, name + "Frame", 1);
    o->Tile = TileOf(Int(p, name + "Stretch", 1), 1);
    o->Trans = Int(p, name + "Trans", 1);
    b.Member = std::move(o);
  }
}

// ColourGiven records only whether the key had text, even when that text does not parse.
// ReadColour gets the slot's default as its fallback.
void TSkinDefinitionLoader::LoadColourTable() {
  for (const TColourSlot& s : kColourSlots) {
    const std::string text = Text("Colours", s.Key);
    const TColor fallback = s.Slot == scMenubar ? data_.Colours[scButtonFace] : s.Default;
    data_.ColourGiven[s.Slot] = !text.empty();
    data_.Colours[s.Slot] = text.empty() ? fallback : TSkinData::ReadColour(text, fallback);
  }
}

// Works in two passes. The first keeps sections whose uppercase name starts with BUTTON, except
// the four general button sections. The second builds a button from each kept section, in the
// order ReadSections returned them. The three MDI buttons are always appended at the end.
void TSkinDefinitionLoader::LoadSysButtons() {
  data_.SysButtons.clear();
  std::vector<std::string> kept;
  for (const std::string& section : ini_.ReadSections()) {
    const std::string upper = skintext::Upper(section);
    // rfind with position 0 is a prefix test: "ButtonClose" passes, and "MyButton" does not.
    if (upper.rfind("BUTTON", 0) != 0) continue;
    if (upper == "BUTTONS" || upper == "BUTTON.RADIO" || upper == "BUTTON.CHECKBOX" || upper == "BUTTON") continue;
    // Visibility defaults to -1 here, so an Action -1 section is kept only when it sets
    // Visibility=0 explicitly.
    if (Int(section, "Action", 0) == -1 && Int(section, "Visibility", -1) != 0) continue;
    kept.push_back(section);
  }
  // b.get() stays valid after the owner moves into SysButtons, since only the owner moves.
  const TDataSkinSysButton* lender = nullptr;  // the latest with Action 1 and Visibility 2
  for (const std::string& section : kept) {
    TOwned<TDataSkinSysButton> b(new TDataSkinSysButton(skintext::Upper(section)));
    b->Action = Int(section, "Action", 0);
    b->Align = Int(section, "Align", 0);
    b->XCoord = Int(section, "Xcoord", 0);
    b->YCoord = Int(section, "Ycoord", 0);
    b->Visibility = Int(section, "Visibility", 0);
    b->Visibility1 = Int(section, "Visibility1", b->Action == -1 ? -1 : 0);
    b->CombineOp = Int(section, "CombineOp", -1);
    b->FrameCount = Int(section, "frame", 0);
    ReadImageKey(section, "ButtonImage", b->Image);
    // Action 4 takes the position of the latest earlier button with Action 1 and Visibility 2, or
    // 0,0 when there is none. lender is updated after this check, so a button never lends to
    // itself.
    if (b->Action == 4) {
      b->XCoord = lender != nullptr ? lender->XCoord : 0;
      b->YCoord = lender != nullptr ? lender->YCoord : 0;
    }
    // Without a frame key the count is 6. With an image, a width/height ratio up to 3.8 gives 3:
    // 57x19 is 3.0, so 3 frames, and 120x19 is 6.3, so 6. A negative Action forces 6. Actions 3
    // and 11 drop their image, but only on this no-frame path.
    if (b->FrameCount == 0) {
      b->FrameCount = 6;
      if (!b->Image->Empty()) {
        const double ratio = double(b->Image->Width()) / b->Image->Height();
        b->FrameCount = ratio <= 3.8 ? 3 : 6;
        if (b->Action < 0) b->FrameCount = 6;
      }
      if (b->Action == 3 || b->Action == 11) b->Image->Assign(nullptr);
    }
    if (b->Action == 1 && b->Visibility == 2) lender = b.get();
    data_.SysButtons.push_back(std::move(b));
  }
  // The three MDI buttons, with images cut from [MDICONTROLS] when it has one.
  TOwned<TBitmap> mdi(new TBitmap);
  // mdi stays an empty bitmap when the section or its image is missing. The buttons are still
  // created, without an image or an X position.
  ReadImageKey("MDICONTROLS", "Image", mdi);
  for (int i = 0; i < 3; ++i) {
    TOwned<TDataSkinSysButton> b(new TDataSkinSysButton("MDICONTROLS" + std::to_string(i + 1)));
    b->Action = 7 + i;
    b->Align = b->Visibility = b->Visibility1 = 100;
    b->FrameCount = 4;
    if (!mdi->Empty()) {
      // The strip is split into 12 equal columns, and each button copies 4 of them. Example: width
      // 192 gives a=16. Button 0 copies x 0 to 63 and button 2 copies x 128 to 191, and XCoord is
      // 60, 40 and 20 for i = 0, 1, 2.
      const int a = mdi->Width() / 12, h = mdi->Height();
      b->Image->SetPixelFormat(TPixelFormat::pf24bit);
      b->Image->SetSize(4 * a, h);
      BitBlt(b->Image->Canvas()->Handle(), 0, 0, 4 * a, h, mdi->Canvas()->Handle(), 4 * a * i, 0, SRCCOPY);
      b->XCoord = (a + 4) * (3 - i);
    }
    data_.SysButtons.push_back(std::move(b));
  }
}

// Buttons is always set, which SetFrameCounts relies on when it dereferences it. The three Has
// flags record whether each key had text before ReadColours puts ButtonText in place of a missing
// second colour.
void TSkinDefinitionLoader::LoadButtons() {
  const std::string_view s = "Buttons";
  TOwned<TDataSkinButton> b(new TDataSkinButton("Buttons"));
  b->LeftWidth = Int(s, "LeftWidth", 0);
  b->RightWidth = Int(s, "RightWidth", 0);
  b->TopHeight = Int(s, "TopHeight", 0);
  b->BottomHeight = Int(s, "BottomHeight", 0);
  b->Trans = Int(s, "Trans", 0);
  b->Tile = TileOf(Int(s, "Tile", 0), 0);
  ReadImageKey(s, "Bitmap", b->Image);
  ReadImageKey(s, "CheckButton", b->CheckImage);
  ReadImageKey(s, "RadioButton", b->RadioImage);
  b->RadioFrameCount = Int(s, "RadioButtonFrame", 0);
  b->CheckFrameCount = Int(s, "CheckButtonFrame", 0);
  b->HasNormalColour2 = !Text(s, "NormalColour2").empty();
  b->HasMouseOverColour2 = !Text(s, "MouseOverColour2").empty();
  b->HasPressedColour2 = !Text(s, "PressedColour2").empty();
  ReadColours(s, *b);
  data_.Buttons = std::move(b);
}

void TSkinDefinitionLoader::LoadTitle() {
  const std::string_view p = "Personality";
  TOwned<TDataSkinTitle> t(new TDataSkinTitle("Personality"));
  ReadImageKey(p, "TextBack", t->Image);
  // The title reuses the margin fields for text placement: LeftWidth holds the shift, TopHeight
  // the vertical shift, and RightWidth the right clip.
  t->LeftWidth = Int(p, "TextShift", 0);
  t->TopHeight = Int(p, "TextShiftVert", 0);
  t->RightWidth = Int(p, "TextRightClip", 0);
  t->TextAlignment = Int(p, "TextAlignment", 0);
  t->TextBackground = Int(p, "Textbackground", 0);
  t->TextBackLeft = Int(p, "TXTBackleft", 0);
  t->TextBackRight = Int(p, "TXTBackRight", 0);
  t->FontHeight = Int("Fonts", "FontHeight", 14);
  // A colour is set only when all three components are present and non-negative; otherwise out
  // keeps its value. Each component is reduced mod 256, so R=300, G=0, B=1 gives 44 + 0 + 65536 =
  // 65580.
  const auto colour = [&](const char* r, const char* g, const char* b, TColor& out) {
    const int32_t R = Int(p, r, -1), G = Int(p, g, -1), B = Int(p, b, -1);
    if (R >= 0 && G >= 0 && B >= 0) out = (R % 256) + (G % 256) * 256 + (B % 256) * 65536;
  };
  colour("ActiveTextR", "ActiveTextG", "ActiveTextB", t->ActiveTextColour);
  colour("InActiveTextR", "InActiveTextG", "InActiveTextB", t->InactiveTextColour);
  data_.Title = std::move(t);
}

void TSkinDefinitionLoader::LoadMenuBar() {
  const std::string_view p = "Personality";
  const std::string image = Text(p, "menuBar");
  // Resetting before the key check means a definition without menuBar leaves MenuBar null, not the
  // previous skin's object.
  data_.MenuBar.reset();
  if (image.empty()) return;
  TOwned<TDataSkinObject> m(new TDataSkinObject("Personality"));
  LoadImage(image, *m->Image);
  m->Tile = TileOf(Int(p, "TileMenu", 1), 1);
  // Both menu margins default to 1 when their keys are absent.
  m->LeftWidth = Int(p, "TileLeftMenu", 1);
  m->RightWidth = Int(p, "TileRightMenu", 1);
  data_.MenuBar = std::move(m);
}

// Fills the member only when the definition left it null, using a bitmap resource of the running
// module. A resource that fails to load gives an empty image, but the object is still stored, with
// 3-pixel margins, Tile 0 and one frame.
void TSkinDefinitionLoader::LoadBuiltIn(TOwned<TDataSkinObject>& member, const char* name,
                                        const char16_t* resource) const {
  if (member) return;
  TOwned<TDataSkinObject> o(new TDataSkinObject(name));
  try {
    o->Image->LoadFromResourceName(GetModuleHandleW(nullptr), resource);
  } catch (const Exception&) {
    o->Image->Assign(nullptr);
  }
  o->LeftWidth = o->TopHeight = o->RightWidth = o->BottomHeight = 3;
  o->Tile = 0;
  o->FrameCount = 1;
  member = std::move(o);
}

// Overwrites the frame counts of the listed objects with fixed values, replacing any Frame key
// RuleA read, and skips null members. It must run after every rule, so that it sees the final
// objects.
void TSkinDefinitionLoader::SetFrameCounts() {
  TSkinData& d = data_;
  struct TFixed {
    TDataSkinObject* Object;
    int Count;
  };
  const TFixed fixed[] = {{d.Title.get(), 2},        {d.MenuBar.get(), 2},           {d.Buttons.get(), 5},
                          {d.GroupBoxEdge.get(), 2}, {d.GroupBox.get(), 1},          {d.Tabs.get(), 5},
                          {d.StatusBarEdges.get(), 3}, {d.TabPane.get(), 1},         {d.ToolBars.get(), 5},
                          {d.ComboButton.get(), 4},  {d.SunkEdge.get(), 4},          {d.ExtraImages.get(), 5},
                          {d.MenuItem.get(), 5},     {d.MenuBackground.get(), 1},    {d.Scrollbar.get(), 23},
                          {d.HorzScroll.get(), 4},   {d.VertScroll.get(), 4},        {d.TrackbarThumbHorz.get(), 5},
                          {d.TrackbarThumbVert.get(), 5}, {d.TrackbarThumbLeft.get(), 5},
                          {d.TrackbarThumbRight.get(), 5}, {d.TrackbarThumbUp.get(), 5},
                          {d.TrackbarThumbDown.get(), 5}, {d.UpDownHorz.get(), 8},   {d.UpDownVert.get(), 8}};
  for (const TFixed& f : fixed)
    if (f.Object != nullptr) f.Object->FrameCount = f.Count;
  // Progress has 1 frame for a non-zero Style and 2 otherwise.
  if (d.Progress) d.Progress->FrameCount = d.Progress->Style != 0 ? 1 : 2;
  // Headerbar keeps the Frame value it read and takes 5 only when that value is 0.
  if (d.Headerbar && d.Headerbar->FrameCount == 0) d.Headerbar->FrameCount = 5;
  // The thumbs take their count from a separate FrameCount key, defaulting to 3, so their Frame
  // key is overridden.
  if (d.HorzScrollThumb) d.HorzScrollThumb->FrameCount = Int("HorzScrollThumb", "FrameCount", 3);
  if (d.VertScrollThumb) d.VertScrollThumb->FrameCount = Int("VertScrollThumb", "FrameCount", 3);
  // Check and radio frames from the strips: 13-pixel frames in a strip less than 16
  // high, else 16, and at least 4.
  TDataSkinButton& b = *d.Buttons;
  // An explicit count is kept. Example: a 52x13 strip gives 52/13 = 4, and an 80x20 strip gives
  // 80/16 = 5. A 32x20 strip gives 2, which is raised to 4.
  const auto derive = [](int32_t& count, const TBitmap& image) {
    if (count != 0) return;
    count = image.Width() / (image.Height() < 16 ? 13 : 16);
    if (count < 4) count = 4;
  };
  derive(b.RadioFrameCount, *b.RadioImage);
  derive(b.CheckFrameCount, *b.CheckImage);
}

// The order matters. The colour table comes before every ReadColours call. Track and TRACKVERT are
// read before LoadBuiltIn, so built-ins only fill what the definition lacks. SetFrameCounts runs
// before the combo, toolbar and colour helpers that follow it.
void TSkinDefinitionLoader::Load() {
  TSkinData& d = data_;
  LoadBorders();
  LoadColourTable();
  LoadSysButtons();
  LoadButtons();
  LoadTitle();
  d.Progress = RuleC("Progress");
  d.ProgressChunk = RuleA<TDataSkinObject>("Progress.Chunk");
  LoadMenuBar();
  d.GroupBoxEdge = RuleA<TDataSkinObject>("GroupBoxEdge");
  d.GroupBox = RuleD("GroupBox");
  d.Tabs = RuleB("Tabs", "Border");
  d.StatusBarEdges = RuleA<TDataSkinObject>("StatusBarEdges");
  d.TabPane = RuleA<TDataSkinObject>("Tab.Pane");
  // Each tab pane margin is capped at 4: a margin of 7 becomes 4, and a margin of 2 stays 2.
  if (d.TabPane) {
    for (int32_t* m : {&d.TabPane->LeftWidth, &d.TabPane->TopHeight, &d.TabPane->RightWidth, &d.TabPane->BottomHeight})
      if (*m > 4) *m = 4;
  }
  d.ToolBars = RuleA<TDataSkinObject>("ToolBars");
  d.ComboButton = RuleB("ComboButton", "****");
  d.SunkEdge = RuleA<TDataSkinObject>("SunkEdge");
  MirrorComboButton(d);
  d.ExtraImages = RuleA<TDataSkinObject>("ExtraImages");
  d.Headerbar = RuleA<TDataSkinObject>("Headerbar");
  d.MenuItem = RuleA<TDataSkinObject>("MenuItem");
  d.MenuBackground = RuleA<TDataSkinObject>("MenuBackground");
  d.Scrollbar = RuleA<TDataSkinObject>("Scrollbar");
  d.HorzScroll = RuleA<TDataSkinObject>("HorzScroll");
  d.VertScroll = RuleA<TDataSkinObject>("VertScroll");
  d.HorzScrollThumb = RuleA<TDataSkinObject>("HorzScrollThumb");
  d.VertScrollThumb = RuleA<TDataSkinObject>("VertScrollThumb");
  d.TrackbarThumbHorz = RuleA<TDataSkinObject>("Trackbar.ThumbHorz");
  d.TrackbarThumbVert = RuleA<TDataSkinObject>("Trackbar.ThumbVert");
  d.TrackbarThumbLeft = RuleA<TDataSkinObject>("Trackbar.ThumbLeft");
  d.TrackbarThumbRight = RuleA<TDataSkinObject>("Trackbar.ThumbRight");
  d.TrackbarThumbUp = RuleA<TDataSkinObject>("Trackbar.ThumbUp");
  d.TrackbarThumbDown = RuleA<TDataSkinObject>("Trackbar.ThumbDown");
  d.UpDownHorz = RuleB("UpDown.Horz", "GlyphImage");
  d.UpDownVert = RuleB("UpDown.Vert", "GlyphImage");
  d.Track = RuleA<TDataSkinObject>("Track");
  d.TrackVert = RuleA<TDataSkinObject>("TRACKVERT");
  LoadBuiltIn(d.Track, "Track", u"TRACK");
  LoadBuiltIn(d.TrackVert, "TRACKVERT", u"TRACKVERT");
  SetFrameCounts();
  MakeComboComposite(d);
  MakeComboxArrow(d);
  MakeToolbar(d);
  d.SkinColour = SampleSkinColour(d);
  MakeFaceBrush(d);
}
