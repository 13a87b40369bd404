#pragma once
// Fixtures of the skin data tests: packages built in memory, files of the source tree.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/skinpack/PackageFile.h"

// A file below the source tree (Unix path relative to it), read whole.
std::vector<uint8_t> SourceFile(const std::string& relative);
std::vector<uint8_t> Bytes(const std::string& text);
// A package file of these members, version 70000 unless given.
std::vector<uint8_t> Package(const std::vector<TPackMember>& members, int32_t version = 70000);

#include <functional>

#include "framework/graphics/Bitmap.h"

// A 24-bit BMP file of w x h pixels, colour(x, y) as 0x00BBGGRR, rows top-down.
std::vector<uint8_t> Bmp24(int w, int h, const std::function<uint32_t(int x, int y)>& colour);
// The same pixels as a bitmap.
TBitmap* Bitmap24(int w, int h, const std::function<uint32_t(int x, int y)>& colour);
// 0x00BBGGRR of a pixel.
uint32_t PixelOf(const TBitmap& b, int x, int y);

class TSkinData;
// A skin data component (unowned, not loaded as part of a form) with this package read
// through its stored property.  Members: the definition first, named skin.ini.
TSkinData* LoadedSkin(const std::string& definition, std::vector<TPackMember> images = {});
// The stored property's value for a package file.
std::vector<uint8_t> StoredValue(const std::vector<uint8_t>& package);
