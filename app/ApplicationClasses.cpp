// The classes of layers above the framework that the program's form descriptions name.
#include "browser/EmbeddedWB.h"
#include "framework/core/Stream.h"
#include "framework/dbctrls/DataControlClasses.h"
#include "framework/forms/FormReader.h"
#include "skin/data/SkinData.h"

void RegisterApplicationClasses() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterDataControlClasses();
  RegisterComponentClasses<TEmbeddedWB, TSkinData>();
  // The stored value of SkinStream: its length, then the package.
  RegisterDefinedProperty(TSkinData::StaticClass(), u"SkinStream",
                          [](TObject& target, TStream& data, int) { static_cast<TSkinData&>(target).ReadSkinStream(data); });
  RegisterEvent(u"OnNavigateComplete2", &TEWB::OnNavigateComplete2);
  RegisterEvent(u"OnNavigateError", &TEWB::OnNavigateError);
  RegisterEvent(u"OnNewWindow3", &TEWB::OnNewWindow3);
}
