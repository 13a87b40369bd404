// The main window built in this process: every control of its description at its place,
// the tab order, the rules of its pages, the stroke-code buttons and the menu.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "app/DMa.h"
#include "app/Form1.h"
#include "app/Splash.h"
#include "framework/controls/Bevel.h"
#include "framework/controls/HintWindow.h"
#include "framework/controls/Splitter.h"
#include "framework/core/Property.h"
#include "framework/core/Stream.h"
#include "framework/forms/Application.h"
#include "framework/graphics/Colors.h"
#include "skin/data/SkinData.h"
#include "skin/data/SkinManage.h"
#include "tests/app/DictionaryFixture.h"
#include "tests/harness/Gtest.h"
#include "tests/harness/Gui/Gui.h"

namespace {

// Each test writes a fresh program folder and makes the program there. TearDown ends the
// application as well, so the next test builds a new one.
class Form1Test : public testing::Test {
 protected:
  void TearDown() override { EndProgram(); }
  // The folder must be written before CreateProgramIn, which makes it current and creates the data
  // module over dll\kestlib.dll.
  void SetUp() override {
    WriteProgramFolder(dir_);
    CreateProgramIn(dir_.Path());
    // As the window comes from its creation, before the message loop starts the online panes.
    flagsAtStart_ = Form1->HomeFlag() && Form1->AdvertisementFlag();
    coversAtStart_ = Form1->EWB1->Visible() && Form1->EWB2->Visible();
    Form1->Show();
    PumpFor(30);
  }
  // Captions of the visible sheets in the order pc1 reports them, used to compare the whole tab
  // strip at once.
  std::vector<std::u16string> Tabs() {
    std::vector<std::u16string> out;
    for (TTabSheet* s : Form1->pc1->VisibleTabs()) out.push_back(s->Caption());
    return out;
  }
  // Looks a component up by name. A missing name records a failure that names it but still returns
  // null, so callers assert before using the result.
  static TControl* Control(const char16_t* name) {
    auto* c = As<TControl>(Form1->FindComponent(name));
    EXPECT_NE(c, nullptr) << Utf16ToUtf8(name);
    return c;
  }
  TTempDir dir_;
  bool flagsAtStart_ = false, coversAtStart_ = false;
};

TEST_F(Form1Test, WindowAndMenuBand) {
  EXPECT_EQ(Form1->ClassName(), u"TForm1");
  EXPECT_EQ(Form1->Caption(), u"青禾中文词典");
  EXPECT_EQ(Form1->ClientWidth(), 937);
  EXPECT_EQ(Form1->ClientHeight(), 601);
  EXPECT_EQ(Form1->BorderStyle(), TFormBorderStyle::bsSingle);
  EXPECT_EQ(Form1->BorderIcons(), uint32_t(biSystemMenuBit | biMinimizeBit));
  EXPECT_EQ(Form1->Font()->Name(), u"MS Sans Serif");
  EXPECT_EQ(Form1->Font()->Size(), 8);
  EXPECT_EQ(Form1->Menu(), nullptr);  // the menu shows through ToolBar1 alone
  // The program's own icon, with 32-bit colour, for the task bar and the skinned caption.
  auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(Form1->Handle(), GCLP_HICON));
  ASSERT_NE(icon, nullptr);
  // The class icon must be the same handle that loading MAINICON from the executable's module
  // gives.
  EXPECT_EQ(icon, LoadIconW(GetModuleHandleW(nullptr), u"MAINICON"));
  ICONINFO info{};
  // GetIconInfo makes bitmaps that the caller must delete, hence the DeleteObject calls below.
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP colour{};
  GetObjectW(info.hbmColor, sizeof colour, &colour);
  EXPECT_EQ(colour.bmBitsPixel, 32);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  TToolBar* bar = Form1->ToolBar1;
  EXPECT_EQ(bar->Menu(), Form1->MainMenu2);
  // An ASSERT, since the loop below indexes Buttons(0) to Buttons(4).
  ASSERT_EQ(bar->ButtonCount(), 5);
  const char16_t* captions[] = {u"基本功能(&B)", u"扩展功能(&E)", u"工具(&T)", u"在线链接(&L)", u"帮助(&H)"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(bar->Buttons(i)->Caption(), captions[i]);
    EXPECT_EQ(bar->Buttons(i)->Width(), 74);
    EXPECT_EQ(bar->Buttons(i)->Height(), 21);
  }
  EXPECT_EQ(Form1->Image1->Cursor(), crHandPoint);
  EXPECT_EQ(Form1->Image1->Picture()->Width(), 39);
  EXPECT_EQ(Form1->Image1->Picture()->Height(), 22);
  CaptureWindow(Form1->Handle()).Save(u"Form1.png");
}

// Bands and bars, top to bottom, in client coordinates of their parents.
struct TPlace {
  const char16_t* name;
  const char16_t* parent;
  // A negative value means that side is not checked. The rows use -1 where a control's place comes
  // from its parent's layout.
  int left, top, width, height;
};

