#include "skin/form/NCObject.h"

#include "framework/core/Property.h"
#include "skin/data/SkinData.h"
#include "skin/form/WinSkinForm.h"

IMPLEMENT_CLASS(TNCObject)

void TNCObject::MouseDown() {
  if (TNCObject* hot = Form->Hot(); hot != nullptr && hot != this) hot->MouseLeave();
  if (!Visible) return;
  Form->SetHot(this);
  State = ncsPressed;
  Paint();
}

void TNCObject::MouseUp() {
  if (!Visible) return;
  State = ncsHot;
  Paint();
}

void TNCObject::MouseEnter() {
  if (Form->Hot() == this) return;
  if (TNCObject* hot = Form->Hot()) hot->MouseLeave();
  if (!Visible) return;
  Form->SetHot(this);
  State = ncsHot;
  Paint();
}

void TNCObject::MouseLeave() {
  if (!Visible) return;
  Form->SetHot(nullptr);
  State = ncsNormal;
  Paint();
  if (TSkinData* data = Form->SkinData()) {
    data->HideCaptionHint();
    data->HintCount = 0;
  }
}
