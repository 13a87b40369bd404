/*
 * Defines the splash window and the about box. Both constructors read the same form description FM
 * through one binding of three fields and two handlers, so the two differ only in name and in the
 * about box's keyboard closing.
 */
#include "app/Splash.h"

#include "framework/core/Property.h"
#include "framework/forms/FormReader.h"

Tfm* fm = nullptr;
Tfm2* fm2 = nullptr;

IMPLEMENT_CLASS(Tfm)
IMPLEMENT_CLASS(Tfm2)

namespace {

const TFormBinding<Tfm>& Binding() {
  static const TFormBinding<Tfm> binding{
      {FORM_FIELD(Tfm, Image1), FORM_FIELD(Tfm, Label1), FORM_FIELD(Tfm, Timer1)},
      {FORM_METHOD(Tfm, Timer1Timer), FORM_METHOD(Tfm, Image1Click)},
  };
  return binding;
}

}  // namespace

Tfm::Tfm(TComponent* owner, const char16_t* name) : TForm(owner) {
  SetName(name);
  ReadForm(this, u"FM", Binding());
}

void Tfm::Timer1Timer(TObject*) {
  Close();
  Timer1->SetEnabled(false);
}

void Tfm::Image1Click(TObject*) { Close(); }

void Tfm2::KeyDown(WORD& key, TShiftState shift) {
  Tfm::KeyDown(key, shift);
  // Only keys pressed with no modifier held.
  if (shift == 0 && (key == VK_ESCAPE || key == VK_RETURN || key == VK_SPACE)) {
    key = 0;
    Close();
  }
}