TEST_F(Form1Test, BandsAndPanesStandWhereTheLayoutPutsThem) {
  const TPlace places[] = {
      {u"CoolBar2", u"Form1", 0, 0, 937, 26},
      {u"CoolBar1", u"Form1", 0, 26, 937, 93},
      {u"Panel1", u"Form1", 0, 575, 937, 26},
      {u"pc1", u"Form1", 0, 119, 937, 456},
      {u"BitBtn1", u"Form1", 798, 121, 89, 25},
      {u"Panel27", u"ToolBar2", -1, -1, 475, 86},
      {u"ewb22", u"Panel27", 0, 0, 475, 86},
      {u"EWB2", u"Panel27", 0, 0, 475, 86},
      {u"timeP", u"Panel1", -1, -1, 344, -1},
  };
  // Control already names a missing component, so the ASSERT here only stops the loop before
  // Parent() is used.
  for (const auto& p : places) {
    TControl* c = Control(p.name);
    ASSERT_NE(c, nullptr);
    SCOPED_TRACE(Utf16ToUtf8(p.name));
    EXPECT_EQ(c->Parent()->Name(), p.parent);
    // The test is >= 0, so rows whose value is 0 are still checked.
    if (p.left >= 0) EXPECT_EQ(c->Left(), p.left);
    if (p.top >= 0) EXPECT_EQ(c->Top(), p.top);
    if (p.width >= 0) EXPECT_EQ(c->Width(), p.width);
    if (p.height >= 0) EXPECT_EQ(c->Height(), p.height);
  }
  // The cover lies over its online pane.
  HWND panel = Form1->Panel27->Handle();
  // GW_CHILD answers the topmost child. EWB2 and ewb22 have the same bounds, so EWB2 being first
  // means the cover hides the online pane.
  EXPECT_EQ(GetWindow(panel, GW_CHILD), Form1->EWB2->Handle());
  // The toolbar band: five 88 x 86 buttons with 80 x 80 pictures and a 6-pixel spacer.
  TToolBar* bar = Form1->ToolBar2;
  EXPECT_EQ(bar->Images(), Form1->ImageList3);
  EXPECT_EQ(bar->HotImages(), Form1->ImageList1);
  for (TImageList* list : {Form1->ImageList1, Form1->ImageList3}) {
    EXPECT_EQ(list->Count(), 5);
    EXPECT_EQ(list->Width(), 80);
    EXPECT_EQ(list->Height(), 80);
  }
  // The five band buttons in order must use image indices 0 to 4 of both image lists.
  const TToolButton* buttons[] = {Form1->ToolButton1, Form1->ToolButton2, Form1->ToolButton4, Form1->ToolButton7,
                                  Form1->ToolButton9};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(buttons[i]->ImageIndex(), i);
    EXPECT_EQ(bar->ItemRect(buttons[i]).Width(), 88);
    EXPECT_EQ(bar->ItemRect(buttons[i]).Height(), 86);
  }
  EXPECT_EQ(bar->ItemRect(Form1->Label1).Width(), 6);
  // The spacer begins where ToolButton4's rectangle ends, so it sits right after the third button.
  EXPECT_EQ(bar->ItemRect(Form1->Label1).Left, bar->ItemRect(Form1->ToolButton4).Right);
  EXPECT_FALSE(Form1->CoolBar1->Bitmap()->Empty());
  // The band's bitmap is as tall as CoolBar1 itself, 93 pixels.
  EXPECT_EQ(Form1->CoolBar1->Bitmap()->Height(), 93);
}

// A search edit and its label, as the window's table has them.
struct TSearchRow {
  const char16_t* box;
  const char16_t* label;
  int labelLeft, labelTop;
  const char16_t* edit;
  int left, top, width;
  const char16_t* hint;
};

TEST_F(Form1Test, SearchEditsAndLabelsAsTheTableHasThem) {
  const TSearchRow rows[] = {
      {u"GroupBox1", u"文字或拼音", 9, 23, u"seachEdit", 109, 19, 97, u""},
      {u"GroupBox1", u"部首", 10, 54, u"se2", 37, 47, 48, u""},
      {u"GroupBox1", u"笔画数", 125, 52, u"se3", 165, 47, 41, u""},
      {u"GroupBox1", u"笔画码[推荐]", 10, 81, u"se4", 109, 100, 97, u"输入汉字的笔画码，可使用上面的按钮辅助输入"},
      {u"GroupBox2", u"词语或首字母", 19, 22, u"Edit4", 104, 18, 97, u"输入完整的成语或拼音首字母 如：\"中国\" 或 \"zg\""},
      {u"GroupBox2", u"解释反查词语", 19, 52, u"Edit2", 104, 48, 97,
       u"输入词语的解释中的一部分反查对应的词语。如输入\"热情\"可找到描述热情的相关词语"},
      {u"GroupBox2", u"词语部分匹配", 18, 81, u"Edit3", 103, 77, 97, u"输入词语中的一问部分，不要求输入全部文字"},
      {u"GroupBox3", u"成语或首字母", 13, 23, u"Edit5", 103, 18, 97,
       u"输入完整的成语或拼音首字母 如：\"花好月圆\" 或 \"hhyy\""},
      {u"GroupBox3", u"解释反查成语", 13, 53, u"Edit6", 103, 48, 97,
       u"输入成语的解释中的一部分反查对应的成语。如输入\"热情\"可找到描述热情的相关成语"},
      {u"GroupBox3", u"成语部分匹配", 12, 82, u"Edit7", 102, 77, 97, u"输入成语的一部分，不要求输入全部文字"},
      {u"GroupBox4", u"英文->中文", 16, 23, u"Edit8", 103, 18, 97,
       u"输入完整的英文单词进行查询，也可以在前或后加%进行部分匹配如 good%"},
      {u"GroupBox4", u"英文模糊查询", 15, 53, u"Edit9", 102, 48, 97, u"输入英文中的一部分进行智能匹配"},
      {u"GroupBox4", u"中文->英文", 16, 82, u"Edit10", 102, 77, 97, u"输入中文查找与其相匹配的英文单词"},
      {u"GroupBox5", u"前段->后段", 16, 23, u"Edit11", 101, 18, 97, u""},
      {u"GroupBox5", u"后段->前段", 16, 59, u"Edit12", 101, 54, 97, u""},
  };
  // Every group box shares the same caption and width of 217, whatever row names it.
  for (const auto& r : rows) {
    SCOPED_TRACE(Utf16ToUtf8(r.edit));
    auto* box = As<TGroupBox>(Control(r.box));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Caption(), u"查询条件:可组合使用");
    EXPECT_EQ(box->Width(), 217);
    auto* edit = As<TEdit>(Control(r.edit));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Parent(), box);
    EXPECT_EQ(edit->Left(), r.left);
    EXPECT_EQ(edit->Top(), r.top);
    EXPECT_EQ(edit->Width(), r.width);
    EXPECT_EQ(edit->Font()->Name(), u"楷体_GB2312");
    EXPECT_EQ(edit->Font()->Height(), -16);
    EXPECT_EQ(edit->Font()->Color(), clBlue);
    EXPECT_EQ(edit->Hint(), r.hint);
    EXPECT_TRUE(edit->ShowHint());
    // Its label: the one of the box at the label's place.
    TLabel* label = nullptr;
    // The label is found by caption, not by name. If two labels of a box had the same caption, the
    // last one would be taken.
    for (int i = 0; i < box->ControlCount(); ++i)
      if (auto* l = As<TLabel>(box->Controls(i)); l != nullptr && l->Caption() == r.label) label = l;
    ASSERT_NE(label, nullptr) << Utf16ToUtf8(r.label);
    EXPECT_EQ(label->Left(), r.labelLeft);
    EXPECT_EQ(label->Top(), r.labelTop);
    EXPECT_EQ(label->Font()->Name(), u"宋体");
    EXPECT_EQ(label->Font()->Height(), -12);
    EXPECT_EQ(label->Font()->Color(), clBlack);
  }
  // Limits: one Chinese character or two digits.
  EXPECT_EQ(Form1->se2->MaxLength(), 2);
  EXPECT_EQ(Form1->se3->MaxLength(), 2);
  // A MaxLength of 0 leaves seachEdit without a limit.
  EXPECT_EQ(Form1->seachEdit->MaxLength(), 0);
}

