/*
 * Paints one caption button over the window DC. Paint first restores the bare title under Rect,
 * then draws either the form's icon or the image frame FrameIndex picks. DrawFrame clamps the
 * frame to 1..4 and keeps each frame stretched to Rect's size in frames_. It redraws the cached
 * copy with kSkinTransparent.
 */
#include "skin/form/WinSysButton.h"

#include "framework/core/Property.h"
#include "skin/data/SkinBitmaps.h"
#include "skin/form/WinSkinForm.h"

IMPLEMENT_CLASS(TWinSysButton)

int TWinSysButton::FrameIndex() const {
  const TDataSkinSysButton* b = SkinButton.Get();
  // Disabled buttons use frame 4 when the image has more than three frames, otherwise ncsNormal. A
  // hot button whose Visibility is 100 also shows frame 4.
  const bool fourFrames = b != nullptr && b->Frames() > 3;
  if (!Enabled) return fourFrames ? kCaptionFrameInactive : ncsNormal;
  if (b != nullptr && b->Visibility == 100 && State == ncsHot) return kCaptionFrameInactive;
  return State;
}

void TWinSysButton::Paint() {
  TDataSkinSysButton* b = SkinButton.Get();
  if (b == nullptr || b->Image == nullptr || b->Image->Empty() || Rect.IsEmpty()) return;
  HDC dc = GetWindowDC(Form->Handle());
  if (dc == nullptr) return;
  try {
    // The normal and inactive frames may be transparent: start from the bare title.
    Form->RestoreTitleBackground(dc, Rect);
    // Actions 3 and 11 show the form's icon instead of an image frame.
    if (b->Action == 3 || b->Action == 11) {
      Form->DrawIcon(dc, Rect);
    } else {
      DrawFrame(dc, FrameIndex());
    }
  } catch (const std::exception&) {
    // Painting errors leave the button as it was.
  }
  // Releasing after the try block frees the DC even when drawing threw.
  ReleaseDC(Form->Handle(), dc);
}

void TWinSysButton::DrawFrame(HDC dc, int frame) {
  TDataSkinSysButton* b = SkinButton.Get();
  if (b == nullptr || b->Image == nullptr || b->Image->Empty() || Rect.IsEmpty()) return;
  // Clamps the frame to 1..4: 0 becomes 1 and 7 becomes 4.
  frame = frame < 1 ? 1 : frame > kCaptionFrameInactive ? kCaptionFrameInactive : frame;
  TOwned<TBitmap>& cached = frames_[frame];
  // A frame is stretched again only when it is missing or Rect's size changed.
  if (!cached || cached->Width() != Rect.Width() || cached->Height() != Rect.Height()) {
    cached.reset(new TBitmap(Rect.Width(), Rect.Height()));
    DrawFrameStretched(cached->Canvas()->Handle(), TRect(0, 0, Rect.Width(), Rect.Height()), b->Image.get(), false,
                       b->Frames(), frame);
  }
  DrawTransparent(dc, Rect, cached.get(), kSkinTransparent);
}
