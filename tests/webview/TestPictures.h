#pragma once
// Pictures the webview tests build in memory.
#include <cstdint>
#include <string>

// A w x h 24-bit BMP, every pixel one colour.
std::string SolidBmp(int w, int h, uint8_t r, uint8_t g, uint8_t b);
