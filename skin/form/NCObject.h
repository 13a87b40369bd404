#pragma once
// TNCObject: something in a window's non-client area that can be hot or pressed (a
// caption button, a menu-bar item).  It keeps its own state and place; its form
// skinner keeps which object is under the mouse.
#include "framework/core/Object.h"
#include "framework/core/Types.h"

class TWinSkinForm;

// Frames and states of non-client objects.
enum : int32_t { ncsNormal = 1, ncsPressed = 2, ncsHot = 3 };

class TNCObject : public TObject {
  DECLARE_CLASS(TNCObject, TObject)
  explicit TNCObject(TWinSkinForm* form) : Form(form) {}

  virtual void MouseDown();
  virtual void MouseUp();
  virtual void MouseEnter();
  virtual void MouseLeave();
  // Draws the object in its current state into the window DC.
  virtual void Paint() {}

  TWinSkinForm* Form;
  TRect Rect;
  bool Visible = false;
  int32_t State = ncsNormal;
  bool Enabled = true;
};