TEST_F(Form1Test, CharacterPageStrokeBarAndPartialMatchBox) {
  // The stroke bar lies inside GroupBox1, between se3 and se4, at a fixed place.
  TToolBar* bar = Form1->ToolBar3;
  EXPECT_EQ(bar->Parent(), Form1->GroupBox1);
  EXPECT_EQ(bar->Left(), 111);
  EXPECT_EQ(bar->Top(), 76);
  EXPECT_TRUE(bar->Flat());
  const char16_t* strokes[] = {u"一", u"丨", u"丿", u"丶", u"乙"};
  ASSERT_EQ(bar->ButtonCount(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(bar->Buttons(i)->Caption(), strokes[i]);
    EXPECT_EQ(bar->ItemRect(bar->Buttons(i)).Width(), 19);
    EXPECT_EQ(bar->ItemRect(bar->Buttons(i)).Height(), 21);
  }
  TCheckBox* box = Form1->CheckBox1;
  EXPECT_EQ(box->Caption(), u"部分匹配");
  EXPECT_EQ(box->Left(), 29);
  EXPECT_EQ(box->Top(), 103);
  // The caption stands left of the box.
  EXPECT_EQ(box->Alignment(), TAlignment::taLeftJustify);
  EXPECT_FALSE(box->Checked());
}

// One dictionary page: its left column, buttons, strip and panes.
struct TPageRow {
  const char16_t* sheet;
  const char16_t* column;
  const char16_t* reset;
  const char16_t* search;
  const char16_t* box;
  const char16_t* strip;  // none on the character page
  const char16_t* pane;
  const char16_t* hiddenEdit;
  const char16_t* hiddenButton;
};

// Every page is checked against the same frame. The only difference allowed is the character page
// having no strip.
TEST_F(Form1Test, EveryDictionaryPageHasTheSameFrame) {
  const TPageRow pages[] = {
      {u"TabSheet2", u"Panel2", u"Button2", u"Button1", u"GroupBox1", nullptr, u"ewb_hz", u"DBEdit4", u"Button14"},
      {u"TabSheet3", u"Panel3", u"Button4", u"Button3", u"GroupBox2", u"Panel7", u"ewb_cd", u"DBEdit3", u"Button13"},
      {u"TabSheet4", u"Panel4", u"Button6", u"Button5", u"GroupBox3", u"Panel8", u"EWB_cy", u"DBEdit2", u"Button12"},
      {u"TabSheet5", u"Panel5", u"Button8", u"Button7", u"GroupBox4", u"Panel9", u"EWB_en", u"DBEdit1", u"Button11"},
      {u"TabSheet6", u"Panel6", u"Button10", u"Button9", u"GroupBox5", u"Panel10", u"ewb_xhy", u"DBEdit5", u"Button15"},
  };
  for (const auto& p : pages) {
    SCOPED_TRACE(Utf16ToUtf8(p.sheet));
    auto* sheet = As<TTabSheet>(Control(p.sheet));
    auto* column = As<TPanel>(Control(p.column));
    ASSERT_TRUE(sheet != nullptr && column != nullptr);
    EXPECT_EQ(column->Parent(), sheet);
    EXPECT_EQ(column->Align(), TAlign::alLeft);
    EXPECT_EQ(column->Width(), 233);
    EXPECT_EQ(column->Color(), clWhite);
    // The splitter, 2 pixels, then the pane filling the rest.
    TSplitter* splitter = nullptr;
    // Scans all of the sheet's controls and keeps the last splitter found.
    for (int i = 0; i < sheet->ControlCount(); ++i)
      if (auto* s = As<TSplitter>(sheet->Controls(i))) splitter = s;
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->Left(), 233);
    EXPECT_EQ(splitter->Width(), 2);
    TControl* pane = Control(p.pane);
    EXPECT_EQ(pane->Parent(), sheet);
    EXPECT_EQ(pane->Left(), 235);
    // The pane starts at 235, the column's 233 plus the splitter's 2, and reaches the sheet's
    // right edge.
    EXPECT_EQ(pane->Left() + pane->Width(), sheet->ClientWidth());
    EXPECT_EQ(pane->Height(), sheet->ClientHeight());
    struct {
      const char16_t* name;
      const char16_t* caption;
      int left;
    } buttons[] = {{p.reset, u"复 位", 16}, {p.search, u"查 询", 136}};
    for (const auto& b : buttons) {
      auto* button = As<TButton>(Control(b.name));
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->Parent(), column);
      EXPECT_EQ(button->Caption(), b.caption);
      EXPECT_EQ(button->Left(), b.left);
      EXPECT_EQ(button->Width(), 75);
      EXPECT_EQ(button->Height(), 26);
      // Both buttons must lie wholly below the page's group box.
      EXPECT_GT(button->Top(), Control(p.box)->Top() + Control(p.box)->Height());
    }
    if (p.strip != nullptr) {
      auto* strip = As<TPanel>(Control(p.strip));
      ASSERT_NE(strip, nullptr);
      EXPECT_EQ(strip->Align(), TAlign::alBottom);
      EXPECT_EQ(strip->Height(), 16);
      EXPECT_EQ(strip->Caption(), u"");
      EXPECT_EQ(strip->Font()->Color(), clRed);
      EXPECT_EQ(strip->Font()->Name(), u"宋体");
      EXPECT_EQ(strip->Font()->Height(), -12);
    }
    for (const char16_t* hidden : {p.hiddenEdit, p.hiddenButton}) EXPECT_FALSE(Control(hidden)->Visible());
    // Every hidden button carries the caption Button11, whatever its own name is.
    EXPECT_EQ(Control(p.hiddenButton)->Caption(), u"Button11");
  }
}

