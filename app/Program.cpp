#include "app/Program.h"

#include "app/DMa.h"
#include "app/Form1.h"
#include "app/PrivateFonts.h"
#include "app/Splash.h"
#include "framework/forms/Application.h"

void StartProgram() {
  Application->SetTitle(u"青禾词典");
  // Its key derivation runs beside the splash and the main window's creation; the data
  // module, made after them, takes the open database or reports why it did not open.
  TDMa::OpenDatabaseAhead();
  // Before the first page is drawn.
  AddPrivateFonts();
  // Owned by the application but not made by CreateForm: it does not become the main window.
  fm = new Tfm(Application);
  fm->Show();
  fm->Update();
  Application->CreateForm(Form1);
  Application->CreateForm(fm2);
  Application->CreateForm(DMa);
}

void RunProgram() {
  Application->Run();
  fm->Hide();
  FreeAndNil(fm);
}
