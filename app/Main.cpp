// Entry point: the splash window at once, then the main window, the about box and the data
// module in that order, the message loop, and the splash window released after it.
#include <windows.h>

#include "app/Program.h"
#include "framework/forms/Application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  new TApplication(nullptr);
  Application->Initialize();
  StartProgram();
  RunProgram();
  // The other forms go with the application.
  FreeObject(Application);
  return 0;
}
