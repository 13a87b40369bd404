#pragma once
// TWinSysButton: one caption button of a skinned frame, made from a button section
// of the skin.
#include <windows.h>

#include "skin/data/DataSkinObject.h"
#include "skin/form/NCObject.h"

// Frame 4 of a caption-button image: inactive or disabled.
constexpr int kCaptionFrameInactive = 4;

class TWinSysButton : public TNCObject {
  DECLARE_CLASS(TWinSysButton, TNCObject)
  TWinSysButton(TWinSkinForm* form, TDataSkinSysButton* skinButton) : TNCObject(form), SkinButton(skinButton) {}

  // Over the title bar as it was composed, in the frame of the current state.
  void Paint() override;
  // The frame the state and the button's switches call for.
  int FrameIndex() const;
  // Draws a frame of the image stretched into Rect, magenta transparent.
  void DrawFrame(HDC dc, int frame);

  // Cleared when the skin the button came from is replaced.
  TWeakRef<TDataSkinSysButton> SkinButton;

 private:
  // Each frame as last stretched: the buttons are drawn at every frame paint.
  TOwned<TBitmap> frames_[kCaptionFrameInactive + 1];
};
