#pragma once
// An edit that shows one field of its data source's current record.  Its text follows
// the data link: a query opening on its first record, a move to another record, a new
// result, and the query closing (the text becomes empty).  OnChange fires each time
// the text really changes that way, whether the edit is shown or hidden, with or
// without a window.  Nothing is ever written back: the user cannot type into it.
//
//   edit->SetDataSource(source);
//   edit->SetDataField(u"id");
//   edit->OnChange = [](TObject*) { /* render the record */ };
#include <string>

#include "framework/controls/Edit.h"
#include "framework/data/DataLink.h"

class TDataSource;
class TField;

class TDBEdit : public TCustomEdit {
  DECLARE_CLASS(TDBEdit, TCustomEdit)
  explicit TDBEdit(TComponent* owner);

  TDataSource* DataSource() const { return link_->DataSource(); }
  void SetDataSource(TDataSource* source) { link_->SetDataSource(source); }
  const std::u16string& DataField() const { return link_->FieldName(); }
  void SetDataField(const std::u16string& name) { link_->SetFieldName(name); }
  // The bound field while its data set is open, else null.
  TField* Field() const { return link_->Field(); }

 protected:
  void BeforeDestruction() override;

 private:
  void DataChange();
  TOwned<TFieldDataLink> link_;
};
