// Form descriptions: values of every kind by name, placement, references bound after
// reading (also across modules), events bound to the root's methods, the loading state,
// stored data from resources, and clear errors for bad text.
#include <string>
#include <vector>

#include "framework/controls/Label.h"
#include "framework/controls/PageControl.h"
#include "framework/controls/Panel.h"
#include "framework/controls/TabSheet.h"
#include "framework/core/Property.h"
#include "framework/core/Stream.h"
#include "framework/forms/Application.h"
#include "framework/forms/CustomForm.h"
#include "framework/forms/FormReader.h"
#include "framework/graphics/Colors.h"
#include "framework/menus/MainMenu.h"
#include "framework/menus/PopupMenu.h"
#include "tests/harness/Gtest.h"
#include "tests/harness/Gui/Gui.h"

namespace {

// Enum read by name: DECLARE_ENUM_NAMES below lets the text write 'Mood = mdBusy'.
enum class TMood { mdCalm, mdBusy };

}  // namespace

DECLARE_ENUM_NAMES(TMood, u"mdCalm", u"mdBusy")

namespace {

// A component with one property of each kind; it notes what it saw while being read.
class TProbe : public TComponent {
  DECLARE_CLASS(TProbe, TComponent)
  explicit TProbe(TComponent* owner) : TComponent(owner), lines_(new TStringList) {}

  int64_t Count() const { return count_; }
  void SetCount(int64_t v) {
    count_ = v;
    // Records whether the reader set the value while the component was still loading; the loading
    // test expects true.
    loadingWhenSet = IsLoading();
  }
  TMood Mood() const { return mood_; }
  void SetMood(TMood m) { mood_ = m; }
  const std::u16string& Text() const { return text_; }
  void SetText(const std::u16string& t) { text_ = t; }
  TStrings* Lines() const { return lines_.get(); }
  // Copies the given list's contents into the owned list instead of keeping the pointer.
  void SetLines(TStrings* l) { lines_->Assign(l); }
  TComponent* Buddy() const { return buddy_.Get(); }
  void SetBuddy(TComponent* c) { buddy_ = c; }

  // Bound by name to a method of the root through the OnPing registration in RegisterTestClasses.
  TNotifyEvent OnPing;
  bool loadingWhenSet = false;
  // Counts Loaded() calls; the loading test expects exactly one after reading ends.
  int loadedCalls = 0;
  // One entry per stored-data item, written as its index, a colon and its bytes.
  std::vector<std::string> blobs;

 protected:
  void Loaded() override {
    TComponent::Loaded();
    ++loadedCalls;
  }

 private:
  int64_t count_ = 0;
  TMood mood_ = TMood::mdCalm;
  std::u16string text_;
  TOwned<TStringList> lines_;
  TWeakRef<TComponent> buddy_;
};

}  // namespace

// Each property name used in description text maps to a getter and setter pair. Lines, as an
// object property, takes a parenthesized list of strings. Buddy, a component, is resolved by name,
// also across modules.
IMPLEMENT_CLASS_WITH_PROPERTIES(TProbe) {
  p.Integer(u"Count", &TProbe::Count, &TProbe::SetCount);
  p.Enum<TMood>(u"Mood", &TProbe::Mood, &TProbe::SetMood);
  p.Text(u"Text", &TProbe::Text, &TProbe::SetText);
  p.Object<TStrings>(u"Lines", &TProbe::Lines, &TProbe::SetLines);
  p.Object<TComponent>(u"Buddy", &TProbe::Buddy, &TProbe::SetBuddy);
}

namespace {

class TTestForm : public TForm {
  DECLARE_CLASS(TTestForm, TForm)
  explicit TTestForm(TComponent* owner) : TForm(owner) {}
  void Ping(TObject* sender) { pings.push_back(sender); }
  void KeyPressed(TObject*, char16_t& key) { key = u'x'; }
  std::vector<TObject*> pings;
};

}  // namespace

IMPLEMENT_CLASS(TTestForm)

