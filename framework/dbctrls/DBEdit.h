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
#include "framework/controls/Edit.h"
#include "framework/dbctrls/FieldBinding.h"

class TDBEdit : public TCustomEdit, public TFieldBinding {
  DECLARE_CLASS(TDBEdit, TCustomEdit)
  explicit TDBEdit(TComponent* owner);

 protected:
  void BeforeDestruction() override;
};
