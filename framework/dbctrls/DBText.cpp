/*
 * Publishes the label's properties for form descriptions and ties the label to its field binding.
 * Every change of the bound value re-measures the label (only with AutoSize) and repaints it. The
 * binding is dropped quietly before the label is taken apart.
 */
#include "framework/dbctrls/DBText.h"

#include "framework/controls/ControlProperties.h"
#include "framework/data/DataSource.h"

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

// AutoSize starts off, and an ampersand in a field's text is shown as typed rather than as an
// accelerator mark.
TDBText::TDBText(TComponent* owner) : TCustomLabel(owner), TFieldBinding([this] { DataChange(); }) {
  SetAutoSize(false);
  SetShowAccelChar(false);
}

void TDBText::BeforeDestruction() {
  Unbind();
  TCustomLabel::BeforeDestruction();
}

void TDBText::DataChange() {
  if (AutoSize()) AdjustBounds();
  Invalidate();
}
