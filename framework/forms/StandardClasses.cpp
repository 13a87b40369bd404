// The framework's classes, events, placements and stored data as form descriptions name
// them.  The reader registers these before its first look-up.
#include "framework/controls/Bevel.h"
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
#include "framework/controls/Splitter.h"
#include "framework/controls/TabSheet.h"
#include "framework/controls/ToolBar.h"
#include "framework/controls/ToolButton.h"
#include "framework/core/Stream.h"
#include "framework/forms/CustomForm.h"
#include "framework/forms/DataModule.h"
#include "framework/forms/FormReader.h"
#include "framework/forms/Timer.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/ImageList.h"
#include "framework/graphics/Picture.h"
#include "framework/menus/MainMenu.h"
#include "framework/menus/PopupMenu.h"

namespace {

// Takes the child only when it is a control and the parent is a windowed control. Otherwise it
// answers false, so the reader goes on to ask the next adopter.
bool AdoptControl(TComponent* parent, TComponent* child) {
  auto* control = As<TControl>(child);
  auto* container = As<TWinControl>(parent);
  if (control == nullptr || container == nullptr) return false;
  control->SetParent(container);
  return true;
}

// A menu item written inside a menu goes into that menu's Items(), and one written inside another
// item becomes a sub-item of it. Any other parent answers false.
bool AdoptMenuItem(TComponent* parent, TComponent* child) {
  auto* item = As<TMenuItem>(child);
  if (item == nullptr) return false;
  if (auto* menu = As<TMenu>(parent)) {
    menu->Items()->Add(item);
    return true;
  }
  if (auto* owner = As<TMenuItem>(parent)) {
    owner->Add(item);
    return true;
  }
  return false;
}

// Registered last, this adopter is asked first. A tab sheet in a page control is therefore placed
// through SetPageControl before AdoptControl gets a chance to set its parent.
bool AdoptTabSheet(TComponent* parent, TComponent* child) {
  auto* sheet = As<TTabSheet>(child);
  auto* pages = As<TPageControl>(parent);
  if (sheet == nullptr || pages == nullptr) return false;
  sheet->SetPageControl(pages);
  return true;
}

// Picture.Data is a single value, so the index is always 0 and is ignored.
void LoadPicture(TObject& target, TStream& data, int) { static_cast<TPicture&>(target).LoadFromStream(data); }

// A bitmap takes any picture the program stores (BMP, PNG, JPEG), as pixels.
void LoadBitmap(TObject& target, TStream& data, int) {
  // The data is loaded into a temporary TPicture, which reads BMP, PNG or JPEG. The bitmap then
  // takes that picture's graphic, and TOwned releases the temporary when the function returns.
  TOwned<TPicture> picture(new TPicture);
  picture->LoadFromStream(data);
  static_cast<TBitmap&>(target).Assign(picture->Graphic());
}

// ( {A} {B} ... ): the list holds these images, in order.
void LoadImageList(TObject& target, TStream& data, int index) {
  auto& list = static_cast<TImageList&>(target);
  // Entry 0 clears the list, so the description replaces whatever images the list held. For (
  // {TOOL0} {TOOL1} ), the calls come with index 0 and then 1, leaving exactly those two images in
  // that order.
  if (index == 0) list.Clear();
  TOwned<TPicture> picture(new TPicture);
  picture->LoadFromStream(data);
  TOwned<TBitmap> image(new TBitmap);
  image->Assign(picture->Graphic());
  list.Add(*image, nullptr);
}

}  // namespace

void RegisterStandardClasses() {
  // Only these classes can be named in a description. Any other class name finds no factory.
  RegisterComponentClasses<TBevel, TBitBtn, TButton, TCheckBox, TCoolBar, TEdit, TGroupBox, TImage, TLabel,
                           TPageControl, TPanel, TSplitter, TTabSheet, TToolBar, TToolButton, TTimer, TImageList,
                           TMainMenu, TPopupMenu, TMenuItem>();

  RegisterEvent(u"OnClick", &TControl::OnClick);
  RegisterEvent(u"OnDblClick", &TControl::OnDblClick);
  RegisterEvent(u"OnResize", &TControl::OnResize);
  RegisterEvent(u"OnMouseDown", &TControl::OnMouseDown);
  RegisterEvent(u"OnMouseUp", &TControl::OnMouseUp);
  RegisterEvent(u"OnMouseMove", &TControl::OnMouseMove);
  RegisterEvent(u"OnContextPopup", &TControl::OnContextPopup);
  RegisterEvent(u"OnEnter", &TWinControl::OnEnter);
  RegisterEvent(u"OnExit", &TWinControl::OnExit);
  RegisterEvent(u"OnKeyDown", &TWinControl::OnKeyDown);
  RegisterEvent(u"OnKeyUp", &TWinControl::OnKeyUp);
  RegisterEvent(u"OnKeyPress", &TWinControl::OnKeyPress);
  RegisterEvent(u"OnChange", &TCustomEdit::OnChange);
  RegisterEvent(u"OnPaste", &TCustomEdit::OnPaste);
  // OnChange is registered on both TCustomEdit and TCustomTabControl, and OnClick on both TControl
  // and TMenuItem. Look-up takes the nearest registration along the target's class chain, so each
  // class binds its own field.
  RegisterEvent(u"OnChange", &TCustomTabControl::OnChange);
  RegisterEvent(u"OnChanging", &TCustomTabControl::OnChanging);
  RegisterEvent(u"OnMoved", &TSplitter::OnMoved);
  RegisterEvent(u"OnCreate", &TCustomForm::OnCreate);
  RegisterEvent(u"OnDestroy", &TCustomForm::OnDestroy);
  RegisterEvent(u"OnShow", &TCustomForm::OnShow);
  RegisterEvent(u"OnHide", &TCustomForm::OnHide);
  RegisterEvent(u"OnActivate", &TCustomForm::OnActivate);
  RegisterEvent(u"OnDeactivate", &TCustomForm::OnDeactivate);
  RegisterEvent(u"OnClose", &TCustomForm::OnClose);
  RegisterEvent(u"OnCloseQuery", &TCustomForm::OnCloseQuery);
  RegisterEvent(u"OnCreate", &TDataModule::OnCreate);
  RegisterEvent(u"OnDestroy", &TDataModule::OnDestroy);
  RegisterEvent(u"OnTimer", &TTimer::OnTimer);
  RegisterEvent(u"OnClick", &TMenuItem::OnClick);
  RegisterEvent(u"OnPopup", &TPopupMenu::OnPopup);

  // Later registrations are asked first, so the order here is tab sheet, then menu item, then
  // control.
  RegisterChildAdopter(AdoptControl);
  RegisterChildAdopter(AdoptMenuItem);
  RegisterChildAdopter(AdoptTabSheet);

  // The same property name, Data, loads differently by target class. A picture keeps the stream as
  // its own graphic, while a bitmap converts it to pixels.
  RegisterDefinedProperty(TPicture::StaticClass(), u"Data", LoadPicture);
  RegisterDefinedProperty(TBitmap::StaticClass(), u"Data", LoadBitmap);
  RegisterDefinedProperty(TImageList::StaticClass(), u"Images", LoadImageList);
}
