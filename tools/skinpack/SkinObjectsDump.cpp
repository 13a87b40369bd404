/*
 * Produces the text listing of a loaded skin. DumpPackageObjects feeds package bytes through the
 * skin reader into a fresh TSkinData while catching the reader's message. DumpSkinObjects then
 * writes one line per loaded object, one line per listed colour slot and a final skincolour line.
 * The reader's message handler is swapped in only for the read and is put back before the result
 * is judged.
 */
#include "tools/skinpack/SkinObjectsDump.h"

#include <cstdio>

#include "framework/core/ByteOrder.h"
#include "framework/core/Stream.h"
#include "framework/core/Unicode.h"
#include "skin/data/SkinData.h"
#include "skin/data/SkinReader.h"

namespace {

std::string Size(const TBitmap& image) {
  // An empty image lists as 0x0 without being asked for its size.
  return std::to_string(image.Empty() ? 0 : image.Width()) + "x" + std::to_string(image.Empty() ? 0 : image.Height());
}

std::string Hex(TColor colour) {
  char buf[16];
  // Eight upper-case hex digits with zero padding: 255 lists as 0x000000FF.
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<uint32_t>(colour));
  return buf;
}

// Only these 16 slot indices are listed, in this order.
constexpr int kUsedSlots[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 18};

}  // namespace

std::string DumpSkinObjects(const TSkinData& data) {
  std::string out;
  for (const TDataSkinObject* o : data.LoadedObjects()) {
    out += "object " + o->Name + " class=" + Utf16ToUtf8(o->ClassName()) + " image=" + Size(*o->Image) +
           " frames=" + std::to_string(o->FrameCount) + " left=" + std::to_string(o->LeftWidth) +
           " top=" + std::to_string(o->TopHeight) + " right=" + std::to_string(o->RightWidth) +
           " bottom=" + std::to_string(o->BottomHeight) + " trans=" + (o->Trans != 0 ? "1" : "0") +
           " tile=" + (o->Tile != 0 ? "1" : "0") + " style=" + std::to_string(o->Style) +
           " colours=" + std::to_string(o->NormalColour) + "," + std::to_string(o->MouseOverColour) + "," +
           std::to_string(o->PressedColour);
    // Border and system-button objects append their extra fields to the same line, before its
    // newline.
    if (const auto* border = As<TDataSkinBorder>(o)) out += " image2=" + Size(*border->Image2);
    if (const auto* b = As<TDataSkinSysButton>(o)) {
      out += " action=" + std::to_string(b->Action) + " align=" + std::to_string(b->Align) +
             " x=" + std::to_string(b->XCoord) + " y=" + std::to_string(b->YCoord) +
             " visibility=" + std::to_string(b->Visibility) + " visibility1=" + std::to_string(b->Visibility1);
    }
    out += "\n";
  }
  for (int slot : kUsedSlots)
    out += "colour " + std::to_string(slot) + " " + Hex(data.Colours[slot]) +
           " given=" + (data.ColourGiven[slot] ? "1" : "0") + "\n";
  out += "skincolour " + Hex(data.SkinColour) + "\n";
  return out;
}

bool DumpPackageObjects(const std::vector<uint8_t>& package, std::string& out, std::string& error) {
  std::u16string message;
  TSkinReader::TMessageHandler old =
      TSkinReader::SetMessageHandler([&message](const std::u16string& text) { message = text; });
  TOwned<TMemoryStream> stream(new TMemoryStream);
  std::vector<uint8_t> stored;
  // ReadSkinStream is handed the package behind a 32-bit little-endian count of its bytes.
  AppendLE32(stored, static_cast<uint32_t>(package.size()));
  stored.insert(stored.end(), package.begin(), package.end());
  stream->Assign(std::move(stored));
  stream->SetPosition(0);
  TOwned<TSkinData> data(new TSkinData(nullptr));
  data->ReadSkinStream(*stream);
  TSkinReader::SetMessageHandler(old);
  if (data->NoSkinLoaded()) {
    error = message.empty() ? "not a skin package: its sizes do not fit its bytes" : Utf16ToUtf8(message);
    // CR becomes LF, so a message with CRLF line ends prints with an empty line between its lines.
    for (char& c : error)
      if (c == '\r') c = '\n';
    return false;
  }
  out = DumpSkinObjects(*data);
  return true;
}