TEST_F(Form1Test, TabOrderOfTheLeftColumnAndOfTheGroupBoxes) {
  struct {
    TWinControl* column;
    std::vector<const char16_t*> order;
  } columns[] = {
      {Form1->Button2->Parent(), {u"Button2", u"Button1", u"DBCtrlGrid1", u"GroupBox1"}},
      {Form1->Button4->Parent(), {u"Button4", u"Button3", u"DBGrid2", u"GroupBox2"}},
      {Form1->Button6->Parent(), {u"Button6", u"Button5", u"DBGrid1", u"GroupBox3"}},
      {Form1->Button8->Parent(), {u"Button8", u"Button7", u"DBGrid3", u"GroupBox4"}},
      {Form1->Button10->Parent(), {u"Button10", u"Button9", u"DBGrid4", u"GroupBox5"}},
      {Form1->GroupBox1, {u"seachEdit", u"se2", u"se3", u"ToolBar3", u"se4", u"CheckBox1"}},
      {Form1->GroupBox2, {u"Edit4", u"Edit2", u"Edit3"}},
      {Form1->GroupBox3, {u"Edit5", u"Edit6", u"Edit7"}},
      {Form1->GroupBox4, {u"Edit8", u"Edit9", u"Edit10"}},
      {Form1->GroupBox5, {u"Edit11", u"Edit12"}},
  };
  // An entry's place in the list is its expected TabOrder. The parent check keeps the order to
  // controls of the same container.
  for (const auto& c : columns) {
    SCOPED_TRACE(Utf16ToUtf8(c.column->Name()));
    for (size_t i = 0; i < c.order.size(); ++i) {
      auto* control = As<TWinControl>(Control(c.order[i]));
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(control->Parent(), c.column) << Utf16ToUtf8(c.order[i]);
      EXPECT_EQ(control->TabOrder(), static_cast<int>(i)) << Utf16ToUtf8(c.order[i]);
    }
  }
}

