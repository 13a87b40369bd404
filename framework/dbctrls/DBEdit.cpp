#include "framework/dbctrls/DBEdit.h"

#include "framework/controls/ControlProperties.h"
#include "framework/data/DataSource.h"
#include "framework/data/Field.h"

IMPLEMENT_CLASS_WITH_PROPERTIES(TDBEdit) {
  PublishText(p);
  PublishColor(p);
  PublishFont(p);
  p.Object<TDataSource>(u"DataSource", &TDBEdit::DataSource, &TDBEdit::SetDataSource);
  p.Text(u"DataField", &TDBEdit::DataField, &TDBEdit::SetDataField);
  p.Integer(u"MaxLength", &TDBEdit::MaxLength, &TDBEdit::SetMaxLength);
  p.Enum<TBorderStyle>(u"BorderStyle", &TDBEdit::BorderStyle, &TDBEdit::SetBorderStyle);
  p.Boolean(u"AutoSelect", &TDBEdit::AutoSelect, &TDBEdit::SetAutoSelect);
}

TDBEdit::TDBEdit(TComponent* owner) : TCustomEdit(owner), link_(new TFieldDataLink) {
  // Our data sources never edit: typing would only show a text that is not the field's.
  SetReadOnly(true);
  link_->OnDataChange = [this](TObject*) { DataChange(); };
}

void TDBEdit::BeforeDestruction() {
  link_->OnDataChange = nullptr;
  link_->SetDataSource(nullptr);
  TCustomEdit::BeforeDestruction();
}

void TDBEdit::DataChange() {
  // SetText raises OnChange only when the text differs from what is shown.
  SetText(link_->FieldText());
}
