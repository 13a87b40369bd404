#pragma once
// Turns a skin definition into the skin objects and colour table of a TSkinData, rule by
// rule in the fixed loading order, with images taken from the package.
#include <string>
#include <string_view>

#include "framework/core/Object.h"
#include "framework/graphics/Bitmap.h"
#include "skin/data/DataSkinObject.h"
#include "skin/data/QuickIni.h"
#include "skin/data/SkinReader.h"

class TSkinData;

class TSkinDefinitionLoader {
 public:
  TSkinDefinitionLoader(TSkinData& data, const TQuickIni& ini, const TSkinReader& reader)
      : data_(data), ini_(ini), reader_(reader) {}
  void Load();

  // An image key's value: the member named after the last "\" or ":", loaded when it
  // is a ".bmp" that the checked BMP reader accepts; otherwise the image stays empty.
  void LoadImage(std::string_view value, TBitmap& image) const;

 private:
  std::string Text(std::string_view section, std::string_view key) const { return ini_.ReadString(section, key, ""); }
  int32_t Int(std::string_view section, std::string_view key, int32_t def) const {
    return ini_.ReadInteger(section, key, def);
  }
  void ReadImageKey(std::string_view section, std::string_view key, TOwned<TBitmap>& image) const;
  void ReadCommon(std::string_view section, TDataSkinObject& o) const;
  void ReadColours(std::string_view section, TDataSkinObject& o) const;
  template <class T>
  TOwned<T> RuleA(std::string_view section, bool readFrame = true) const;
  TOwned<TDataSkinBorder> RuleB(std::string_view section, std::string_view secondKey) const;
  TOwned<TDataSkinBorder> RuleC(std::string_view section) const;
  TOwned<TDataSkinBoxLabel> RuleD(std::string_view section) const;

  void LoadBorders();
  void LoadColourTable();
  void LoadSysButtons();
  void LoadButtons();
  void LoadTitle();
  void LoadMenuBar();
  void LoadBuiltIn(TOwned<TDataSkinObject>& member, const char* name, const char16_t* resource) const;
  void SetFrameCounts();

  TSkinData& data_;
  const TQuickIni& ini_;
  const TSkinReader& reader_;
};
