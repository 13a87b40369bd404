// ./bench skin: decoding and loading the default skin package, and the nine-slice draw.
//   skin decode p50_ms=… p95_ms=…          ReadPackage (LZHUF decode and parse)
//   skin loadskin p50_ms=… p95_ms=…        TSkinData::LoadSkin (decode, definition, objects)
//   skin nineslice p50_ms=… p95_ms=… stretchblt_p50_ms=… ratio=…   300 x 200 target
// The package is skins/default.skn beside the program; without it (no drawn skins yet) a
// stand-in of the same shape is packed here, and the first line says so.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "benchmarks/Timing.h"
#include "framework/core/Stream.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "skin/data/SkinBitmaps.h"
#include "skin/data/SkinData.h"
#include "skin/data/SkinReader.h"
#include "tools/skinpack/PackageFile.h"

namespace {

constexpr int kRuns = 100;

// Prints one line per measure: the median and 95th percentile of the times, then extra as given,
// so extra must begin with its own space.
void Report(const char* name, const std::vector<double>& times, const std::string& extra = "") {
  std::printf("skin %s p50_ms=%.3f p95_ms=%.3f%s\n", name, Percentile(times, 0.5), Percentile(times, 0.95),
              extra.c_str());
}

// Encodes a w x h 24-bit bitmap in its saved form. x runs over bytes, so all three bytes of a
// pixel share x / 3 and the pixel is grey: 255 where pixel + row is a multiple of 7, else 200 +
// seed % 40. For example, seed 5 gives 205.
std::vector<uint8_t> Bmp(int w, int h, int seed) {
  TOwned<TBitmap> b(new TBitmap(w, h, TPixelFormat::pf24bit));
  for (int y = 0; y < h; ++y) {
    uint8_t* row = b->ScanLine(y);
    for (int x = 0; x < 3 * w; ++x) row[x] = static_cast<uint8_t>((x / 3 + y) % 7 == 0 ? 255 : 200 + seed % 40);
  }
  TOwned<TMemoryStream> s(new TMemoryStream);
  b->SaveToStream(*s);
  return s->Bytes();
}

// 27 members as a light skin has them: a definition and 26 images of typical sizes.
std::vector<uint8_t> StandIn() {
  std::string ini = "[Colours]\r\nButtonFace=211 211 211\r\n[Personality]\r\nTop=top.bmp\r\nTopFrame=2\r\n"
                    "Left=left.bmp\r\nRight=right.bmp\r\nBottom=bottom.bmp\r\n";
  std::vector<TPackMember> members;
  const struct {
    const char* Name;
    int W, H;
  } images[] = {{"top.bmp", 300, 60},      {"left.bmp", 8, 120},      {"right.bmp", 8, 120},
                {"bottom.bmp", 300, 16},   {"close.bmp", 90, 20},     {"max.bmp", 90, 20},
                {"restore.bmp", 90, 20},   {"min.bmp", 90, 20},       {"button.bmp", 300, 24},
                {"check.bmp", 104, 13},    {"radio.bmp", 104, 13},    {"combo.bmp", 68, 21},
                {"sunk.bmp", 80, 21},      {"tabs.bmp", 300, 24},     {"tabborder.bmp", 300, 24},
                {"progress.bmp", 60, 16},  {"chunk.bmp", 20, 16},     {"scroll.bmp", 391, 17},
                {"hthumb.bmp", 120, 17},   {"vthumb.bmp", 51, 40},    {"status.bmp", 60, 20},
                {"header.bmp", 250, 20},   {"menubg.bmp", 60, 60},    {"menuitem.bmp", 250, 20},
                {"pane.bmp", 40, 40},      {"icon.bmp", 16, 16}};
  // Paired with images by position, 26 entries each. A name gives that image its own section with
  // Image, ButtonImage, 3-pixel edges and an Action. A null leaves the image to the Personality,
  // Buttons, Progress or Tabs keys or, for icon.bmp, to no key at all.
  const char* sections[] = {nullptr, nullptr, nullptr, nullptr, "Button1", "Button2", "Button3", "Button4",
                            nullptr, nullptr, nullptr, "ComboButton", "SunkEdge", "Tabs", nullptr, nullptr,
                            "Progress.Chunk", "Scrollbar", "HorzScrollThumb", "VertScrollThumb", "StatusBarEdges",
                            "Headerbar", "MenuBackground", "MenuItem", "Tab.Pane", nullptr};
  // i picks the section and seeds the bitmap of the same image; it advances only inside push_back,
  // after both uses. For close.bmp, i = 4 gives Button1 with Action=0 and seed 4.
  int i = 0;
  for (const auto& image : images) {
    if (sections[i] != nullptr)
      ini += std::string("[") + sections[i] + "]\r\nImage=" + image.Name + "\r\nButtonImage=" + image.Name +
             "\r\nLeftWidth=3\r\nRightWidth=3\r\nTopHeight=3\r\nBottomHeight=3\r\nAction=" + std::to_string(i % 4) + "\r\n";
    members.push_back({image.Name, Bmp(image.W, image.H, i++)});
  }
  ini += "[Buttons]\r\nBitmap=button.bmp\r\nCheckButton=check.bmp\r\nRadioButton=radio.bmp\r\n"
         "[Progress]\r\nBitmap=progress.bmp\r\n[Tabs]\r\nBorder=tabborder.bmp\r\n";
  // skin.ini goes first, ahead of the images, and only at this point, once every section has been
  // appended to it.
  members.insert(members.begin(), {"skin.ini", std::vector<uint8_t>(ini.begin(), ini.end())});
  return BuildPackageFile(70000, members);
}

}  // namespace