TEST_F(Form1Test, AtStartOnlyTheHomeTabIsShownOverTheCovers) {
  // The caption has its spaces on purpose: the comparison is exact.
  EXPECT_EQ(Tabs(), (std::vector<std::u16string>{u"  首  页  "}));
  EXPECT_EQ(Form1->pc1->ActivePage(), Form1->TabSheet1);
  // TCM_GETITEMCOUNT asks the native tab control itself, so the hidden sheets must have no native
  // tab at all, not merely be skipped by VisibleTabs.
  EXPECT_EQ(SendMessageW(Form1->pc1->Handle(), TCM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_TRUE(flagsAtStart_);
  EXPECT_TRUE(coversAtStart_);
  // The covers show the local pages, the folder of the program put in.
  for (TEmbeddedWB* cover : {Form1->EWB1, Form1->EWB2}) {
    // Each cover's HTML holds the executable's folder, which shows that {$path} was filled in.
    EXPECT_NE(cover->HTMLCode()->Text().find(ExecutableFolder()), std::u16string::npos);
  }
  // Get(0) is the first line, up to the template's CR LF, so the cover is seen to come from the fi
  // and ad templates written by the fixture.
  EXPECT_EQ(Form1->EWB1->HTMLCode()->Get(0), u"<html><body><p>fi 模板</p>");
  EXPECT_EQ(Form1->EWB2->HTMLCode()->Get(0), u"<html><body><p>ad 模板</p>");
}

TEST_F(Form1Test, OpeningPagesKeepsPageOrderAndClosingPassesCurrentOn) {
  Form1->ToolButton7Click(nullptr);  // English
  Form1->ToolButton1Click(nullptr);  // characters
  // The tabs follow the sheets' own order, not the order they were opened in: English was opened
  // first but stands last.
  EXPECT_EQ(Tabs(), (std::vector<std::u16string>{u"  首  页  ", u"中文字典", u"英语词典"}));
  EXPECT_EQ(Form1->pc1->ActivePage(), Form1->TabSheet2);
  // Closing the last visible tab makes the one before it current.
  Form1->pc1->SetActivePage(Form1->TabSheet5);
  // TabSheet5 is the last visible tab, so closing it moves to TabSheet2, the one before it.
  Form1->BitBtn1->Click();
  EXPECT_EQ(Form1->pc1->ActivePage(), Form1->TabSheet2);
  EXPECT_EQ(Tabs(), (std::vector<std::u16string>{u"  首  页  ", u"中文字典"}));
  // Closing a middle tab makes the one now at its place current.
  Form1->ToolButton2Click(nullptr);
  Form1->ToolButton4Click(nullptr);
  Form1->pc1->SetActivePage(Form1->TabSheet3);
  Form1->N1Click(nullptr);
  EXPECT_EQ(Form1->pc1->ActivePage(), Form1->TabSheet4);
  // The home page is never closed.
  Form1->pc1->SetActivePage(Form1->TabSheet1);
  // N1 on the home sheet must leave both the tabs and the current page as they were.
  Form1->N1Click(nullptr);
  EXPECT_EQ(Tabs(), (std::vector<std::u16string>{u"  首  页  ", u"中文字典", u"成语词典"}));
  EXPECT_EQ(Form1->pc1->ActivePage(), Form1->TabSheet1);
  EXPECT_EQ(Form1->pc1->PopupMenu(), Form1->PopupMenu1);
  EXPECT_EQ(Form1->PopupMenu1->Items()->Items(0), Form1->N1);
  EXPECT_EQ(Form1->N1->Caption(), u"关闭当前页");
}

TEST_F(Form1Test, AClosedPageKeepsItsEditsWhenOpenedAgain) {
  Form1->ToolButton2Click(nullptr);
  Form1->Edit4->SetText(u"zg");
  Form1->seach2Click(nullptr);
  std::u16string status = Form1->timeP->Caption();
  Form1->N1Click(nullptr);
  EXPECT_FALSE(Form1->TabSheet3->TabVisible());
  Form1->ToolButton2Click(nullptr);
  EXPECT_EQ(Form1->pc1->ActivePage(), Form1->TabSheet3);
  EXPECT_EQ(Form1->Edit4->Text(), u"zg");
  // "zg" matches one word only, 中国, whose szm is zg, and the result survives the close.
  EXPECT_EQ(DMa->cd_seachq->RecordCount(), 1);
  // The status caption from the search must also survive the close and reopening.
  EXPECT_EQ(Form1->timeP->Caption(), status);
}

// One stroke-button case: se4's text and selection before the click, then the text and caret
// expected after. button is a member pointer into TForm1, so one table serves any form object.
struct TStrokeCase {
  const char* name;
  std::u16string text;
  int selStart, selLength;
  TToolButton* TForm1::*button;
  std::u16string expected;
  int caret;
};

TEST_F(Form1Test, StrokeButtonsPutTheirDigitAtTheCaret) {
  // The digits follow the strokes: 一 1, 丨 2, 丿 3, 丶 4, 乙 5. Example: "123" with the caret at 1 and
  // 丶 gives "1423" with the caret at 2. In the 丿 case the selected "23" is not replaced: "1" + "3"
  // + "234" gives "13234".
  const TStrokeCase cases[] = {
      {"丶 after the 1 of 123", u"123", 1, 0, &TForm1::ToolButton8, u"1423", 2},
      {"一 into an empty edit", u"", 0, 0, &TForm1::ToolButton3, u"1", 1},
      {"丨 at the end", u"45", 2, 0, &TForm1::ToolButton5, u"452", 3},
      {"丿 before a selection, which stays", u"1234", 1, 2, &TForm1::ToolButton6, u"13234", 2},
      {"乙 at the start", u"11", 0, 0, &TForm1::ToolButton10, u"511", 1},
  };
  Form1->ToolButton1Click(nullptr);
  // The focus goes to seachEdit, not se4, so that each case can also check that the buttons do not
  // take it.
  Form1->seachEdit->SetFocus();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Form1->se4->SetText(c.text);
    Form1->se4->SetSelStart(c.selStart);
    Form1->se4->SetSelLength(c.selLength);
    (Form1->*c.button)->Click();
    EXPECT_EQ(Form1->se4->Text(), c.expected);
    EXPECT_EQ(Form1->se4->SelStart(), c.caret);
    EXPECT_EQ(Form1->se4->SelLength(), 0);
    // The focus stays where it was.
    EXPECT_EQ(GetFocus(), Form1->seachEdit->Handle());
  }
}

// se4 never had the focus, so its caret is at the start and the digit goes before "23".
TEST_F(Form1Test, StrokeButtonsBeforeTheEditEverHadTheFocusInsertAtTheStart) {
  Form1->ToolButton1Click(nullptr);
  Form1->se4->SetText(u"23");
  Form1->ToolButton3->Click();
  EXPECT_EQ(Form1->se4->Text(), u"123");
}

TEST_F(Form1Test, MenuItemsOpenThePagesAndExitEndsTheProgram) {
  struct Case {
    TMenuItem* item;
    TTabSheet* page;
  };
  const Case cases[] = {{Form1->N2, Form1->TabSheet2}, {Form1->O1, Form1->TabSheet3},
                        {Form1->N3, Form1->TabSheet4}, {Form1->F1, Form1->TabSheet5},
                        {Form1->X2, Form1->TabSheet6}};
  for (const auto& c : cases) {
    c.item->Click();
    EXPECT_EQ(Form1->pc1->ActivePage(), c.page);
    EXPECT_TRUE(c.page->TabVisible());
  }
  // The home tab plus the five pages opened by the menu items.
  EXPECT_EQ(Tabs().size(), 6u);
  // The toolbar buttons run the same handlers.
  Form1->pc1->SetActivePage(Form1->TabSheet1);
  Form1->ToolButton9->Click();
  EXPECT_EQ(Form1->pc1->ActivePage(), Form1->TabSheet6);
  // "选项(&O)" and "软件作者(&T)" do nothing.
  EXPECT_FALSE(Form1->O2->OnClick);
  EXPECT_FALSE(Form1->T2->OnClick);
  Form1->O2->Click();
  Form1->T2->Click();
  EXPECT_EQ(Form1->pc1->ActivePage(), Form1->TabSheet6);
  Form1->X1->Click();
  // X1 only asks the application to end; TearDown still frees everything through EndProgram.
  EXPECT_TRUE(Application->Terminated());
}

TEST_F(Form1Test, AboutBoxIsShownModallyAndStaysUntilItsPictureIsClicked) {
  Application->CreateForm(fm2);
  PumpFor(1200);  // its timer has closed the hidden box and stopped
  EXPECT_FALSE(fm2->Timer1->Enabled());
  bool shownWithLabel = false;
  // TOwned frees the timer when the test ends.
  TOwned<TTimer> closer(new TTimer(nullptr));
  closer->SetInterval(1500);
  closer->OnTimer = [&](TObject*) {
    closer->SetEnabled(false);
    shownWithLabel = IsWindowVisible(fm2->Handle()) && fm2->Label1->Caption() == u"版本号: 0.9 Beta";
    // Still up well after a second: clicking the picture ends it.
    fm2->Image1->Click();
  };
  // Started before the click because A2's Click shows the box modally and returns only once it is
  // closed. The timer's handler runs inside the modal loop and does the checking and the closing.
  closer->Restart();
  Form1->A2->Click();
  EXPECT_TRUE(shownWithLabel);
  EXPECT_FALSE(IsWindowVisible(fm2->Handle()));
}

TEST_F(Form1Test, AboutBoxClosesFromTheKeyboard) {
  Application->CreateForm(fm2);
  PumpFor(1200);
  // Escape, Enter and Space each close it; another key leaves it up.
  for (WORD key : {VK_ESCAPE, VK_RETURN, VK_SPACE}) {
    bool upAfterOtherKey = false;
    TOwned<TTimer> closer(new TTimer(nullptr));
    closer->SetInterval(300);
    closer->OnTimer = [&](TObject*) {
      closer->SetEnabled(false);
      // 'A' comes first, so the box is seen still up after a key that should not close it.
      PressKey('A');
      PumpFor(100);
      upAfterOtherKey = IsWindowVisible(fm2->Handle());
      PressKey(key);
    };
    closer->Restart();
    // Should the key not close it, the picture does, and the test fails instead of hanging.
    bool closedByKey = true;
    TOwned<TTimer> fallback(new TTimer(nullptr));
    // At 2500 ms it fires well after the closer's 300 ms plus its 100 ms of pumping.
    fallback->SetInterval(2500);
    fallback->OnTimer = [&](TObject*) {
      fallback->SetEnabled(false);
      closedByKey = false;
      fm2->Image1->Click();
    };
    fallback->Restart();
    Form1->A2->Click();
    // Turned off as soon as the modal call returns, so a key that closed the box in time leaves
    // closedByKey true.
    fallback->SetEnabled(false);
    EXPECT_TRUE(closedByKey) << key;
    EXPECT_TRUE(upAfterOtherKey) << key;
    EXPECT_FALSE(IsWindowVisible(fm2->Handle())) << key;
  }
}

}  // namespace

