#pragma once
// The main window: the menu band, the toolbar band with the advertisement strip, the page
// control with the home tab and the five dictionary tabs, and the status bar.  Its
// layout is the form description Form1.form; this class holds the behaviour.
#include <functional>
#include <string>
#include <vector>

#include "browser/EmbeddedWB.h"
#include "framework/controls/BitBtn.h"
#include "framework/controls/Button.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/CoolBar.h"
#include "framework/controls/Edit.h"
#include "framework/controls/GroupBox.h"
#include "framework/controls/Image.h"
#include "framework/controls/Label.h"
#include "framework/controls/PageControl.h"
#include "framework/controls/Panel.h"
#include "framework/controls/TabSheet.h"
#include "framework/controls/ToolBar.h"
#include "framework/controls/ToolButton.h"
#include "framework/data/ADOQuery.h"
#include "framework/dbctrls/DBCtrlGrid.h"
#include "framework/dbctrls/DBEdit.h"
#include "framework/dbctrls/DBGrid.h"
#include "framework/dbctrls/DBText.h"
#include "framework/forms/CustomForm.h"
#include "framework/forms/Timer.h"
#include "framework/graphics/ImageList.h"
#include "framework/menus/MainMenu.h"
#include "framework/menus/PopupMenu.h"

struct TDetailPage;
class TSkinData;

class TForm1 : public TForm {
  DECLARE_CLASS(TForm1, TForm)
  explicit TForm1(TComponent* owner);

  // The skin: two skin data components with the stored package.
  TSkinData *SkinData1, *SkinData2;

  // Menu band.
  TCoolBar* CoolBar2;
  TToolBar* ToolBar1;
  TImage* Image1;
  TMainMenu* MainMenu2;
  TMenuItem *B1, *N2, *O1, *N3, *N4, *X1;  // 基本功能
  TMenuItem *E1, *F1, *X2;                 // 扩展功能
  TMenuItem *T1, *O2;                      // 工具
  TMenuItem *L1, *N5, *N6;                 // 在线链接
  TMenuItem *H1, *H2, *T2, *A2;            // 帮助

  // Toolbar band.
  TCoolBar* CoolBar1;
  TToolBar* ToolBar2;
  TToolButton *ToolButton1, *ToolButton2, *ToolButton4, *ToolButton7, *ToolButton9;
  TLabel* Label1;  // the spacer
  TImageList *ImageList1, *ImageList3;
  TPanel* Panel27;
  TEmbeddedWB *ewb22, *EWB2;

  // Pages.
  TPageControl* pc1;
  TTabSheet *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4, *TabSheet5, *TabSheet6;
  TEmbeddedWB *ewb11, *EWB1;
  TEmbeddedWB *ewb_hz, *ewb_cd, *EWB_cy, *EWB_en, *ewb_xhy;
  TPopupMenu* PopupMenu1;
  TMenuItem* N1;
  TBitBtn* BitBtn1;

  // Status bar.
  TPanel* Panel1;
  TPanel* timeP;
  TEdit* Edit1;  // the SQL text of the last search, hidden

  // Search conditions and buttons, page by page.
  TGroupBox *GroupBox1, *GroupBox2, *GroupBox3, *GroupBox4, *GroupBox5;
  TEdit *seachEdit, *se2, *se3, *se4;
  TToolBar* ToolBar3;
  TToolButton *ToolButton3, *ToolButton5, *ToolButton6, *ToolButton8, *ToolButton10;
  TCheckBox* CheckBox1;
  TEdit *Edit4, *Edit2, *Edit3;
  TEdit *Edit5, *Edit6, *Edit7;
  TEdit *Edit8, *Edit9, *Edit10;
  TEdit *Edit11, *Edit12;
  TButton *Button1, *Button2, *Button3, *Button4, *Button5, *Button6, *Button7, *Button8, *Button9,
      *Button10;
  // The result lists.
  TDBCtrlGrid* DBCtrlGrid1;
  TDBText* DBText1;
  TDBGrid *DBGrid2, *DBGrid1, *DBGrid3, *DBGrid4;
  // Hidden: the record-identifier edits click the buttons, whose handlers render the pages.
  TDBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4, *DBEdit5;
  TButton *Button11, *Button12, *Button13, *Button14, *Button15;

  TTimer *Timer1, *Timer5;

