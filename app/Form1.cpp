/*
 * Gives the main window its behaviour on top of the layout read from the FORM1 description, whose
 * component and handler names Binding() maps to members. The tool buttons show the hidden
 * dictionary tabs; each search handler hands RunSearch its query, base SQL and the condition
 * fragment for each edit. When the record changes, a hidden DBEdit's change handler clicks a
 * hidden button, and its handler renders the detail page into that tab's browser pane. Timer1
 * later navigates the two online panes below their covers, and homeFlag_ and adFlag_ decide
 * whether a cover is hidden once its navigation completes. Every use of the data module goes
 * through DMa, which is tested for null first.
 */
#include "app/Form1.h"

#include <windows.h>

#include "app/DMa.h"
#include "app/DetailPage.h"
#include "app/OutsideLinks.h"
#include "app/SearchText.h"
#include "app/Splash.h"
#include "framework/core/Property.h"
#include "framework/forms/Application.h"
#include "framework/forms/FormReader.h"
#include "skin/data/SkinData.h"
#include "webview/WebView.h"

// A static flag in its body makes repeated calls register only once.
void RegisterApplicationClasses();

TForm1* Form1 = nullptr;

IMPLEMENT_CLASS(TForm1)

namespace {

// Each component and handler the form description names is listed here by its member name.
#define F(name) FORM_FIELD(TForm1, name)
#define M(name) FORM_METHOD(TForm1, name)
const TFormBinding<TForm1>& Binding() {
  // A function-local static: the table is built on the first call and shared by every later one.
  static const TFormBinding<TForm1> binding{
      {F(SkinData1), F(SkinData2), F(CoolBar2), F(ToolBar1), F(Image1), F(MainMenu2), F(B1), F(N2), F(O1), F(N3), F(N4), F(X1), F(E1), F(F1),
       F(X2), F(T1), F(O2), F(L1), F(N5), F(N6), F(H1), F(H2), F(T2), F(A2),
       F(CoolBar1), F(ToolBar2), F(ToolButton1), F(ToolButton2), F(ToolButton4), F(ToolButton7), F(ToolButton9),
       F(Label1), F(ImageList1), F(ImageList3), F(Panel27), F(ewb22), F(EWB2),
       F(pc1), F(TabSheet1), F(TabSheet2), F(TabSheet3), F(TabSheet4), F(TabSheet5), F(TabSheet6), F(ewb11),
       F(EWB1), F(ewb_hz), F(ewb_cd), F(EWB_cy), F(EWB_en), F(ewb_xhy), F(PopupMenu1), F(N1), F(BitBtn1),
       F(Panel1), F(timeP), F(Edit1),
       F(GroupBox1), F(GroupBox2), F(GroupBox3), F(GroupBox4), F(GroupBox5), F(seachEdit), F(se2), F(se3),
       F(se4), F(ToolBar3), F(ToolButton3), F(ToolButton5), F(ToolButton6), F(ToolButton8), F(ToolButton10),
       F(CheckBox1), F(Edit4), F(Edit2), F(Edit3), F(Edit5), F(Edit6), F(Edit7), F(Edit8), F(Edit9), F(Edit10),
       F(Edit11), F(Edit12), F(Button1), F(Button2), F(Button3), F(Button4), F(Button5), F(Button6), F(Button7),
       F(Button8), F(Button9), F(Button10), F(DBCtrlGrid1), F(DBText1), F(DBGrid2), F(DBGrid1), F(DBGrid3),
       F(DBGrid4), F(DBEdit1), F(DBEdit2), F(DBEdit3), F(DBEdit4), F(DBEdit5), F(Button11), F(Button12), F(Button13), F(Button14), F(Button15),
       F(Timer1), F(Timer5)},
      {M(seachClick), M(seach2Click), M(seach3Click), M(seach4Click), M(seach5Click), M(Button2Click),
       M(Button4Click), M(Button6Click), M(Button8Click), M(Button10Click), M(seachEditKeyPress), M(se2KeyPress),
       M(se3KeyPress), M(se4KeyPress), M(se3Paste), M(se4Paste), M(Edit4KeyPress), M(Edit2KeyPress),
       M(Edit5KeyPress), M(Edit8KeyPress), M(Edit11KeyPress),
       M(DBEdit1Change), M(DBEdit2Change), M(DBEdit3Change), M(DBEdit4Change), M(Button11Click),
       M(Button12Click), M(Button13Click), M(Button14Click), M(Button15Click),
       M(FormCreate), M(ToolButton1Click), M(ToolButton2Click), M(ToolButton4Click), M(ToolButton7Click),
       M(ToolButton9Click), M(BitBtn1Click), M(N1Click), M(X1Click), M(A2Click), M(ToolButton3Click),
       M(ToolButton5Click), M(ToolButton6Click), M(ToolButton8Click), M(ToolButton10Click),
       M(Timer1Timer), M(Timer5Timer), M(ewb11NavigateComplete2), M(ewb11NavigateError),
       M(ewb22NavigateComplete2), M(ewb22NavigateError), M(ewb_cdNewWindow3), M(Image1Click), M(N5Click),
       M(N6Click), M(H2Click)},
  };
  return binding;
}
#undef F
#undef M

// Runs one step of the window's creation; an error is shown and the next step still runs.
void Reported(const std::function<void()>& step) {
  // Only std::exception is caught; anything else still leaves the constructor or handler.
  try {
    step();
  } catch (const std::exception& e) {
    Application->HandleException(e);
  }
}

}  // namespace

