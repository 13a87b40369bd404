/*
 * Builds the main window's two TSkinData components with the same settings, each holding the skin
 * package that is linked into the program as the RCDATA resource SKINSTREAM. PlaceSkinData makes
 * SkinData1 and then SkinData2, which adds xcPanel to the shared control set. Place sets each
 * component's name, activity, options and form type, and then ReadStoredSkin copies the resource
 * into a memory stream for ReadSkinStream.
 */
#include "app/SkinDataSettings.h"

#include <windows.h>

#include "framework/core/Stream.h"
#include "skin/data/SkinData.h"

namespace {

// The stored value of SkinStream (length, then the package file), linked into the
// program as the resource SKINSTREAM.
void ReadStoredSkin(TSkinData& data) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC info = FindResourceW(module, u"SKINSTREAM", reinterpret_cast<LPCWSTR>(RT_RCDATA));
  HGLOBAL loaded = info != nullptr ? LoadResource(module, info) : nullptr;
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  // A missing or unloadable resource leaves the component with no stored skin, and nothing is
  // reported.
  if (bytes == nullptr) return;
  TOwned<TMemoryStream> stored(new TMemoryStream);
  stored->WriteBuffer(bytes, SizeofResource(module, info));
  stored->SetPosition(0);
  data.ReadSkinStream(*stored);
}

TSkinData* Place(TComponent* form, const char16_t* name, TSkinControlTypes controls) {
  auto* data = new TSkinData(form);
  data->SetName(name);
  data->SetActive(true);
  data->SetDisableTag(99);
  data->SetSkinControls(controls);
  data->SetOptions(SetOf({xoPreview, xoToolbarBK, xoCaptionButtonHint}));
  // Skin3rd: the default rows, as constructed.
  data->SetSkinFormtype(TSkinFormType::sfMainform);
  data->SetMenuUpdate(true);
  data->SetMenuMerge(false);
  ReadStoredSkin(*data);
  return data;
}

}  // namespace

void PlaceSkinData(TComponent* form, TSkinData*& skinData1, TSkinData*& skinData2) {
  const TSkinControlTypes common =
      SetOf({xcMainMenu, xcPopupMenu, xcControlbar, xcCombo, xcCheckBox, xcRadioButton, xcProgress, xcScrollbar,
             xcEdit, xcButton, xcBitBtn, xcSpeedButton, xcSpin, xcGroupBox, xcStatusBar, xcTab, xcTrackBar,
             xcSystemMenu});
  skinData1 = Place(form, u"SkinData1", common);
  skinData2 = Place(form, u"SkinData2", common | SetOf({xcPanel}));
}