namespace {

// The window's two skin data components: their settings, read from the window's
// description, and the stored package.
TEST(Form1SkinDataTest, TwoComponentsWithTheStoredPackage) {
  // A manager of our own: the first component to load makes it.
  TSkinManage::Destroy();
  TTempDir dir;
  WriteProgramFolder(dir);
  CreateProgramIn(dir.Path());
  // TSkinManage::Destroy above makes sure the manager is made anew by these components, so the
  // order they register in can be checked.
  TSkinData* one = Form1->SkinData1;
  TSkinData* two = Form1->SkinData2;
  // The controls both components skin; the second adds panels.
  const TSkinControlTypes common =
      SetOf({xcMainMenu, xcPopupMenu, xcControlbar, xcCombo, xcCheckBox, xcRadioButton, xcProgress, xcScrollbar,
             xcEdit, xcButton, xcBitBtn, xcSpeedButton, xcSpin, xcGroupBox, xcStatusBar, xcTab, xcTrackBar,
             xcSystemMenu});
  EXPECT_EQ(one->Name(), u"SkinData1");
  EXPECT_EQ(two->Name(), u"SkinData2");
  EXPECT_EQ(one->SkinControls(), common);
  EXPECT_EQ(two->SkinControls(), common | SetOf({xcPanel})) << "only the second skins panels";
  for (TSkinData* d : {one, two}) {
    EXPECT_FALSE(d->NoSkinLoaded()) << "the stored package loads";
    EXPECT_TRUE(d->Active());
    EXPECT_EQ(d->DisableTag(), 99);
    EXPECT_EQ(GetSetProp(d, u"Options"), u"[xoPreview,xoToolbarBK,xoCaptionButtonHint]");
    EXPECT_EQ(d->SkinFormtype(), TSkinFormType::sfMainform);
    EXPECT_TRUE(d->MenuUpdate());
    EXPECT_FALSE(d->MenuMerge());
    EXPECT_EQ(d->Skin3rd()->Count(), 118);
  }
  TOwned<TMemoryStream> a(new TMemoryStream), b(new TMemoryStream);
  // Both components write their package to memory; equal bytes mean they hold the same stored
  // package.
  one->WriteSkinStream(*a);
  two->WriteSkinStream(*b);
  EXPECT_GT(a->Size(), 4);
  EXPECT_TRUE(a->Bytes() == b->Bytes()) << "the same stored package";
  TSkinManage* manager = TSkinManage::Instance();
  ASSERT_NE(manager, nullptr);
  // The first component registered becomes the manager's main skin data, and the second follows it
  // in the list.
  EXPECT_EQ(manager->MainSkinData(), one) << "registered first";
  ASSERT_EQ(manager->SkinDataList().size(), 2u);
  EXPECT_EQ(manager->SkinDataList()[1], two);
  // Freeing the forms unregisters both components, but the manager stays until Destroy.
  FreeProgram();
  EXPECT_TRUE(manager->SkinDataList().empty());
  TSkinManage::Destroy();
}

}  // namespace

