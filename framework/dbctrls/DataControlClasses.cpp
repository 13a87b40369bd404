// The data-aware controls as form descriptions name them: their classes and a grid's
// columns, < item FieldName = 'word' Width = 120 end ... >.
#include "framework/dbctrls/DataControlClasses.h"

#include "framework/dbctrls/DBCtrlGrid.h"
#include "framework/dbctrls/DBEdit.h"
#include "framework/dbctrls/DBGrid.h"
#include "framework/dbctrls/DBText.h"
#include "framework/forms/FormReader.h"

void RegisterDataControlClasses() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterComponentClasses<TDBGrid, TDBCtrlGrid, TDBEdit, TDBText>();
  RegisterCollection(TDBGrid::StaticClass(), u"Columns",
                     {[](TObject& grid) { static_cast<TDBGrid&>(grid).Columns()->Clear(); },
                      [](TObject& grid) -> TPersistent* { return static_cast<TDBGrid&>(grid).Columns()->Add(); }});
}
