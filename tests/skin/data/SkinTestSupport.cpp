/*
 * Builds skin test inputs in memory: bytes of source files or text, package files from members,
 * 24-bit BMP files and bitmaps loaded from them, and skin data components read from a package.
 * LoadedSkin chains the steps: the definition text becomes the first member, Package builds the
 * file, StoredValue adds a length prefix, and ReadSkinStream reads the result.
 */
#include "tests/skin/data/SkinTestSupport.h"

#include <stdexcept>

#include "tools/skinpack/SkinPackTool.h"

std::vector<uint8_t> SourceFile(const std::string& relative) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(std::string(QH_SOURCE_DIR) + "/" + relative, bytes))
    throw std::runtime_error("cannot read " + relative);
  return bytes;
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::vector<uint8_t> Package(const std::vector<TPackMember>& members, int32_t version) {
  return BuildPackageFile(version, members);
}

#include "framework/core/ByteOrder.h"
#include "framework/core/Stream.h"

std::vector<uint8_t> Bmp24(int w, int h, const std::function<uint32_t(int x, int y)>& colour) {
  // Each BMP row is padded to a multiple of four bytes; for w = 5 that is 15 bytes rounded up to
  // 16.
  const int stride = (w * 3 + 3) / 4 * 4;
  std::vector<uint8_t> out = {'B', 'M'};
  // The file size is the 54 header bytes (14 of file header, 40 of info header) plus the padded
  // rows.
  AppendLE32(out, static_cast<uint32_t>(54 + stride * h));
  AppendLE32(out, 0);
  AppendLE32(out, 54);
  AppendLE32(out, 40);
  AppendLE32(out, static_cast<uint32_t>(w));
  AppendLE32(out, static_cast<uint32_t>(h));
  AppendLE16(out, 1);
  AppendLE16(out, 24);
  for (int i = 0; i < 6; ++i) AppendLE32(out, 0);
  // A positive height in the header means the rows are stored bottom-up, so the last y is written
  // first while colour still sees top-down coordinates.
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t c = colour(x, y);
      // BMP stores blue, green, red, so the BB byte of 0x00BBGGRR (c >> 16) goes first.
      out.push_back(static_cast<uint8_t>(c >> 16));
      out.push_back(static_cast<uint8_t>(c >> 8));
      out.push_back(static_cast<uint8_t>(c));
    }
    out.insert(out.end(), static_cast<size_t>(stride - w * 3), 0);
  }
  return out;
}

TBitmap* Bitmap24(int w, int h, const std::function<uint32_t(int x, int y)>& colour) {
  TOwned<TMemoryStream> s(new TMemoryStream);
  s->Assign(Bmp24(w, h, colour));
  auto* b = new TBitmap;
  b->LoadFromStream(*s);
  b->SetPixelFormat(TPixelFormat::pf24bit);
  return b;
}

uint32_t PixelOf(const TBitmap& b, int x, int y) {
  const TPixel p = b.PixelAt(x, y);
  // Packs the pixel back into the 0x00BBGGRR layout that Bmp24 takes, so a colour round-trips
  // unchanged.
  return p.R | (p.G << 8) | (p.B << 16);
}

#include "skin/data/SkinData.h"

std::vector<uint8_t> StoredValue(const std::vector<uint8_t>& package) {
  std::vector<uint8_t> v;
  // The stored value is the package length as a little-endian 32-bit prefix, followed by the
  // package bytes.
  AppendLE32(v, static_cast<uint32_t>(package.size()));
  v.insert(v.end(), package.begin(), package.end());
  return v;
}

TSkinData* LoadedSkin(const std::string& definition, std::vector<TPackMember> images) {
  // The definition goes in front of any images, so skin.ini is always the first member.
  images.insert(images.begin(), TPackMember{"skin.ini", Bytes(definition)});
  TOwned<TMemoryStream> s(new TMemoryStream);
  s->Assign(StoredValue(Package(images)));
  auto* data = new TSkinData(nullptr);
  data->ReadSkinStream(*s);
  return data;
}
