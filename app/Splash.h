#pragma once
// The splash window fm and the about box fm2: one design, a 400 x 300 picture with the
// version label, closed by a click on the picture or by its timer.
#include "framework/controls/Image.h"
#include "framework/controls/Label.h"
#include "framework/forms/CustomForm.h"
#include "framework/forms/Timer.h"

class Tfm : public TForm {
  DECLARE_CLASS(Tfm, TForm)
  explicit Tfm(TComponent* owner) : Tfm(owner, u"fm") {}

  TImage* Image1;
  TLabel* Label1;
  TTimer* Timer1;

  // Closes the window, then disables the timer.
  void Timer1Timer(TObject* sender);
  void Image1Click(TObject* sender);

 protected:
  Tfm(TComponent* owner, const char16_t* name);
};

class Tfm2 : public Tfm {
  DECLARE_CLASS(Tfm2, Tfm)
  explicit Tfm2(TComponent* owner) : Tfm(owner, u"fm2") {}

 protected:
  // The modal box also closes from the keyboard (Escape, Enter, Space), as a click closes it:
  // it holds no control that could take the focus.
  void KeyDown(WORD& key, TShiftState shift) override;
};

extern Tfm* fm;
extern Tfm2* fm2;
