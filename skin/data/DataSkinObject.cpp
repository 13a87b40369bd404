/*
 * Registers the six skin data classes with the class system and defines their constructors, which
 * store the name and give each image field a newly constructed owned bitmap instead of null.
 */
#include "skin/data/DataSkinObject.h"

#include "framework/core/Property.h"

IMPLEMENT_CLASS(TDataSkinObject)
IMPLEMENT_CLASS(TDataSkinBorder)
IMPLEMENT_CLASS(TDataSkinBoxLabel)
IMPLEMENT_CLASS(TDataSkinButton)
IMPLEMENT_CLASS(TDataSkinSysButton)
IMPLEMENT_CLASS(TDataSkinTitle)

TDataSkinObject::TDataSkinObject(std::string name) : Image(new TBitmap), Name(std::move(name)) {}
// Image comes from the base constructor; the border adds Image2, which MirrorComboButton fills
// with the mirrored combo button.
TDataSkinBorder::TDataSkinBorder(std::string name) : TDataSkinObject(std::move(name)), Image2(new TBitmap) {}
TDataSkinBoxLabel::TDataSkinBoxLabel(std::string name) : TDataSkinObject(std::move(name)) {}
TDataSkinButton::TDataSkinButton(std::string name)
    : TDataSkinObject(std::move(name)), CheckImage(new TBitmap), RadioImage(new TBitmap) {}
TDataSkinSysButton::TDataSkinSysButton(std::string name) : TDataSkinObject(std::move(name)) {}
TDataSkinTitle::TDataSkinTitle(std::string name) : TDataSkinObject(std::move(name)) {}
