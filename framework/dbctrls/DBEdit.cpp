#include "framework/dbctrls/DBEdit.h"

#include "framework/controls/ControlProperties.h"
#include "framework/data/DataSource.h"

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

// SetText raises OnChange only when the text differs from what is shown.
TDBEdit::TDBEdit(TComponent* owner) : TCustomEdit(owner), TFieldBinding([this] { SetText(FieldText()); }) {
  // Our data sources never edit: typing would only show a text that is not the field's.
  SetReadOnly(true);
}

void TDBEdit::BeforeDestruction() {
  Unbind();
  TCustomEdit::BeforeDestruction();
}
