// TWinSkinForm: the frame, the title bar, the caption text and the window's shape.
#include <algorithm>

#include "framework/graphics/Colors.h"
#include "skin/data/SkinBitmaps.h"
#include "skin/data/SkinData.h"
#include "skin/data/SkinRoutines.h"
#include "skin/form/WinSkinForm.h"
#include "skin/form/WinSysButton.h"

namespace {

// Maps a border index to its skin section: 1 left, 2 right, 3 top, 4 bottom. Any other index gives
// null, which HasImage treats as nothing to draw.
TDataSkinBorder* Border(TSkinData& data, int index) {
  switch (index) {
    case 1: return data.BorderLeft.get();
    case 2: return data.BorderRight.get();
    case 3: return data.BorderTop.get();
    case 4: return data.BorderBottom.get();
    default: return nullptr;
  }
}

// True only when the object, its image and the image's pixels all exist.
bool HasImage(const TDataSkinObject* o) { return o != nullptr && o->Image != nullptr && !o->Image->Empty(); }

}  // namespace

// Wraps the window text in captionPrefix_ and captionSuffix_.
std::u16string TWinSkinForm::CaptionText() const {
  std::u16string text;
  if (unicode_) {
    // Reads the length first and allows one extra character for the terminator. The copy keeps
    // only the characters actually returned, and a negative count becomes an empty text.
    const int n = GetWindowTextLengthW(Handle());
    std::u16string buffer(static_cast<size_t>(n) + 1, u'\0');
    const int got = GetWindowTextW(Handle(), reinterpret_cast<LPWSTR>(&buffer[0]), n + 1);
    text.assign(buffer.data(), static_cast<size_t>(std::max(got, 0)));
  } else {
    // The ANSI path reads at most 999 bytes plus the terminator, then widens them.
    char buffer[1000] = {};
    SendMessageA(Handle(), WM_GETTEXT, sizeof(buffer), reinterpret_cast<LPARAM>(buffer));
    text = AnsiToWide(buffer);
  }
  return captionPrefix_ + text + captionSuffix_;
}

// Paints nothing without the scratch bitmap or a loaded skin, outside the Active or Reskinning
// states, for a frame without a caption, or for a maximised MDI child.
void TWinSkinForm::PaintFrame(HDC dc) {
  TSkinData* data = SkinData();
  if (FrameScratchBitmap() == nullptr || data == nullptr || data->NoSkinLoaded()) return;
  if (state_ != TFormSkinState::Active && state_ != TFormSkinState::Reskinning) return;
  if (borderKind_ == TBorderKind::bkNoCaption) return;
  if (mdiRole_ == TMDIRole::mrChild && showState_ == TShowState::ssMaximized) return;
  const HWND h = Handle();
  // With no DC passed in, paints into the window DC, which is released after the try block.
  HDC target = dc != nullptr ? dc : GetWindowDC(h);
  if (target == nullptr) return;
  try {
    RECT r;
    GetWindowRect(h, &r);
    // windowSize_ must be refreshed before PaintTitle, which sizes its bitmaps from it.
    windowRect_ = TRect(r);
    windowSize_ = {r.right - r.left, r.bottom - r.top};
    const int W = windowSize_.cx, H = windowSize_.cy;
    // A minimised window is painted as the title alone over its whole height.
    if (showState_ == TShowState::ssMinimized) {
      PaintTitle(target, true);
    } else {
      // The sides span the full height and the bottom sits between them. For example, with W=300,
      // H=200 and frames of 4, they are (0,0,4,200), (296,0,300,200) and (4,196,296,200). They are
      // drawn before the title, which copies their tops back from the target.
      DrawBorder(1, TRect(0, 0, frameLeft_, H), target);
      DrawBorder(2, TRect(W - frameRight_, 0, W, H), target);
      DrawBorder(4, TRect(frameLeft_, H - frameBottom_, W - frameRight_, H), target);
      PaintTitle(target, false);
      // The menu bar drawn here comes with the skinned menus; its strip is the face.
      if (menuHeight_ > 0 && data->FaceBrush) {
        RECT strip{frameLeft_, frameTop_, W - frameRight_, frameTop_ + menuHeight_};
        FillRect(target, &strip, data->FaceBrush.Get());
      }
    }
  } catch (const std::exception&) {
    // The next paint tries again.
  }
  // Releases only a DC this call took itself.
  if (dc == nullptr) ReleaseDC(h, target);
  // hot_ is reset even when painting bailed out through the catch.
  hot_.Reset();
}