namespace {

// Each page open with a search done, as pictures for a look, and the lists within their
// bevels within their columns.
TEST_F(Form1Test, EveryPageWithASearchDone) {
  // Member pointers to the page's open handler, the edit to fill and the search handler, plus the
  // names of its list, bevel and optional strip.
  struct TPage {
    const char* file;
    void (TForm1::*open)(TObject*);
    TEdit* TForm1::*edit;
    const char16_t* text;
    void (TForm1::*search)(TObject*);
    const char16_t* list;
    const char16_t* bevel;
    const char16_t* strip;
  };
  const TPage pages[] = {
      {"Page-hz.png", &TForm1::ToolButton1Click, &TForm1::se4, u"12", &TForm1::seachClick, u"DBCtrlGrid1", u"Bevel1",
       nullptr},
      {"Page-cd.png", &TForm1::ToolButton2Click, &TForm1::Edit3, u"国", &TForm1::seach2Click, u"DBGrid2", u"Bevel2",
       u"Panel7"},
      {"Page-cy.png", &TForm1::ToolButton4Click, &TForm1::Edit6, u"美", &TForm1::seach3Click, u"DBGrid1", u"Bevel3",
       u"Panel8"},
      {"Page-en.png", &TForm1::ToolButton7Click, &TForm1::Edit8, u"good", &TForm1::seach4Click, u"DBGrid3",
       u"Bevel4", u"Panel9"},
      {"Page-xhy.png", &TForm1::ToolButton9Click, &TForm1::Edit11, u"老鼠", &TForm1::seach5Click, u"DBGrid4",
       u"Bevel5", u"Panel10"},
  };
  // Set once before the loop, so the stroke code "12" on the character page is searched as a
  // partial match.
  Form1->CheckBox1->SetChecked(true);
  for (const auto& p : pages) {
    SCOPED_TRACE(p.file);
    (Form1->*p.open)(nullptr);
    (Form1->*p.edit)->SetText(p.text);
    (Form1->*p.search)(nullptr);
    PumpFor(200);
    TControl* list = Control(p.list);
    TControl* bevel = Control(p.bevel);
    TWinControl* column = list->Parent();
    // The column's usable bottom leaves out the strip's height; the character page has no strip,
    // so nothing is taken off.
    int bottom = column->ClientHeight() - (p.strip != nullptr ? Control(p.strip)->Height() : 0);
    EXPECT_GE(bevel->Left(), 0);
    EXPECT_LE(bevel->Left() + bevel->Width(), column->ClientWidth());
    EXPECT_LE(bevel->Top() + bevel->Height(), bottom);
    // Together with the line above: the bevel ends at most 4 pixels above the usable bottom.
    EXPECT_GE(bevel->Top() + bevel->Height(), bottom - 4);  // it fills the rest
    // The list must lie strictly inside its bevel on all four sides.
    EXPECT_GT(list->Left(), bevel->Left());
    EXPECT_GT(list->Top(), bevel->Top());
    EXPECT_LT(list->Left() + list->Width(), bevel->Left() + bevel->Width());
    EXPECT_LT(list->Top() + list->Height(), bevel->Top() + bevel->Height());
    CaptureWindow(Form1->Handle()).Save(Utf8ToUtf16(p.file));
  }
}

}  // namespace