TForm1::TForm1(TComponent* owner) : TForm(owner) {
  // Must come before ReadForm: the description names the browser and skin classes, the SkinStream
  // property and the browser events this registers.
  RegisterApplicationClasses();
  ReadForm(this, u"FORM1", Binding());
  // One Chinese character, or two digits, as the 8-bit limit of two bytes allows.
  se2->SetMaxLengthInBytes(true);
  se3->SetMaxLengthInBytes(true);
}

void TForm1::FormCreate(TObject*) {
  // A cover whose template is missing is reported; the rest of the window still comes.
  Reported([this] { loadindexdefault(); });
  Reported([this] { loadaddefault(); });
  // Set only after both covers are loaded; a later navigation error clears them again.
  homeFlag_ = true;
  adFlag_ = true;
  // Only TabSheet1, the home tab, stays visible; a tool button shows the others.
  for (TTabSheet* page : {TabSheet2, TabSheet3, TabSheet4, TabSheet5, TabSheet6}) page->SetTabVisible(false);
}

// --- pages -------------------------------------------------------------------------------

void TForm1::OpenPage(TTabSheet* page) {
  page->SetTabVisible(true);
  pc1->SetActivePage(page);
}

void TForm1::CloseCurrentPage() {
  TTabSheet* page = pc1->ActivePage();
  // The page at index 0 is never hidden; with no active page nothing happens.
  if (page != nullptr && page->PageIndex() != 0) page->SetTabVisible(false);
}

void TForm1::ToolButton1Click(TObject*) { OpenPage(TabSheet2); }
void TForm1::ToolButton2Click(TObject*) { OpenPage(TabSheet3); }
void TForm1::ToolButton4Click(TObject*) { OpenPage(TabSheet4); }
void TForm1::ToolButton7Click(TObject*) { OpenPage(TabSheet5); }
void TForm1::ToolButton9Click(TObject*) { OpenPage(TabSheet6); }
void TForm1::BitBtn1Click(TObject*) { CloseCurrentPage(); }
void TForm1::N1Click(TObject*) { CloseCurrentPage(); }
void TForm1::X1Click(TObject*) { Close(); }
void TForm1::A2Click(TObject*) { fm2->ShowModal(); }

// The digit goes in at the caret, before any selection; the focus stays where it is.
void TForm1::InsertStroke(char16_t digit) {
  // A selection is not replaced: the digit goes in at SelStart and the selected text moves to its
  // right.
  const int caret = se4->SelStart();
  const std::u16string text = se4->Text();
  // Clamps a caret beyond the text, e.g. text "123" with caret 1 gives "1", the digit, "23", and
  // the caret ends at 2.
  const size_t at = std::min(static_cast<size_t>(caret), text.size());
  se4->SetText(text.substr(0, at) + digit + text.substr(at));
  se4->SetSelStart(static_cast<int>(at) + 1);
}

void TForm1::ToolButton3Click(TObject*) { InsertStroke(u'1'); }
void TForm1::ToolButton5Click(TObject*) { InsertStroke(u'2'); }
void TForm1::ToolButton6Click(TObject*) { InsertStroke(u'3'); }
void TForm1::ToolButton8Click(TObject*) { InsertStroke(u'4'); }
void TForm1::ToolButton10Click(TObject*) { InsertStroke(u'5'); }

// --- detail pages ------------------------------------------------------------------------

void TForm1::DBEdit1Change(TObject*) { Button11->Click(); }
void TForm1::DBEdit2Change(TObject*) { Button12->Click(); }
void TForm1::DBEdit3Change(TObject*) { Button13->Click(); }
void TForm1::DBEdit4Change(TObject*) { Button14->Click(); }

