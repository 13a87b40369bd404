// The classes of layers above the framework that the program's form descriptions name.
#include "browser/EmbeddedWB.h"
#include "framework/forms/FormReader.h"

void RegisterApplicationClasses() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterComponentClasses<TEmbeddedWB>();
  RegisterEvent(u"OnNavigateComplete2", &TEWB::OnNavigateComplete2);
  RegisterEvent(u"OnNavigateError", &TEWB::OnNavigateError);
  RegisterEvent(u"OnNewWindow3", &TEWB::OnNewWindow3);
}