namespace {

void RegisterTestClasses() {
  // SetUp runs this before every test; the flag keeps the registration to once per program.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterComponentClasses<TProbe>();
  RegisterEvent(u"OnPing", &TProbe::OnPing);
  // Stored data: the probe keeps the bytes of each entry, with its index.
  RegisterDefinedProperty(TProbe::StaticClass(), u"Blob", [](TObject& target, TStream& data, int index) {
    std::vector<uint8_t> bytes = data.ReadRest();
    static_cast<TProbe&>(target).blobs.push_back(std::to_string(index) + ":" + std::string(bytes.begin(), bytes.end()));
  });
}

class FormReaderTest : public testing::Test {
 protected:
  void SetUp() override {
    // EnsureApplication comes first because NewForm makes Application the owner of each form.
    EnsureApplication();
    RegisterTestClasses();
  }
  void TearDown() override {
    // Every form made through NewForm, or added by a test, is freed here after the test.
    for (auto& f : forms_) FreeObject(f.Get());
  }
  TTestForm* NewForm() {
    auto* form = new TTestForm(Application);
    forms_.emplace_back(form);
    return form;
  }
  // Reads text into a new form (not created loading: the reader finishes the loading).
  TTestForm* Read(const std::u16string& text) {
    TTestForm* form = NewForm();
    ReadComponentText(form, text, Methods(form), u"TEST");
    // false: this form was not made under a TLoadingScope, so the reader itself ends the loading
    // and calls Loaded(). The loading test shows that true leaves components loading until
    // FinishLoading().
    FinishReading(form, false);
    return form;
  }
  static TMethodLookup Methods(TTestForm* form) {
    // Maps handler names in the text to closures on this form. Returning false makes the reader
    // report 'method ... not found'. The type held in the std::any lets it refuse a handler of the
    // wrong kind, such as KeyPressed for OnCreate.
    return [form](const std::u16string& name, std::any& handler) {
      if (name == u"Ping") handler = TNotifyEvent([form](TObject* s) { form->Ping(s); });
      else if (name == u"KeyPressed") handler = TKeyPressEvent([form](TObject* s, char16_t& k) { form->KeyPressed(s, k); });
      else return false;
      return true;
    };
  }
  template <class T>
  static T* Find(TComponent* root, const char16_t* name) {
    // Fails the test, naming the component, when the lookup or the cast to T gives null.
    T* c = As<T>(root->FindComponent(name));
    EXPECT_NE(c, nullptr) << Utf16ToUtf8(name);
    return c;
  }
  std::vector<TWeakRef<TCustomForm>> forms_;
};

TEST_F(FormReaderTest, SetsPublishedValuesOfEveryKindByName) {
  // 'It''s ' + 'joined'#33 reads as It's, joined and the character with code 33, giving "It's
  // joined!", and the // comment is skipped. $10 is hex for 16, and the unquoted 19.05 lands in a
  // text property as "19.05". Font.Name sets a property of the nested font, and each list line
  // ends with CR LF.
  TTestForm* form = Read(
      u"object Probe1: TTestForm\n"
      u"  Caption = 'It''s ' + 'joined'#33  // a comment\n"
      u"  Color = clRed\n"
      u"  Font.Name = '宋体'\n"
      u"  Font.Height = -12\n"
      u"  BorderIcons = [biSystemMenu, biMinimize]\n"
      u"  Position = poScreenCenter\n"
      u"  ShowHint = True\n"
      u"  Cursor = crHandPoint\n"
      u"  object P: TProbe\n"
      u"    Count = $10\n"
      u"    Mood = mdBusy\n"
      u"    Text = 19.05\n"
      u"    Lines = ('one' 'two')\n"
      u"  end\n"
      u"end\n");
  EXPECT_EQ(form->Name(), u"Probe1");
  EXPECT_EQ(form->Caption(), u"It's joined!");
  EXPECT_EQ(form->Color(), clRed);
  EXPECT_EQ(form->Font()->Name(), u"宋体");
  EXPECT_EQ(form->Font()->Height(), -12);
  // A set becomes a bit mask with one bit per named member.
  EXPECT_EQ(form->BorderIcons(), uint32_t(biSystemMenuBit | biMinimizeBit));
  EXPECT_EQ(form->Position(), TPosition::poScreenCenter);
  EXPECT_TRUE(form->ShowHint());
  EXPECT_EQ(form->Cursor(), crHandPoint);
  auto* probe = Find<TProbe>(form, u"P");
  EXPECT_EQ(probe->Count(), 16);
  EXPECT_EQ(probe->Mood(), TMood::mdBusy);
  EXPECT_EQ(probe->Text(), u"19.05");
  EXPECT_EQ(probe->Lines()->Text(), u"one\r\ntwo\r\n");
}

TEST_F(FormReaderTest, PlacesEachComponentInTheObjectItIsWrittenIn) {
  // Nesting in the text sets each control's parent: Panel1 goes in Sheet1 and Label1 in Panel1,
  // while menu items become sub-items of their menu.
  TTestForm* form = Read(
      u"object F: TTestForm\n"
      u"  object Pages: TPageControl\n"
      u"    object Sheet1: TTabSheet\n"
      u"      object Panel1: TPanel\n"
      u"        Align = alLeft\n"
      u"        Width = 50\n"
      u"        object Label1: TLabel\n"
      u"          Caption = 'in the panel'\n"
      u"        end\n"
      u"      end\n"
      u"    end\n"
      u"    object Sheet2: TTabSheet\n"
      u"    end\n"
      u"    ActivePageIndex = 1\n"
      u"  end\n"
      u"  object Menu1: TMainMenu\n"
      u"    object File1: TMenuItem\n"
      u"      Caption = 'File'\n"
      u"      object Exit1: TMenuItem\n"
      u"        Caption = 'Exit'\n"
      u"      end\n"
      u"    end\n"
      u"  end\n"
      u"end\n");
  auto* pages = Find<TPageControl>(form, u"Pages");
  EXPECT_EQ(pages->Parent(), form);
  ASSERT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->Pages(0)->Name(), u"Sheet1");
  // A property written after the children sees them.
  EXPECT_EQ(pages->ActivePage(), pages->Pages(1));
  auto* panel = Find<TPanel>(form, u"Panel1");
  EXPECT_EQ(panel->Parent(), pages->Pages(0));
  EXPECT_EQ(Find<TLabel>(form, u"Label1")->Parent(), panel);
  auto* menu = Find<TMainMenu>(form, u"Menu1");
  ASSERT_EQ(menu->Items()->Count(), 1);
  ASSERT_EQ(menu->Items()->Items(0)->Count(), 1);
  EXPECT_EQ(menu->Items()->Items(0)->Items(0)->Caption(), u"Exit");
  // Everything belongs to the root.
  for (const char16_t* name : {u"Pages", u"Sheet1", u"Panel1", u"Label1", u"Menu1", u"File1", u"Exit1"})
    EXPECT_EQ(form->FindComponent(name)->Owner(), form) << Utf16ToUtf8(name);
}

