#pragma once
// The skin objects: one image strip cut into frames, with margins that stay unscaled,
// transparency, tiling, a style and text colours; and the five kinds that add to it.
// Plain data, filled by the definition loader and read by the skinners.
#include <cstdint>
#include <string>

#include "framework/core/Object.h"
#include "framework/core/Types.h"
#include "framework/graphics/Bitmap.h"

class TDataSkinObject : public TObject {
  DECLARE_CLASS(TDataSkinObject, TObject)
  explicit TDataSkinObject(std::string name);

  // The frame count to compute with: a count of 0 (a Frame=0 key) draws as one frame.
  int Frames() const { return FrameCount > 1 ? FrameCount : 1; }

  int32_t LeftWidth = 0;
  int32_t TopHeight = 0;
  int32_t RightWidth = 0;
  int32_t BottomHeight = 0;
  TOwned<TBitmap> Image;
  int32_t Trans = 0;
  int32_t Tile = 0;
  std::string Name;
  int32_t FrameCount = 0;
  int32_t Style = 0;
  int32_t NormalColour = -1;
  int32_t MouseOverColour = -1;
  int32_t PressedColour = -1;
  TColor NormalColour2 = 0;
  TColor MouseOverColour2 = 0;
  TColor PressedColour2 = 0;
};

class TDataSkinBorder : public TDataSkinObject {
  DECLARE_CLASS(TDataSkinBorder, TDataSkinObject)
  explicit TDataSkinBorder(std::string name);
  TOwned<TBitmap> Image2;
};

class TDataSkinBoxLabel : public TDataSkinObject {
  DECLARE_CLASS(TDataSkinBoxLabel, TDataSkinObject)
  explicit TDataSkinBoxLabel(std::string name);
  int32_t BackgroundLeftShift = 0;
  int32_t BackgroundRightShift = 0;
  int32_t BackgroundAlignment = 0;
};

class TDataSkinButton : public TDataSkinObject {
  DECLARE_CLASS(TDataSkinButton, TDataSkinObject)
  explicit TDataSkinButton(std::string name);
  TOwned<TBitmap> CheckImage;
  TOwned<TBitmap> RadioImage;
  int32_t RadioFrameCount = 0;
  int32_t CheckFrameCount = 0;
  bool HasNormalColour2 = false;
  bool HasMouseOverColour2 = false;
  bool HasPressedColour2 = false;
};

class TDataSkinSysButton : public TDataSkinObject {
  DECLARE_CLASS(TDataSkinSysButton, TDataSkinObject)
  explicit TDataSkinSysButton(std::string name);
  int32_t Action = 0;
  int32_t Align = 0;
  int32_t XCoord = 0;
  int32_t YCoord = 0;
  int32_t CombineOp = -1;
  int32_t Visibility = 0;
  int32_t Visibility1 = 0;
};

// TextShift is kept in LeftWidth, TextShiftVert in TopHeight, TextRightClip in
// RightWidth, the TextBack image in Image.
class TDataSkinTitle : public TDataSkinObject {
  DECLARE_CLASS(TDataSkinTitle, TDataSkinObject)
  explicit TDataSkinTitle(std::string name);
  int32_t TextAlignment = 0;
  int32_t TextBackground = 0;
  int32_t FontHeight = 14;
  int32_t TextBackLeft = 0;
  int32_t TextBackRight = 0;
  TColor ActiveTextColour = 0x1FFFFFFF;
  TColor InactiveTextColour = 0x1FFFFFFF;
};
