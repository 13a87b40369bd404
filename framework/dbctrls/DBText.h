#pragma once
// A windowless label that shows one field of its data source's current record (or of
// the record a control grid is painting).  Not sized to its text unless AutoSize is set.
//
//   text->SetDataSource(source);
//   text->SetDataField(u"name");
#include <string>

#include "framework/controls/Label.h"
#include "framework/data/DataLink.h"

class TDataSource;
class TField;

class TDBText : public TCustomLabel {
  DECLARE_CLASS(TDBText, TCustomLabel)
  explicit TDBText(TComponent* owner);

  TDataSource* DataSource() const { return link_->DataSource(); }
  void SetDataSource(TDataSource* source) { link_->SetDataSource(source); }
  const std::u16string& DataField() const { return link_->FieldName(); }
  void SetDataField(const std::u16string& name) { link_->SetFieldName(name); }
  // The bound field while its data set is open, else null.
  TField* Field() const { return link_->Field(); }

 protected:
  void BeforeDestruction() override;
  std::u16string GetLabelText() const override;

 private:
  void DataChange();
  TOwned<TFieldDataLink> link_;
};