TEST_F(FormReaderTest, ReferencesAreBoundAfterReadingAndEventsToTheRootsMethods) {
  // PopupMenu names Popup1 before its object is read, and Buddy names the root itself; both are
  // bound once reading ends.
  TTestForm* form = Read(
      u"object F: TTestForm\n"
      u"  PopupMenu = Popup1\n"  // written before the menu exists
      u"  object P: TProbe\n"
      u"    Buddy = F\n"
      u"    OnPing = Ping\n"
      u"  end\n"
      u"  object Popup1: TPopupMenu\n"
      u"  end\n"
      u"  object Panel1: TPanel\n"
      u"    OnClick = Ping\n"
      u"    OnKeyPress = KeyPressed\n"
      u"  end\n"
      u"end\n");
  EXPECT_EQ(form->PopupMenu(), Find<TPopupMenu>(form, u"Popup1"));
  auto* probe = Find<TProbe>(form, u"P");
  EXPECT_EQ(probe->Buddy(), form);
  ASSERT_TRUE(probe->OnPing);
  probe->OnPing(probe);
  auto* panel = Find<TPanel>(form, u"Panel1");
  // Click runs OnClick, so Ping records the panel as sender after the probe's direct call.
  panel->Click();
  EXPECT_EQ(form->pings, (std::vector<TObject*>{probe, panel}));
  char16_t key = u'a';
  // KeyPressed changes the key through its reference, so the caller sees 'x'.
  panel->OnKeyPress(panel, key);
  EXPECT_EQ(key, u'x');
}