namespace {

// A result grid and the data source it should use, both as member pointers, and each column's
// field and width in order.
struct TListRow {
  TDBGrid* TForm1::*grid;
  TDataSource* TDMa::*source;
  std::vector<std::pair<std::u16string, int>> columns;
};

TEST_F(Form1Test, ResultListsAsTheTableHasThem) {
  const TListRow rows[] = {
      {&TForm1::DBGrid2, &TDMa::cd_seachS, {{u"word", 120}, {u"spell", 200}}},
      {&TForm1::DBGrid1, &TDMa::cy_seachS, {{u"ChengYu", 120}, {u"PingYin", 200}}},
      {&TForm1::DBGrid3, &TDMa::en_seachS, {{u"en", 120}, {u"zh", 200}}},
      {&TForm1::DBGrid4, &TDMa::xhy_seachS, {{u"first1", 120}, {u"end1", 120}}},
  };
  for (const auto& r : rows) {
    TDBGrid* grid = Form1->*r.grid;
    SCOPED_TRACE(Utf16ToUtf8(grid->Name()));
    EXPECT_EQ(grid->DataSource(), DMa->*r.source);
    ASSERT_EQ(grid->Columns()->Count(), static_cast<int>(r.columns.size()));
    for (int i = 0; i < grid->Columns()->Count(); ++i) {
      EXPECT_EQ(grid->Columns()->Items(i)->FieldName(), r.columns[i].first);
      EXPECT_EQ(grid->Columns()->Items(i)->Width(), r.columns[i].second);
      // Each column's title shows its field name unchanged.
      EXPECT_EQ(grid->Columns()->Items(i)->Title()->Caption(), r.columns[i].first);
    }
    EXPECT_EQ(grid->Color(), clWhite);
    EXPECT_EQ(grid->BorderStyle(), TBorderStyle::bsNone);
    EXPECT_FALSE(grid->Ctl3D());
    EXPECT_EQ(grid->Options(), TDBGridOptions(dgTitles | dgColumnResize | dgRowLines | dgTabs | dgRowSelect));
    EXPECT_EQ(grid->Font()->Name(), u"宋体");
    EXPECT_EQ(grid->Font()->Height(), -12);
    EXPECT_EQ(grid->Font()->Color(), TColor(RGB(143, 146, 150)));
    EXPECT_EQ(grid->TitleFont()->Color(), clBlack);
    // Nothing is edited: the sources do not allow it.
    EXPECT_FALSE(grid->DataSource()->AutoEdit());
  }
  TDBCtrlGrid* characters = Form1->DBCtrlGrid1;
  EXPECT_EQ(characters->DataSource(), DMa->seachS);
  EXPECT_EQ(characters->ColCount(), 4);
  EXPECT_EQ(characters->RowCount(), 5);
  EXPECT_EQ(characters->PanelWidth(), 52);
  EXPECT_EQ(characters->PanelHeight(), 48);
  EXPECT_EQ(characters->SelectedColor(), clWhite);
  // Only the selected panel is white; the rest of the grid is another colour.
  EXPECT_NE(characters->Color(), clWhite);
  EXPECT_FALSE(characters->AllowInsert());
  EXPECT_FALSE(characters->AllowDelete());
  TDBText* text = Form1->DBText1;
  EXPECT_EQ(text->DataSource(), DMa->seachS);
  EXPECT_EQ(text->DataField(), u"name");
  EXPECT_EQ(text->Alignment(), TAlignment::taCenter);
  EXPECT_EQ(text->Font()->Name(), u"黑体");
  EXPECT_EQ(text->Font()->Height(), -26);
  EXPECT_EQ(text->Font()->Color(), clBlue);
  // The hidden identifier edits, bound to the identifier of each query.
  const std::pair<TDBEdit*, const char16_t*> edits[] = {
      {Form1->DBEdit1, u"ID"}, {Form1->DBEdit2, u"cyid"}, {Form1->DBEdit3, u"ID"}, {Form1->DBEdit4, u"id"},
      {Form1->DBEdit5, u"ID"}};
  // The sources pair with the edits above by index, not by the edits' numbers: DBEdit1 goes with
  // the English source and DBEdit4 with the character source.
  const TDataSource* sources[] = {DMa->en_seachS, DMa->cy_seachS, DMa->cd_seachS, DMa->seachS, DMa->xhy_seachS};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(edits[i].first->DataField(), edits[i].second);
    EXPECT_EQ(edits[i].first->DataSource(), sources[i]);
  }
  // Only DBEdit5 is required to have an OnChange handler.
  ASSERT_TRUE(Form1->DBEdit5->OnChange);
}

}  // namespace

namespace {

TEST_F(Form1Test, SearchEditsShowTheirHintsUnderTheMouse) {
  // A 50 ms pause keeps the wait short. The window is brought to the foreground because the hint
  // shows only while the application is active.
  Application->SetHintPause(50);
  Form1->ToolButton1Click(nullptr);
  SetForegroundWindow(Form1->Handle());
  PumpFor(100);
  TEdit* edit = Form1->se4;
  ASSERT_TRUE(edit->Showing());
  HWND h = edit->Handle();
  // Two moves inside the edit, so the application sees the mouse enter the control and then move
  // within it.
  MoveMouseTo(h, 3, 3);
  MoveMouseTo(h, 10, 8);
  // Waits up to 2000 ms. On failure it reports whether the application was active and which
  // control it thought was under the mouse.
  ASSERT_TRUE(PumpUntil([&] {
    THintWindow* hint = Application->HintWindow();
    return hint->HandleAllocated() && IsWindowVisible(hint->Handle());
  }, 2000)) << "active " << Application->Active() << " mouse control " << (Application->MouseControl() ? Utf16ToUtf8(Application->MouseControl()->Name()) : "none");
  EXPECT_EQ(WindowText(Application->HintWindow()->Handle()), u"输入汉字的笔画码，可使用上面的按钮辅助输入");
}

}  // namespace
