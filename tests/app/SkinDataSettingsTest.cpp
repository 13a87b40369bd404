// The main window's two skin data components: their settings and the stored package.
#include "app/SkinDataSettings.h"
#include "framework/core/Property.h"
#include "framework/core/Stream.h"
#include "framework/forms/Application.h"
#include "skin/data/SkinData.h"
#include "skin/data/SkinManage.h"
#include "tests/harness/Gtest.h"

namespace {

TEST(SkinDataSettingsTest, TwoComponentsWithTheStoredPackage) {
  // A manager of our own: the first component to load makes it.
  TSkinManage::Destroy();
  // Destroying any earlier manager means the first component loaded here registers first, so the
  // MainSkinData and list checks do not depend on earlier tests.
  TComponent* form;
  TSkinData *one, *two;
  {
    TLoadingScope loading;
    form = new TComponent(nullptr);
    // The components are placed inside the loading scope. FinishLoading runs only once the scope
    // has closed.
    PlaceSkinData(form, one, two);
  }
  form->FinishLoading();
  // Eighteen control kinds that both components skin; the second one adds xcPanel.
  const TSkinControlTypes common =
      SetOf({xcMainMenu, xcPopupMenu, xcControlbar, xcCombo, xcCheckBox, xcRadioButton, xcProgress, xcScrollbar,
             xcEdit, xcButton, xcBitBtn, xcSpeedButton, xcSpin, xcGroupBox, xcStatusBar, xcTab, xcTrackBar,
             xcSystemMenu});
  EXPECT_EQ(one->Name(), u"SkinData1");
  EXPECT_EQ(two->Name(), u"SkinData2");
  EXPECT_EQ(one->SkinControls(), common);
  EXPECT_EQ(two->SkinControls(), common | SetOf({xcPanel})) << "only the second skins panels";
  for (TSkinData* d : {one, two}) {
    EXPECT_FALSE(d->NoSkinLoaded()) << "the stored package loads";
    EXPECT_TRUE(d->Active());
    EXPECT_EQ(d->DisableTag(), 99);
    EXPECT_EQ(GetSetProp(d, u"Options"), u"[xoPreview,xoToolbarBK,xoCaptionButtonHint]");
    EXPECT_EQ(d->SkinFormtype(), TSkinFormType::sfMainform);
    EXPECT_TRUE(d->MenuUpdate());
    EXPECT_FALSE(d->MenuMerge());
    EXPECT_EQ(d->Skin3rd()->Count(), 118);
  }
  TOwned<TMemoryStream> a(new TMemoryStream), b(new TMemoryStream);
  one->WriteSkinStream(*a);
  two->WriteSkinStream(*b);
  // Both streams are larger than 4 bytes and byte-for-byte equal, so each component holds the same
  // non-empty stored package.
  EXPECT_GT(a->Size(), 4);
  EXPECT_TRUE(a->Bytes() == b->Bytes()) << "the same stored package";
  TSkinManage* manager = TSkinManage::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->MainSkinData(), one) << "registered first";
  ASSERT_EQ(manager->SkinDataList().size(), 2u);
  EXPECT_EQ(manager->SkinDataList()[1], two);
  // Freeing the owner leaves the manager's list empty: the freed components no longer appear
  // there.
  form->Free();
  EXPECT_TRUE(manager->SkinDataList().empty());
  // Destroyed again, so later tests start with no manager.
  TSkinManage::Destroy();
}

}  // namespace