TEST_F(FormReaderTest, ComponentsAreLoadingWhileReadAndLoadedOnceAfter) {
  // A root made outside form creation: the reader finishes the loading itself.
  TTestForm* form = Read(u"object F: TTestForm\n  object P: TProbe\n    Count = 1\n  end\nend\n");
  auto* probe = Find<TProbe>(form, u"P");
  EXPECT_TRUE(probe->loadingWhenSet);
  EXPECT_EQ(probe->loadedCalls, 1);
  EXPECT_FALSE(probe->IsLoading());

  // A root made loading (as TApplication::CreateForm makes it): its creator calls Loaded().
  TTestForm* created;
  {
    // Components made while this scope lives start out loading, as under form creation.
    TLoadingScope loading;
    created = NewForm();
  }
  ReadComponentText(created, u"object G: TTestForm\n  object Q: TProbe\n  end\nend\n", Methods(created));
  // true: the creator, not the reader, ends the loading, so Q waits with no Loaded() call until
  // FinishLoading().
  FinishReading(created, true);
  auto* waiting = Find<TProbe>(created, u"Q");
  EXPECT_EQ(waiting->loadedCalls, 0);
  EXPECT_TRUE(waiting->IsLoading());
  created->FinishLoading();
  EXPECT_EQ(waiting->loadedCalls, 1);
}

TEST_F(FormReaderTest, ReferencesToAModuleNotYetMadeWaitForIt) {
  // Later.Source names a component in another module by module name and component name. No module
  // Later is registered yet, so both references stay unbound.
  TTestForm* form = Read(
      u"object F: TTestForm\n"
      u"  object P: TProbe\n    Buddy = Later.Source\n  end\n"
      u"  object Gone: TProbe\n    Buddy = Later.Source\n  end\n"
      u"end\n");
  auto* probe = Find<TProbe>(form, u"P");
  EXPECT_EQ(probe->Buddy(), nullptr);
  // A component that goes before the module comes is simply left out.
  Find<TProbe>(form, u"Gone")->Free();

  TOwned<TComponent> module(new TComponent(nullptr));
  module->SetName(u"Later");
  auto* source = new TProbe(module.get());
  source->SetName(u"Source");
  // Registering the module binds the still-waiting reference at once.
  RegisterGlobalModule(module.get());
  EXPECT_EQ(probe->Buddy(), source);

  // Later descriptions find it at once.
  TTestForm* other = Read(u"object H: TTestForm\n  object R: TProbe\n    Buddy = Later.Source\n  end\nend\n");
  EXPECT_EQ(Find<TProbe>(other, u"R")->Buddy(), source);
}

TEST_F(FormReaderTest, StoredDataComesFromTheProgramsResources) {
  // Braced names are resources of the program; a parenthesized list hands each one to the Blob
  // handler with its index.
  TTestForm* form = Read(
      u"object F: TTestForm\n"
      u"  object One: TProbe\n    Blob = {READERDATA1}\n  end\n"
      u"  object Two: TProbe\n    Blob = ({READERDATA1} {READERDATA2})\n  end\n"
      u"end\n");
  EXPECT_EQ(Find<TProbe>(form, u"One")->blobs, (std::vector<std::string>{"0:first"}));
  EXPECT_EQ(Find<TProbe>(form, u"Two")->blobs, (std::vector<std::string>{"0:first", "1:second"}));
}