// A template that cannot be opened is reported here: the pane keeps its page, and what
// moved the query (a search closing and opening it, a move in the list) goes on.
// While the program is taken down the queries close once more: no page is made then.
void TForm1::RenderDetail(const TDetailPage& page, TADOQuery* query, TEmbeddedWB* pane) {
  // Also covers DMa being null, which makes the Button handlers below pass a null query.
  if (query == nullptr || query->IsDestroying() || IsDestroying()) return;
  Reported([&] { RenderDetailPage(page, *query, *pane); });
}

void TForm1::Button11Click(TObject*) { RenderDetail(kEnglishPage, DMa ? DMa->en_seachQ : nullptr, EWB_en); }
void TForm1::Button12Click(TObject*) { RenderDetail(kIdiomPage, DMa ? DMa->cy_seachQ : nullptr, EWB_cy); }
void TForm1::Button13Click(TObject*) { RenderDetail(kWordPage, DMa ? DMa->cd_seachq : nullptr, ewb_cd); }
void TForm1::Button14Click(TObject*) { RenderDetail(kCharacterPage, DMa ? DMa->seachQ : nullptr, ewb_hz); }
void TForm1::Button15Click(TObject*) { RenderDetail(kSayingPage, DMa ? DMa->xhy_seachQ : nullptr, ewb_xhy); }

void TForm1::loadindexdefault() { RenderCoverPage(kHomeCover, *EWB1); }
void TForm1::loadaddefault() { RenderCoverPage(kAdvertisementCover, *EWB2); }

// --- online panes and outside links ------------------------------------------------------

void TForm1::Timer1Timer(TObject*) {
  // Disabled first, so the timer fires only once.
  Timer1->SetEnabled(false);
  std::u16string start = std::u16string(kSite) + kStartPagePath;
  std::u16string advertisement = std::u16string(kSite) + kAdvertisementPath;
  // The built-in addresses are used only when sysQ has no record to stand on; otherwise field 1
  // feeds the home pane and field 2 the advertisement pane.
  if (DMa != nullptr && !DMa->sysQ->Eof()) {
    start = DMa->sysQ->Fields(1)->AsString();
    advertisement = DMa->sysQ->Fields(2)->AsString();
  }
  // Each flag is passed by reference, so a refused address clears only that pane's flag.
  NavigateOnline(ewb11, start, homeFlag_);
  NavigateOnline(ewb22, advertisement, adFlag_);
}

// An address the view refuses (an empty one too) fails this pane alone, as a navigation
// error would: its cover stays, and nothing is shown to the user.
void TForm1::NavigateOnline(TEmbeddedWB* pane, const std::u16string& address, bool& flag) {
  try {
    pane->Navigate(address);
  } catch (const EWebViewError&) {
    flag = false;
  }
}

void TForm1::ewb11NavigateComplete2(TObject*, TObject*, const std::u16string&) {
  // After an error has cleared homeFlag_, a completion leaves the EWB1 cover in place; the
  // advertisement pane below works the same with adFlag_ and EWB2.
  if (homeFlag_) EWB1->Hide();
}

void TForm1::ewb11NavigateError(TObject*, TObject*, const std::u16string&, const std::u16string&, int32_t, bool&) {
  homeFlag_ = false;
}

void TForm1::ewb22NavigateComplete2(TObject*, TObject*, const std::u16string&) {
  if (adFlag_) EWB2->Hide();
}

void TForm1::ewb22NavigateError(TObject*, TObject*, const std::u16string&, const std::u16string&, int32_t, bool&) {
  adFlag_ = false;
}

// The pane opens no window of its own: the shell gets the address a moment later, once
// the browser's event has returned.
void TForm1::ewb_cdNewWindow3(TObject*, TObject*&, bool& Cancel, uint32_t, const std::u16string&,
                              const std::u16string& bstrUrl) {
  // A second request before Timer5 fires replaces pendingAddress_, so only the last address
  // reaches the shell.
  Cancel = true;
  pendingAddress_ = bstrUrl;
  Timer5->SetEnabled(true);
}

void TForm1::Timer5Timer(TObject*) {
  // Disabled first: one timer tick per request.
  Timer5->SetEnabled(false);
  OpenOutside(Handle(), pendingAddress_);
}

