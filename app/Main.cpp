// Entry point: the splash window at once, then the main window, the about box and the data
// module in that order, the message loop, and the splash window released after it.
#include <windows.h>

#include "app/DMa.h"
#include "app/Form1.h"
#include "app/PrivateFonts.h"
#include "app/Splash.h"
#include "framework/forms/Application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  new TApplication(nullptr);
  Application->Initialize();
  Application->SetTitle(u"青禾词典");
  // Before the first page is drawn.
  AddPrivateFonts();
  // Owned by the application but not made by CreateForm: it does not become the main window.
  fm = new Tfm(Application);
  fm->Show();
  fm->Update();
  Application->CreateForm(Form1);
  Application->CreateForm(fm2);
  Application->CreateForm(DMa);  // opens the database; the window's bound controls join it
  Application->Run();
  fm->Hide();
  FreeAndNil(fm);
  // The other forms go with the application.
  FreeObject(Application);
  return 0;
}