void TWinSkinForm::DrawBorder(int index, const TRect& rect, HDC dc) {
  TSkinData* data = SkinData();
  // A negative width or height draws nothing.
  if (data == nullptr || rect.Width() < 0 || rect.Height() < 0) return;
  TDataSkinBorder* border = Border(*data, index);
  if (!HasImage(border)) return;
  // Frame 2 is used only when the window is inactive and the image has more than one frame.
  // Otherwise frame 1 is used.
  const int frame = active_ || border->Frames() == 1 ? 1 : 2;
  TBorderSlice& slice = borderSlices_[index];
  // The cached slice is rebuilt when the section, size or frame differs. Comparing the section
  // pointer makes a replaced skin rebuild it.
  if (!slice.Bitmap || slice.Border != border || slice.Width != rect.Width() || slice.Height != rect.Height() ||
      slice.Frame != frame) {
    const TSkinMargins margins{border->LeftWidth, border->TopHeight, border->RightWidth, border->BottomHeight};
    const bool vertical = index == 3 || index == 4;
    slice.Bitmap.reset(
        NineSliceBitmap(rect, border->Image.get(), margins, vertical, border->Tile != 1, border->Frames(), frame));
    slice.Border = border;
    slice.Width = rect.Width();
    slice.Height = rect.Height();
    slice.Frame = frame;
  }
  if (slice.Bitmap)
    BitBlt(dc, rect.Left, rect.Top, rect.Width(), rect.Height(), slice.Bitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
}

// Empties every cached slice, so the next DrawBorder of each index rebuilds it.
void TWinSkinForm::ForgetBorderSlices() {
  for (TBorderSlice& slice : borderSlices_) slice = TBorderSlice();
}

void TWinSkinForm::PaintTitle(HDC dc, bool minimised) {
  const int W = windowSize_.cx, H = windowSize_.cy;
  // The strip is frameTop_ high, or the whole window when minimised.
  const int height = minimised ? H : frameTop_;
  if (W <= 0 || height <= 0) return;
  if (!titleBitmap_) titleBitmap_.reset(new TBitmap);
  titleBitmap_->SetSize(W, height);
  TCanvas& canvas = *titleBitmap_->Canvas();
  HDC t = canvas.Handle();
  TRect title;
  if (minimised) {
    TSkinData* data = SkinData();
    // Fills the minimised window with the skin's button-face colour, or clBtnFace without skin
    // data.
    canvas.Brush()->SetColor(data != nullptr ? data->Colours[scButtonFace] : clBtnFace);
    canvas.FillRect(TRect(0, 0, W, H));
    title = TRect(0, 0, W, frameTop_);
  } else {
    // The tops of the side borders, already painted, stay in the copy.
    BitBlt(t, 0, 0, W, height, dc, 0, 0, SRCCOPY);
    // Places the top border between the sides already drawn.
    title = TRect(frameLeft_, 0, W - frameRight_, frameTop_);
  }
  DrawBorder(3, title, canvas.Handle());
  PaintCaptionText(canvas, title);
  // What a caption button that is no longer hot or pressed is drawn over.
  if (!titleBackground_) titleBackground_.reset(new TBitmap);
  titleBackground_->SetSize(W, height);
  BitBlt(titleBackground_->Canvas()->Handle(), 0, 0, W, height, canvas.Handle(), 0, 0, SRCCOPY);
  // Buttons are laid out on each title paint, before they are drawn.
  LayoutButtons();
  DrawButtons(canvas);
  BitBlt(dc, 0, 0, W, height, canvas.Handle(), 0, 0, SRCCOPY);
  SetBkMode(dc, OPAQUE);
}

void TWinSkinForm::RestoreTitleBackground(HDC dc, const TRect& rect) const {
  if (!titleBackground_ || titleBackground_->Empty()) return;
  // Copies only the part of rect inside the saved background. A rect wholly outside it copies
  // nothing.
  const TRect r = rect.Intersect(TRect(0, 0, titleBackground_->Width(), titleBackground_->Height()));
  if (r.IsEmpty()) return;
  BitBlt(dc, r.Left, r.Top, r.Width(), r.Height(), titleBackground_->Canvas()->Handle(), r.Left, r.Top, SRCCOPY);
}

void TWinSkinForm::PaintCaptionText(TCanvas& canvas, const TRect& title) {
  TSkinData* data = SkinData();
  if (data == nullptr) return;
  const std::u16string text = CaptionText();
  rightButtonsWidth_ = 0;
  // rightButtonsWidth_ becomes the largest XCoord among visible right-aligned buttons that have
  // images. It is 0 when there are none.
  for (size_t i = 0; i < captionButtons_.size(); ++i) {
    const TDataSkinSysButton* b = captionButtons_[i]->SkinButton.Get();
    if (b != nullptr && b->Align == 1 && HasImage(b) && ButtonVisible(static_cast<int>(i)))
      rightButtonsWidth_ = std::max(rightButtonsWidth_, b->XCoord);
  }
  HDC dc = canvas.Handle();
  canvas.Font()->Assign(captionFont_.get());
  canvas.Font()->SetColor(data->Colours[active_ ? scTitleTextActive : scTitleTextNoActive]);
  canvas.Brush()->SetStyle(TBrushStyle::bsClear);
  dc = canvas.Handle();
  const int oldMode = SetBkMode(dc, TRANSPARENT);

  const TDataSkinTitle* t = data->Title.get();
  const int textShift = t != nullptr ? t->LeftWidth : 0;
  const int textShiftVert = t != nullptr ? t->TopHeight : 0;
  const int textRightClip = t != nullptr ? t->RightWidth : 0;
  const int alignment = t != nullptr ? t->TextAlignment : 0;
  const int backLeft = t != nullptr ? t->TextBackLeft : 0;
  const int backRight = t != nullptr ? t->TextBackRight : 0;

  TRect c = title;
  // DT_CALCRECT only measures: it keeps c's left and top and sets its right and bottom to the
  // text's extent.
  canvas.DrawText(text, c, DT_CALCRECT | DT_NOCLIP | DT_NOPREFIX);
  c.Right += backLeft + backRight;
  const int w = c.Width(), tw = title.Width();
  int dx;
  // dx is relative to title's left edge. For example, tw=400 and text 100 wide with back margins
  // of 10 and 10 give w=120. Left alignment gives LeftWidth, centre gives 140, and right gives
  // 280-RightWidth.
  switch (alignment) {
    case 0: dx = textShift; break;
    case 1: dx = (tw - w) / 2; break;
    case 2: dx = tw - textRightClip - w; break;
    default: dx = 0; break;
  }
  if (rightToLeft_) {
    // Right-to-left mirrors the choice and keeps clear of the right buttons. Centred with
    // rightButtonsWidth_=60, the example gives (400-120-60)/2=110.
    switch (alignment) {
      case 0: dx = tw - rightButtonsWidth_ - w; break;
      case 1: dx = (tw - w - rightButtonsWidth_) / 2; break;
      case 2: dx = textShift; break;
      default: break;
    }
  }
  // Centres vertically, then lowers by half of TopHeight. A title 30 high, text 16 high and
  // TopHeight 4 give 7+2=9.
  const int dy = (title.Height() - c.Height()) / 2 + textShiftVert / 2;
  c = c.Offset(dx, dy);
  // Right-to-left text wider than the room is pinned at textShift rather than starting off the
  // left edge.
  if (rightToLeft_ && dx <= 0) c.Left = textShift;
  if (rightToLeft_) {
    c = c.Offset(10, 0);
  } else if (GetWindowLongPtrW(Handle(), GWL_STYLE) & WS_POPUP) {
    if (rightButtonsWidth_ > 5) c.Right = std::min(c.Right, title.Right - rightButtonsWidth_ - 5);
  } else {
    c.Right = std::min(c.Right, title.Right - textRightClip);
  }
  if (borderKind_ == TBorderKind::bkDialogFrame && alignment == 0) c.Left -= 16;
  // textRect_ keeps the rectangle that still includes the back margins.
  textRect_ = c;
  // The title image, frame 1 when active or 2 when inactive, is stretched behind the text over the
  // full title height.
  if (t != nullptr && HasImage(t))
    DrawThreeSliceTiled(canvas, TRect(c.Left, title.Top, c.Right, title.Bottom), t->Image.get(), true, true, 2,
                        active_ ? 1 : 2, TSkinMargins{backLeft, 0, backRight, 0});
  // The text itself goes inside the back margins. It ends in an ellipsis if it does not fit.
  c.Left += backLeft;
  c.Right -= backRight;
  UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
  if (rightToLeft_) format |= DT_RIGHT | DT_RTLREADING;
  canvas.DrawText(text, c, format);
  SetBkMode(canvas.Handle(), oldMode);
}

// Renders the border at the origin into a temporary bitmap. It returns the region of its pixels
// that are not kSkinTransparent, moved by dx and dy into window coordinates.
HRGN TWinSkinForm::BorderRegion(int index, const TRect& piece, int dx, int dy) {
  TOwned<TBitmap> bitmap(new TBitmap(piece.Width(), piece.Height()));
  DrawBorder(index, TRect(0, 0, piece.Width(), piece.Height()), bitmap->Canvas()->Handle());
  return RegionFromBitmap(bitmap.get(), dx, dy, 1, 1, 1, kSkinTransparent);
}

void TWinSkinForm::UpdateRegion() {
  TSkinData* data = SkinData();
  // Leaves the shape alone while destroyed, unskinned or without skin data.
  if (state_ == TFormSkinState::Destroyed || !frameSkinned_ || data == nullptr) return;
  const HWND h = Handle();
  RECT r;
  GetWindowRect(h, &r);
  const int W = r.right - r.left, H = r.bottom - r.top;
  // A zero-area window gets no region.
  if (W * H == 0) return;
  const bool child = mdiRole_ == TMDIRole::mrChild;
  if (child && showState_ != TShowState::ssNormal) return;
  // The same size keeps the current region, except for MDI children and during reskinning.
  if (regionSize_.cx == W && regionSize_.cy == H && !child && state_ != TFormSkinState::Reskinning) return;
  const auto trans = [data](int index) {
    const TDataSkinBorder* b = Border(*data, index);
    return b != nullptr ? b->Trans : 0;
  };
  // With no border marked Trans, the window is a plain rectangle.
  if (trans(1) == 0 && trans(2) == 0 && trans(3) == 0 && trans(4) == 0) {
    HRGN whole = CreateRectRgn(0, 0, W, H);
    // region_ holds the region only when GiveRegionToWindow returns true.
    region_ = GiveRegionToWindow(h, whole) ? whole : nullptr;
    return;
  }
  regionSize_ = {W, H};
  const int L = frameLeft_, T = frameTop_, R = frameRight_, B = frameBottom_;
  // base starts as the interior inside the frame. Without a caption it stays just that.
  HRGN base = CreateRectRgn(L, T, W - R, H - B);
  if (borderKind_ != TBorderKind::bkNoCaption) {
    // Each piece takes its bitmap's shape only when its Trans is 1 and it has room; otherwise it
    // is a rectangle. The sides span the height, while the top and bottom span the middle. With
    // W=300 and sides of 4, the middle is 292 starting at x=4.
    HRGN left = trans(1) == 1 && H > 1 && L > 0 ? BorderRegion(1, TRect(0, 0, L, H), 0, 0)
                                                 : CreateRectRgn(0, 0, L, H);
    HRGN right = trans(2) == 1 && H > 1 && R > 0 ? BorderRegion(2, TRect(0, 0, R, H), W - R, 0)
                                                  : CreateRectRgn(W - R, 0, W, H);
    const int middle = W - L - R;
    HRGN bottom = trans(4) == 1 && B > 1 && middle > 0 ? BorderRegion(4, TRect(0, 0, middle, B), L, H - B)
                                                        : CreateRectRgn(L, H - B, W - R, H);
    HRGN top = trans(3) == 1 && T > 1 && middle > 0 ? BorderRegion(3, TRect(0, 0, middle, T), L, 0)
                                                     : CreateRectRgn(L, 0, W - R, T);
    // Everything is gathered into base, so the four pieces can be deleted afterwards.
    CombineRgn(left, left, right, RGN_OR);
    CombineRgn(top, top, bottom, RGN_OR);
    CombineRgn(base, base, left, RGN_OR);
    CombineRgn(base, base, top, RGN_OR);
    for (HRGN piece : {left, right, bottom, top}) DeleteObject(piece);
  }
  region_ = GiveRegionToWindow(h, base) ? base : nullptr;
}