  // The five searches.
  void seachClick(TObject* sender);
  void seach2Click(TObject* sender);
  void seach3Click(TObject* sender);
  void seach4Click(TObject* sender);
  void seach5Click(TObject* sender);
  // Reset buttons: empty the edits of their page.
  void Button2Click(TObject* sender);
  void Button4Click(TObject* sender);
  void Button6Click(TObject* sender);
  void Button8Click(TObject* sender);
  void Button10Click(TObject* sender);
  void seachEditKeyPress(TObject* sender, char16_t& key);
  void se2KeyPress(TObject* sender, char16_t& key);
  void se3KeyPress(TObject* sender, char16_t& key);
  void se4KeyPress(TObject* sender, char16_t& key);
  void se3Paste(TObject* sender, std::u16string& text);
  void se4Paste(TObject* sender, std::u16string& text);
  void Edit4KeyPress(TObject* sender, char16_t& key);
  void Edit2KeyPress(TObject* sender, char16_t& key);
  void Edit5KeyPress(TObject* sender, char16_t& key);
  void Edit8KeyPress(TObject* sender, char16_t& key);
  void Edit11KeyPress(TObject* sender, char16_t& key);

  // Detail pages: the record-identifier edits click the hidden buttons.
  void DBEdit1Change(TObject* sender);
  void DBEdit2Change(TObject* sender);
  void DBEdit3Change(TObject* sender);
  void DBEdit4Change(TObject* sender);
  void Button11Click(TObject* sender);  // English
  void Button12Click(TObject* sender);  // idioms
  void Button13Click(TObject* sender);  // words
  void Button14Click(TObject* sender);  // characters
  void Button15Click(TObject* sender);  // sayings
  // The cover pages of the home tab and of the advertisement strip.
  void loadindexdefault();
  void loadaddefault();

  // Where the "提示" messages go; a message box when not set (tools set it).
  std::function<void(const std::u16string& text)> OnPrompt;

  void FormCreate(TObject* sender);
  void ToolButton1Click(TObject* sender);
  void ToolButton2Click(TObject* sender);
  void ToolButton4Click(TObject* sender);
  void ToolButton7Click(TObject* sender);
  void ToolButton9Click(TObject* sender);
  void BitBtn1Click(TObject* sender);
  void N1Click(TObject* sender);
  void X1Click(TObject* sender);
  void A2Click(TObject* sender);
  // Stroke-code buttons: "一" "丨" "丿" "丶" "乙" put 1 to 5 into se4 at its caret.
  void ToolButton3Click(TObject* sender);
  void ToolButton5Click(TObject* sender);
  void ToolButton6Click(TObject* sender);
  void ToolButton8Click(TObject* sender);
  void ToolButton10Click(TObject* sender);

  // Online panes and outside links.
  void Timer1Timer(TObject* sender);
  void Timer5Timer(TObject* sender);
  void ewb11NavigateComplete2(TObject* sender, TObject* pDisp, const std::u16string& URL);
  void ewb11NavigateError(TObject* sender, TObject* pDisp, const std::u16string& URL, const std::u16string& Frame,
                          int32_t StatusCode, bool& Cancel);
  void ewb22NavigateComplete2(TObject* sender, TObject* pDisp, const std::u16string& URL);
  void ewb22NavigateError(TObject* sender, TObject* pDisp, const std::u16string& URL, const std::u16string& Frame,
                          int32_t StatusCode, bool& Cancel);
  void ewb_cdNewWindow3(TObject* sender, TObject*& ppDisp, bool& Cancel, uint32_t dwFlags,
                        const std::u16string& bstrUrlContext, const std::u16string& bstrUrl);
  void Image1Click(TObject* sender);
  void N5Click(TObject* sender);
  void N6Click(TObject* sender);
  void H2Click(TObject* sender);

  // Home flag and advertisement flag: a navigation error of the online pane below the
  // cover sets its flag to no, and the cover then stays.
  bool HomeFlag() const { return homeFlag_; }
  bool AdvertisementFlag() const { return adFlag_; }
  // The address of the last new-window request of a detail pane, until the shell has it.
  const std::u16string& PendingOutsideAddress() const { return pendingAddress_; }

 private:
  struct TCondition {
    TEdit* Edit;
    const char16_t* Fragment;
  };
  // The search steps shared by all five dictionaries.
  void RunSearch(TADOQuery* query, const char16_t* base, const std::vector<TCondition>& conditions,
                 const std::u16string& wildcard, const std::function<bool()>& validate);
  void Prompt(const std::u16string& text);
  void EnterSearches(char16_t key, void (TForm1::*search)(TObject*), TObject* sender);
  void DigitKey(char16_t& key, char16_t low, char16_t high, TObject* sender);
  // Keeps only the characters a digit edit allows in pasted text.
  static void KeepOnly(std::u16string& text, char16_t low, char16_t high);
  bool searching_ = false;

  void OpenPage(TTabSheet* page);
  void CloseCurrentPage();
  void InsertStroke(char16_t digit);
  void RenderDetail(const TDetailPage& page, TADOQuery* query, TEmbeddedWB* pane);
  void NavigateOnline(TEmbeddedWB* pane, const std::u16string& address, bool& flag);

  bool homeFlag_ = false, adFlag_ = false;
  std::u16string pendingAddress_;
};

extern TForm1* Form1;