TEST_F(FormReaderTest, BadTextIsRefusedNamingTheLine) {
  struct Case {
    const char16_t* text;
    const char16_t* message;
  };
  const Case cases[] = {
      {u"object F: TLabel\nend\n", u"TEST, line 1: the description is of a TLabel, not of a TTestForm"},
      {u"object F: TTestForm\n  object X: TNoSuchClass\n  end\nend\n", u"TEST, line 2: class TNoSuchClass not found"},
      {u"object F: TTestForm\n  Colour = clRed\nend\n", u"TEST, line 2: F (TTestForm) has no property Colour"},
      {u"object F: TTestForm\n  Position = poNowhere\nend\n", u"TEST, line 2: invalid value for Position: 'poNowhere'"},
      {u"object F: TTestForm\n  Color = clNoColour\nend\n", u"TEST, line 2: invalid value for Color: 'clNoColour'"},
      {u"object F: TTestForm\n  BorderIcons = [biSystemMenu, biBig]\nend\n",
       u"TEST, line 2: invalid value for BorderIcons: [biSystemMenu,biBig]"},
      {u"object F: TTestForm\n  Caption = 'a' + 12\nend\n", u"TEST, line 2: a string expected for Caption but '12' found"},
      {u"object F: TTestForm\n  Caption = 'open\nend\n", u"TEST, line 2: unterminated string"},
      {u"object F: TTestForm\n  Font.Nothing.Name = 'x'\nend\n", u"TEST, line 2: a TFont has no object property Nothing"},
      {u"object F: TTestForm\n  OnCreate = NoSuchMethod\nend\n", u"TEST, line 2: method NoSuchMethod not found"},
      {u"object F: TTestForm\n  OnCreate = KeyPressed\nend\n", u"TEST, line 2: method KeyPressed does not fit OnCreate"},
      {u"object F: TTestForm\n  PopupMenu = Nobody\nend\n", u"TEST, line 2: component Nobody not found"},
      {u"object F: TTestForm\n  object P: TProbe\n  end\n  PopupMenu = P\nend\n",
       u"TEST, line 4: a TProbe (P) does not fit PopupMenu"},
      {u"object F: TTestForm\n  object A: TProbe\n  end\n  object A: TProbe\n  end\nend\n",
       u"TEST, line 4: a component named A already exists"},
      {u"object F: TTestForm\n  object L: TLabel\n    object M: TLabel\n    end\n  end\nend\n",
       u"TEST, line 3: a TLabel cannot be placed in a TLabel"},
      {u"object F: TTestForm\n  object P: TProbe\n    Blob = {NOSUCHRESOURCE}\n  end\nend\n",
       u"TEST, line 3: resource NOSUCHRESOURCE not found"},
      {u"object F: TTestForm\n  Caption = 'x'\n", u"TEST, line 3: a property, 'object' or 'end' expected but the end of the text found"},
      {u"object F: TTestForm\nend\nend\n", u"TEST, line 3: text after the last 'end'"},
      {u"F: TTestForm\nend\n", u"TEST, line 1: 'object' expected but 'F' found"},
  };
  for (const auto& c : cases) {
    // A new form for each case, so names from an earlier case, such as A, cannot clash.
    TTestForm* form = NewForm();
    try {
      ReadComponentText(form, c.text, Methods(form), u"TEST");
      // Reached only if the text was accepted.
      ADD_FAILURE() << "read without error: " << Utf16ToUtf8(c.text);
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), c.message) << Utf16ToUtf8(c.text);
    }
    form->Free();
  }
}

// Form whose fields and handler carry the same names as components and a method in the text, so
// TFormBinding can join them.
struct TBoundForm : TForm {
  DECLARE_CLASS(TBoundForm, TForm)
  using TForm::TForm;
  TPanel* Panel1 = nullptr;
  TLabel* Label1 = nullptr;
  int clicks = 0;
  void Panel1Click(TObject*) { ++clicks; }
};

}  // namespace

IMPLEMENT_CLASS(TBoundForm)

namespace {

TEST_F(FormReaderTest, FormFieldsAndMethodsAreBoundByName) {
  auto* form = new TBoundForm(Application);
  forms_.emplace_back(form);
  // Lists the fields to fill with components and the methods the text may name as handlers.
  TFormBinding<TBoundForm> binding{{FORM_FIELD(TBoundForm, Panel1), FORM_FIELD(TBoundForm, Label1)},
                                   {FORM_METHOD(TBoundForm, Panel1Click)}};
  // Scans the binding's methods by name and builds the handler for this form.
  TMethodLookup methods = [&](const std::u16string& name, std::any& handler) {
    for (const auto& m : binding.Methods)
      if (name == m.Name) {
        handler = m.Make(*form);
        return true;
      }
    return false;
  };
  ReadComponentText(form,
                    u"object B: TBoundForm\n  object Panel1: TPanel\n    OnClick = Panel1Click\n  end\n"
                    u"  object Label1: TLabel\n  end\nend\n",
                    methods);
  // After reading, each field is looked up by its name and class; the callback stores the
  // component found into the form's field.
  for (const auto& f : binding.Fields) BindFormField(form, f.Name, *f.Class, [&](TComponent* c) { f.Bind(*form, c); });
  ASSERT_NE(form->Panel1, nullptr);
  EXPECT_EQ(form->Label1->Name(), u"Label1");
  form->Panel1->Click();
  EXPECT_EQ(form->clicks, 1);

  // A field whose component is missing, or of another class, is a reading error.
  EXPECT_THROW(BindFormField(form, u"Nothing", TPanel::StaticClass(), [](TComponent*) {}), EReadError);
  try {
    // Label1 exists but is a TLabel, so asking for a TPanel fails, with a message naming form
    // class, field and both classes.
    BindFormField(form, u"Label1", TPanel::StaticClass(), [](TComponent*) {});
    ADD_FAILURE();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), u"TBoundForm.Label1 is a TLabel, not a TPanel");
  }
}

}  // namespace
