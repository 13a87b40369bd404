#pragma once
// What a control bound to one field holds: its field data link and the published pair
// DataSource and DataField.  TDBEdit and TDBText mix it in; the control is told of every
// change of the value the link shows, and unbinds in its BeforeDestruction.
#include <functional>
#include <string>

#include "framework/core/Object.h"
#include "framework/data/DataLink.h"

class TDataSource;
class TField;

class TFieldBinding {
 public:
  TDataSource* DataSource() const { return link_->DataSource(); }
  void SetDataSource(TDataSource* source) { link_->SetDataSource(source); }
  const std::u16string& DataField() const { return link_->FieldName(); }
  void SetDataField(const std::u16string& name) { link_->SetFieldName(name); }
  // The bound field while its data set is open, else null.
  TField* Field() const { return link_->Field(); }

  TFieldBinding(const TFieldBinding&) = delete;
  TFieldBinding& operator=(const TFieldBinding&) = delete;

 protected:
  explicit TFieldBinding(std::function<void()> dataChanged) : link_(new TFieldDataLink) {
    link_->OnDataChange = [changed = std::move(dataChanged)](TObject*) { changed(); };
  }
  ~TFieldBinding() = default;
  // Quietly: the control is being taken apart.
  void Unbind() {
    link_->OnDataChange = nullptr;
    link_->SetDataSource(nullptr);
  }
  // The field's text of the current (or displayed) record; empty without one.
  std::u16string FieldText() const { return link_->FieldText(); }

 private:
  TOwned<TFieldDataLink> link_;
};