void TForm1::Image1Click(TObject*) { OpenOutside(Handle(), kSite); }
void TForm1::N5Click(TObject*) { OpenOutside(Handle(), kSite); }
void TForm1::N6Click(TObject*) { OpenOutside(Handle(), kForum); }
void TForm1::H2Click(TObject*) { OpenOutside(Handle(), std::u16string(kSite) + kHelpPath); }

// --- the searches ---------------------------------------------------------------------------

void TForm1::Prompt(const std::u16string& text) {
  // A handler that is set replaces the message box entirely.
  if (OnPrompt) {
    OnPrompt(text);
    return;
  }
  Application->MessageBox(text, kPromptCaption, MB_OK);
}

// The counter is split into whole seconds and remainder so that multiplying by a million cannot
// overflow, e.g. frequency 10,000,000 and count 25,000,000 give 2,000,000 + 5,000,000 * 1,000,000
// / 10,000,000 = 2,500,000 microseconds.
static int64_t MicrosecondsNow() {
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return now.QuadPart / frequency.QuadPart * 1000000 +
         now.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart;
}

// The steps run in this order: busy check, connection check, reading the texts, emptiness check,
// the caller's validation, and only then the query itself.
void TForm1::RunSearch(TADOQuery* query, const char16_t* base, const std::vector<TCondition>& conditions,
                       const std::u16string& wildcard, const std::function<bool()>& validate) {
  // A request that the message pump below lets in while a search runs is dropped.
  if (searching_) return;
  // A non-null DMa means the query argument is non-null too, since every caller takes it from DMa.
  if (DMa == nullptr || !DMa->db->Connected()) {
    Prompt(kNotConnected);
    return;
  }
  // The conditions are the texts as they stand when the search is asked for.
  std::vector<TSearchCondition> texts;
  // True once any edit holds text; the empty texts are still passed on with the others.
  bool any = false;
  for (const auto& c : conditions) {
    texts.push_back(TSearchCondition{c.Fragment, c.Edit->Text()});
    any = any || !texts.back().Text.empty();
  }
  if (!any) {
    Prompt(kNoCondition);
    return;
  }
  // Runs only after the emptiness check; a refusal returns before searching_ is set.
  if (validate && !validate()) return;
  // The guard resets searching_ on every way out, a thrown exception included.
  searching_ = true;
  struct TGuard {
    bool& flag;
    ~TGuard() { flag = false; }
  } guard{searching_};
  int64_t start = MicrosecondsNow();
  timeP->SetCaption(kSearchingStatus);
  // Another search click can be delivered here; searching_ is already set, so it is dropped.
  Application->ProcessMessages();  // the status line is painted before the query runs
  query->Close();
  std::u16string sql = BuildSearchSql(base, texts, wildcard);
  // Shown before the query opens, so the SQL of a failed search stays visible.
  Edit1->SetText(sql);
  try {
    query->SQL()->Clear();
    query->SQL()->Add(sql);
    query->Open();
  } catch (...) {
    timeP->SetCaption(kSearchFailedStatus);
    throw;
  }
  // The time also covers the message processing and the building of the SQL.
  int64_t elapsed = MicrosecondsNow() - start;
  timeP->SetCaption(ResultStatus(query->RecordCount(), elapsed));
}

void TForm1::seachClick(TObject*) {
  // The "where 1=1" base lets every fragment start with "and"; the wildcard is "%" only while
  // CheckBox1 is checked.
  RunSearch(DMa != nullptr ? DMa->seachQ : nullptr, u"select *  from kest_hz where 1=1 ",
            {{seachEdit, u"and (name='{T}' or  pycode='{T}')"},
             {se2, u" and part='{T}'"},
             {se3, u" and strokes={N}"},
             {se4, u" and bhm like '{W}{T}{W}'"}},
            CheckBox1->Checked() ? u"%" : u"", [this] {
              // The stroke count goes into the SQL as a number: only digits may.
              if (se3->Text().empty() || IsStrokeCount(se3->Text())) return true;
              // No search runs and the status line is not changed.
              Prompt(kBadStrokeCount);
              return false;
            });
}

void TForm1::seach2Click(TObject*) {
  RunSearch(DMa != nullptr ? DMa->cd_seachq : nullptr, u"select *  from kest_cd where 1=1 ",
            {{Edit4, u"and (word='{T}' or  szm='{T}')"},
             {Edit2, u" and content like '%{T}%'"},
             {Edit3, u" and word like '%{T}%'"}},
            u"", nullptr);
}