int main() {
  TOwned<TMemoryStream> package(new TMemoryStream);
  if (FileExists(u"skins\\default.skn")) {
    package->LoadFromFile(u"skins\\default.skn");
    std::printf("skin package skins/default.skn bytes=%lld\n", static_cast<long long>(package->Size()));
  } else {
    package->Assign(StandIn());
    std::printf("skin package stand-in (no skins/default.skn beside the program) bytes=%lld\n",
                static_cast<long long>(package->Size()));
  }

  std::vector<double> decode, load;
  for (int i = 0; i < kRuns; ++i) {
    TSkinReader reader;
    const double t0 = NowMs();
    // A fresh reader on each run, so nothing decoded earlier is reused; a refused package ends the
    // program with exit code 1.
    if (!reader.ReadPackage(*package)) {
      std::printf("skin the package is refused\n");
      return 1;
    }
    decode.push_back(NowMs() - t0);
  }
  Report("decode", decode);
  TOwned<TMemoryStream> stored(new TMemoryStream);
  // ReadSkinStream takes the stored form: a 4-byte length in native byte order, then the package
  // bytes, as the SKINSTREAM resource holds them.
  const uint32_t length = static_cast<uint32_t>(package->Size());
  stored->WriteBuffer(&length, 4);
  stored->WriteBuffer(package->Memory(), package->Size());
  TOwned<TSkinData> data(new TSkinData(nullptr));
  stored->SetPosition(0);
  // The package is handed over once, outside the timing; each timed run then calls LoadSkin on the
  // same component.
  data->ReadSkinStream(*stored);
  for (int i = 0; i < kRuns; ++i) {
    const double t0 = NowMs();
    data->LoadSkin();
    load.push_back(NowMs() - t0);
  }
  Report("loadskin", load);

  // One frame of a 4-frame button strip into 300 x 200, beside one StretchBlt of that size.
  TOwned<TBitmap> strip(new TBitmap(240, 24, TPixelFormat::pf24bit));
  TOwned<TBitmap> target(new TBitmap(300, 200, TPixelFormat::pf24bit));
  HDC dest = target->Canvas()->Handle();
  HDC source = strip->Canvas()->Handle();
  // COLORONCOLOR drops rows and columns rather than blending them.
  SetStretchBltMode(dest, COLORONCOLOR);
  std::vector<double> nine, stretch;
  // kRuns * 5 = 500 pairs of draws.
  for (int i = 0; i < kRuns * 5; ++i) {
    double t0 = NowMs();
    // A new bitmap on each run, released when slice leaves scope, so its allocation counts in the
    // nine-slice time.
    TOwned<TBitmap> slice(NineSliceBitmap(TRect(0, 0, 300, 200), strip.get(), {4, 4, 4, 4}, false, false, 4, 2));
    nine.push_back(NowMs() - t0);
    t0 = NowMs();
    // The source rectangle is x 60 to 119 of the 240-pixel strip: the second of its four 60-pixel
    // frames.
    StretchBlt(dest, 0, 0, 300, 200, source, 60, 0, 60, 24, SRCCOPY);
    // GdiFlush makes batched GDI work finish inside the timed span.
    GdiFlush();
    stretch.push_back(NowMs() - t0);
  }
  char extra[128];
  std::snprintf(extra, sizeof extra, " stretchblt_p50_ms=%.3f ratio=%.1f", Percentile(stretch, 0.5),
                Percentile(nine, 0.5) / Percentile(stretch, 0.5));
  Report("nineslice", nine, extra);
  return 0;
}
