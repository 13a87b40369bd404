#pragma once
// A windowless label that shows one field of its data source's current record (or of
// the record a control grid is painting).  Not sized to its text unless AutoSize is set.
//
//   text->SetDataSource(source);
//   text->SetDataField(u"name");
#include "framework/controls/Label.h"
#include "framework/dbctrls/FieldBinding.h"

class TDBText : public TCustomLabel, public TFieldBinding {
  DECLARE_CLASS(TDBText, TCustomLabel)
  explicit TDBText(TComponent* owner);

 protected:
  void BeforeDestruction() override;
  std::u16string GetLabelText() const override { return FieldText(); }

 private:
  void DataChange();
};
