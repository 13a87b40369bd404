#include "framework/dbctrls/DBText.h"

#include "framework/controls/ControlProperties.h"
#include "framework/data/DataSource.h"
#include "framework/data/Field.h"

IMPLEMENT_CLASS_WITH_PROPERTIES(TDBText) {
  PublishColor(p);
  PublishFont(p);
  p.Object<TDataSource>(u"DataSource", &TDBText::DataSource, &TDBText::SetDataSource);
  p.Text(u"DataField", &TDBText::DataField, &TDBText::SetDataField);
  p.Boolean(u"AutoSize", &TDBText::AutoSize, &TDBText::SetAutoSize);
  p.Boolean(u"Transparent", &TDBText::Transparent, &TDBText::SetTransparent);
  p.Enum<TAlignment>(u"Alignment", &TDBText::Alignment, &TDBText::SetAlignment);
  p.Enum<TTextLayout>(u"Layout", &TDBText::Layout, &TDBText::SetLayout);
  p.Boolean(u"WordWrap", &TDBText::WordWrap, &TDBText::SetWordWrap);
}

TDBText::TDBText(TComponent* owner) : TCustomLabel(owner), link_(new TFieldDataLink) {
  SetAutoSize(false);
  SetShowAccelChar(false);
  link_->OnDataChange = [this](TObject*) { DataChange(); };
}

void TDBText::BeforeDestruction() {
  link_->OnDataChange = nullptr;
  link_->SetDataSource(nullptr);
  TCustomLabel::BeforeDestruction();
}

std::u16string TDBText::GetLabelText() const { return link_->FieldText(); }

void TDBText::DataChange() {
  if (AutoSize()) AdjustBounds();
  Invalidate();
}