void TForm1::seach3Click(TObject*) {
  RunSearch(DMa != nullptr ? DMa->cy_seachQ : nullptr, u"select *  from kest_cy where 1=1 ",
            {{Edit5, u"and (ChengYu='{T}' or  pyjm='{T}')"},
             {Edit6, u" and (content like '%{T}%')"},
             {Edit7, u" and (ChengYu like '%{T}%')"}},
            u"", nullptr);
}

void TForm1::seach4Click(TObject*) {
  RunSearch(DMa != nullptr ? DMa->en_seachQ : nullptr, u"select *  from kest_en where 1=1 ",
            {{Edit8, u" and (en like '{T}%')"},
             {Edit9, u" and (en like '%{T}%')"},
             {Edit10, u" and (zh like '%{T}%')  "}},
            u"", nullptr);
}

void TForm1::seach5Click(TObject*) {
  RunSearch(DMa != nullptr ? DMa->xhy_seachQ : nullptr, u"select *  from kest_xhy where 1=1 ",
            {{Edit11, u" and (first1 like '%{T}%' )  "}, {Edit12, u" and (end1 like '%{T}%' )  "}},
            u"", nullptr);
}

void TForm1::Button2Click(TObject*) {
  // Clears only the edits; the query and its result stay as they are.
  for (TEdit* e : {seachEdit, se2, se3, se4}) e->SetText(u"");
}
void TForm1::Button4Click(TObject*) {
  for (TEdit* e : {Edit2, Edit3, Edit4}) e->SetText(u"");
}
void TForm1::Button6Click(TObject*) {
  for (TEdit* e : {Edit5, Edit6, Edit7}) e->SetText(u"");
}
void TForm1::Button8Click(TObject*) {
  for (TEdit* e : {Edit8, Edit9, Edit10}) e->SetText(u"");
}
void TForm1::Button10Click(TObject*) {
  for (TEdit* e : {Edit11, Edit12}) e->SetText(u"");
}

// Pasted text is filtered like typed keys: digits 0 to 9 for se3, stroke codes 1 to 5 for se4.
void TForm1::se3Paste(TObject*, std::u16string& text) { KeepOnly(text, u'0', u'9'); }
void TForm1::se4Paste(TObject*, std::u16string& text) { KeepOnly(text, u'1', u'5'); }

// Both bounds are inclusive, e.g. "a1b9" kept from 0 to 9 gives "19"; text with nothing allowed
// becomes empty.
void TForm1::KeepOnly(std::u16string& text, char16_t low, char16_t high) {
  std::u16string kept;
  for (char16_t c : text)
    if (c >= low && c <= high) kept += c;
  text = kept;
}

// Enter runs the page's search; the key goes on to the edit unless said otherwise.
void TForm1::seachEditKeyPress(TObject* sender, char16_t& key) { EnterSearches(key, &TForm1::seachClick, sender); }
// The key is taken by value, so Enter also reaches the edit after the search.
void TForm1::se2KeyPress(TObject* sender, char16_t& key) { EnterSearches(key, &TForm1::seachClick, sender); }
void TForm1::se3KeyPress(TObject* sender, char16_t& key) { DigitKey(key, u'0', u'9', sender); }
void TForm1::se4KeyPress(TObject* sender, char16_t& key) { DigitKey(key, u'1', u'5', sender); }
void TForm1::Edit4KeyPress(TObject* sender, char16_t& key) { EnterSearches(key, &TForm1::seach2Click, sender); }
void TForm1::Edit2KeyPress(TObject* sender, char16_t& key) { EnterSearches(key, &TForm1::seach2Click, sender); }
void TForm1::Edit5KeyPress(TObject* sender, char16_t& key) { EnterSearches(key, &TForm1::seach3Click, sender); }
void TForm1::Edit8KeyPress(TObject* sender, char16_t& key) { EnterSearches(key, &TForm1::seach4Click, sender); }
void TForm1::Edit11KeyPress(TObject* sender, char16_t& key) { EnterSearches(key, &TForm1::seach5Click, sender); }

void TForm1::EnterSearches(char16_t key, void (TForm1::*search)(TObject*), TObject* sender) {
  if (key == u'\r') (this->*search)(sender);
}

// Enter searches and is dropped; of the rest only the digits low to high and Backspace.
void TForm1::DigitKey(char16_t& key, char16_t low, char16_t high, TObject* sender) {
  // Whichever digit edit got the key, the character search runs; setting key to 0 keeps Enter out
  // of the edit.
  if (key == u'\r') {
    seachClick(sender);
    key = 0;
  } else if (!(key >= low && key <= high) && key != u'\b') {
    key = 0;
  }
}
