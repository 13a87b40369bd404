#pragma once
// The ink of a drawing: its dark pixels, cropped to where there are any, so that a text drawn
// by the view and the same text drawn another way can be compared pixel by pixel.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/core/Types.h"
#include "tests/harness/Gui/Gui.h"

// 0x00RRGGBB darker than middle grey.
inline bool Dark(uint32_t rgb) {
  int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return (r * 3 + g * 6 + b) / 10 < 128;
}

struct TInk {
  int Width = 0, Height = 0;
  std::vector<bool> Mask;
  int Count() const { return static_cast<int>(std::count(Mask.begin(), Mask.end(), true)); }
  // Pixels that differ, when both have the same size; -1 otherwise.
  int Difference(const TInk& other) const {
    if (Width != other.Width || Height != other.Height) return -1;
    int n = 0;
    for (size_t i = 0; i < Mask.size(); ++i) n += Mask[i] != other.Mask[i] ? 1 : 0;
    return n;
  }
};

// pixel(x, y) gives 0x00RRGGBB for 0 <= x < width, 0 <= y < height.
template <class Pixel>
TInk InkOf(int width, int height, Pixel pixel) {
  int left = width, top = height, right = -1, bottom = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (Dark(pixel(x, y))) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  TInk ink;
  if (right < 0) return ink;
  ink.Width = right - left + 1;
  ink.Height = bottom - top + 1;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) ink.Mask.push_back(Dark(pixel(x, y)));
  return ink;
}

// The ink within an area of a capture (the part of the area outside the capture is blank).
inline TInk InkInCapture(const TCapture& capture, const TRect& area) {
  return InkOf(area.Width(), area.Height(), [&](int x, int y) -> uint32_t {
    int cx = area.Left + x, cy = area.Top + y;
    if (cx < 0 || cy < 0 || cx >= capture.Width || cy >= capture.Height) return 0xFFFFFF;
    return capture.At(cx, cy);
  });
}
