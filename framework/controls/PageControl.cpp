/*
 * Implements the tab control over SysTabControl32 and the page control built on it. Style,
 * position, multi-line, fixed-width and hot-track settings are window styles, so their setters
 * recreate the window; tab height and width go through TCM_SETITEMSIZE. The page control keeps
 * pages_ in page order, rebuilds the native items from the visible pages whenever a page is added,
 * removed, moved, hidden or renamed, and keeps the native selection in step through SyncSelection.
 * A tab index is a position among visible pages, not in pages_.
 */
#include "framework/controls/PageControl.h"

#include <commctrl.h>

#include <algorithm>

#include "framework/controls/ControlProperties.h"
#include "framework/controls/TabSheet.h"
#include "framework/forms/CustomForm.h"
#include "framework/graphics/Colors.h"
#include "framework/graphics/ImageList.h"

IMPLEMENT_CLASS(TCustomTabControl)
IMPLEMENT_CLASS_WITH_PROPERTIES(TPageControl) {
  PublishFont(p);
  p.Integer(u"TabHeight", &TPageControl::TabHeight, &TPageControl::SetTabHeight);
  p.Integer(u"TabWidth", &TPageControl::TabWidth, &TPageControl::SetTabWidth);
  p.Enum<TTabStyle>(u"Style", &TPageControl::Style, &TPageControl::SetStyle);
  p.Boolean(u"MultiLine", &TPageControl::MultiLine, &TPageControl::SetMultiLine);
  p.Enum<TTabPosition>(u"TabPosition", &TPageControl::TabPosition, &TPageControl::SetTabPosition);
  p.Object<TImageList>(u"Images", &TPageControl::Images, &TPageControl::SetImages);
  p.Boolean(u"HotTrack", &TPageControl::HotTrack, &TPageControl::SetHotTrack);
  p.Integer(u"ActivePageIndex", &TPageControl::ActivePageIndex, &TPageControl::SetActivePageIndex);
}

// --- tab control ---------------------------------------------------------------------

TCustomTabControl::TCustomTabControl(TComponent* owner) : TWinControl(owner) {
  SetControlStyle(csAcceptsControls | csDoubleClicks);
  SetColor(clBtnFace);
  SetBounds(0, 0, 289, 193);
  SetTabStop(true);
}

void TCustomTabControl::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  CreateSubClass(p, u"SysTabControl32");
  // Indexed by the TTabStyle and TTabPosition values; top needs no bit, as it is the native
  // default.
  static const DWORD styles[] = {TCS_TABS, TCS_BUTTONS, TCS_BUTTONS | TCS_FLATBUTTONS};
  static const DWORD positions[] = {0, TCS_BOTTOM, TCS_VERTICAL, TCS_VERTICAL | TCS_RIGHT};
  p.Style |= WS_CLIPCHILDREN | styles[static_cast<int>(style_)] | positions[static_cast<int>(tabPosition_)];
  if (multiLine_) p.Style |= TCS_MULTILINE;
  // A positive TabWidth needs TCS_FIXEDWIDTH, which is why SetTabWidth recreates the window when
  // the width crosses zero.
  if (tabWidth_ > 0) p.Style |= TCS_FIXEDWIDTH;
  if (hotTrack_) p.Style |= TCS_HOTTRACK;
  p.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TCustomTabControl::CreateWnd() {
  TWinControl::CreateWnd();
  // Settings made before the handle existed are applied now: the item size, the image list and the
  // tab items.
  ApplyItemSize();
  if (TImageList* images = Images()) SendMessageW(Handle(), TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images->Handle()));
  UpdateTabItems();
}

void TCustomTabControl::ApplyItemSize() {
  // With both at 0 nothing is sent, and the native item size stays.
  if (!HandleAllocated() || (tabHeight_ <= 0 && tabWidth_ <= 0)) return;
  // Width goes in the low word and height in the high; e.g. 80 and 24 pack as low 80, high 24.
  // Realign follows, since the display area may change.
  SendMessageW(Handle(), TCM_SETITEMSIZE, 0, MAKELPARAM(tabWidth_, tabHeight_));
  Realign();
}

void TCustomTabControl::SetTabHeight(int h) {
  // Negative heights are ignored.
  if (h < 0 || h == tabHeight_) return;
  tabHeight_ = h;
  ApplyItemSize();
}

void TCustomTabControl::SetTabWidth(int w) {
  if (w < 0 || w == tabWidth_) return;
  // Only crossing zero toggles TCS_FIXEDWIDTH: 0 to 90 recreates the window, while 90 to 120 just
  // resizes the items.
  bool styleChanges = (w > 0) != (tabWidth_ > 0);
  tabWidth_ = w;
  if (styleChanges) RecreateWnd();
  else ApplyItemSize();
}

void TCustomTabControl::SetStyle(TTabStyle s) {
  if (s == style_) return;
  style_ = s;
  RecreateWnd();
}

void TCustomTabControl::SetMultiLine(bool v) {
  if (v == multiLine_) return;
  multiLine_ = v;
  RecreateWnd();
}

void TCustomTabControl::SetTabPosition(TTabPosition p) {
  if (p == tabPosition_) return;
  tabPosition_ = p;
  RecreateWnd();
}

void TCustomTabControl::SetHotTrack(bool v) {
  if (v == hotTrack_) return;
  hotTrack_ = v;
  RecreateWnd();
}

void TCustomTabControl::SetImages(TImageList* images) {
  images_ = images;
  if (HandleAllocated())
    SendMessageW(Handle(), TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images != nullptr ? images->Handle() : nullptr));
}

void TCustomTabControl::AdjustClientRect(TRect& rect) const {
  if (!HandleAllocated()) return;
  RECT r = rect.ToRECT();
  // FALSE turns the window rectangle into the display area inside the tabs; Handle() is not const,
  // hence the cast.
  SendMessageW(const_cast<TCustomTabControl*>(this)->Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  rect = TRect(r);
}

bool TCustomTabControl::CanChange() {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

void TCustomTabControl::Change() {
  if (OnChange) OnChange(this);
}

void TCustomTabControl::WndProc(TMessage& m) {
  if (m.Msg == CN_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(m.LParam);
    switch (header->code) {
      case TCN_SELCHANGING:
        // Returning TRUE vetoes the native switch, so an OnChanging that clears allowChange keeps
        // the current tab.
        m.Result = CanChange() ? FALSE : TRUE;
        return;
      case TCN_SELCHANGE:
        // The new index is read back from the native control, and TabSelected maps it to a page
        // before OnChange fires.
        TabSelected(static_cast<int>(SendMessageW(Handle(), TCM_GETCURSEL, 0, 0)));
        Change();
        return;
    }
    // Other notifications are not passed on to TWinControl.
    return;
  }
  TWinControl::WndProc(m);
}

// --- page control --------------------------------------------------------------------

TPageControl::TPageControl(TComponent* owner) : TCustomTabControl(owner) {}

void TPageControl::BeforeDestruction() {
  Destroying();
  activePage_ = nullptr;
  // Each sheet's back pointer is cleared before the list is emptied, so no sheet keeps pointing at
  // this control.
  for (TTabSheet* page : pages_) page->pageControl_ = nullptr;
  pages_.clear();
  TCustomTabControl::BeforeDestruction();
}

void TPageControl::InsertPage(TTabSheet* page) {
  // Adding a page twice is ignored.
  if (std::find(pages_.begin(), pages_.end(), page) != pages_.end()) return;
  pages_.push_back(page);
  page->pageControl_ = this;
  // Alignment is cleared because AlignControls sets every page's bounds itself.
  page->SetAlign(TAlign::alNone);
  UpdateTabItems();
  Realign();
  // The first visible page added becomes active when none is.
  if (activePage_ == nullptr && page->TabVisible()) ChangeActivePage(page);
}

void TPageControl::RemovePage(TTabSheet* page) {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it == pages_.end()) return;
  // The old tab position picks the successor. E.g. removing the active B from visible A, B, C
  // makes C (now at position 1) active; removing C falls back to the new last tab, B.
  int oldPosition = page->TabIndex();
  pages_.erase(it);
  page->pageControl_ = nullptr;
  if (page == activePage_) {
    activePage_ = nullptr;
    std::vector<TTabSheet*> visible = VisibleTabs();
    if (!visible.empty() && !IsDestroying())
      ChangeActivePage(oldPosition >= 0 && oldPosition < static_cast<int>(visible.size())
                           ? visible[static_cast<size_t>(oldPosition)]
                           : visible.back());
  }
  if (!IsDestroying()) UpdateTabItems();
}

void TPageControl::MovePage(TTabSheet* page, int index) {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it == pages_.end()) return;
  pages_.erase(it);
  // After the erase, index is clamped to 0..size, so too large a value appends and a negative one
  // puts the page first.
  index = std::clamp(index, 0, static_cast<int>(pages_.size()));
  pages_.insert(pages_.begin() + index, page);
  UpdateTabItems();
}

std::vector<TTabSheet*> TPageControl::VisibleTabs() const {
  std::vector<TTabSheet*> out;
  for (TTabSheet* page : pages_)
    if (page->TabVisible()) out.push_back(page);
  return out;
}

void TPageControl::TabVisibilityChanged(TTabSheet* page, int oldPosition) {
  if (!page->TabVisible() && page == activePage_) {
    // The tab now standing where the hidden one stood takes over, else the last one.
    std::vector<TTabSheet*> visible = VisibleTabs();
    TTabSheet* next = nullptr;
    if (!visible.empty())
      next = oldPosition >= 0 && oldPosition < static_cast<int>(visible.size())
                 ? visible[static_cast<size_t>(oldPosition)]
                 : visible.back();
    // Items are rebuilt before the switch, so the selection sync in ChangeActivePage uses the new
    // item list.
    UpdateTabItems();
    // next is null when no tab is left visible; the hidden page is then hidden and nothing is
    // active.
    ChangeActivePage(next);
    return;
  }
  UpdateTabItems();
  if (activePage_ == nullptr && page->TabVisible()) ChangeActivePage(page);
}

void TPageControl::TabCaptionChanged(TTabSheet*) { UpdateTabItems(); }

void TPageControl::WndProc(TMessage& m) {
  if (m.Msg == CM_CONTROLLISTCHANGE) {
    // A sheet given to the control as a child becomes one of its pages.
    auto* page = As<TTabSheet>(reinterpret_cast<TControl*>(m.WParam));
    // A nonzero LParam means the sheet was added as a child, zero means removed. The PageControl()
    // checks skip sheets already booked in or out; the message is not passed on.
    if (page != nullptr && m.LParam != 0 && page->PageControl() != this) InsertPage(page);
    if (page != nullptr && m.LParam == 0 && page->PageControl() == this) RemovePage(page);
    return;
  }
  TCustomTabControl::WndProc(m);
}

int TPageControl::ActivePageIndex() const {
  return activePage_ != nullptr ? activePage_->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int index) {
  // Any out-of-range index, -1 included, deactivates all pages.
  SetActivePage(index >= 0 && index < PageCount() ? Pages(index) : nullptr);
}

void TPageControl::SetActivePage(TTabSheet* page) {
  // A page of another control is ignored; null is allowed and clears the active page.
  if (page != nullptr && page->PageControl() != this) return;
  ChangeActivePage(page);
}

void TPageControl::ChangeActivePage(TTabSheet* page) {
  // For the same page, only the native selection is re-synced.
  if (page == activePage_) {
    SyncSelection();
    return;
  }
  TTabSheet* old = activePage_;
  TCustomForm* form = ParentForm();
  bool focusInOld = false;
  // Whether the focus was inside the outgoing page is checked before that page is hidden.
  if (old != nullptr && form != nullptr && form->ActiveControl() != nullptr)
    focusInOld = old->ContainsControl(form->ActiveControl());
  activePage_ = page;
  if (page != nullptr) {
    // The new page is raised and shown before the old one is hidden.
    page->BringToFront();
    page->SetVisible(true);
  }
  if (old != nullptr) old->SetVisible(false);
  SyncSelection();
  Realign();
  // The focus moves to the page control itself, not into the new page, and only while the form is
  // active.
  if (focusInOld && form != nullptr && CanFocus() && HandleAllocated() && form->Active()) SetFocus();
}

void TPageControl::SyncSelection() {
  if (!HandleAllocated()) return;
  int index = activePage_ != nullptr ? activePage_->TabIndex() : -1;
  // Sends TCM_SETCURSEL only when the native selection differs.
  if (SendMessageW(Handle(), TCM_GETCURSEL, 0, 0) != index)
    SendMessageW(Handle(), TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void TPageControl::UpdateTabItems() {
  if (!HandleAllocated()) return;
  HWND h = Handle();
  // All items are deleted and reinserted with hidden pages skipped, so item indices are positions
  // among visible pages; each item's lParam holds its sheet.
  SendMessageW(h, TCM_DELETEALLITEMS, 0, 0);
  int index = 0;
  for (TTabSheet* page : pages_) {
    if (!page->TabVisible()) continue;
    std::u16string caption = page->Caption();
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_PARAM | TCIF_IMAGE;
    // The caption buffer outlives the synchronous send, and char16_t and wchar_t are both 16 bits
    // on Windows.
    item.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(caption.c_str()));
    item.iImage = page->ImageIndex();
    item.lParam = reinterpret_cast<LPARAM>(page);
    SendMessageW(h, TCM_INSERTITEMW, static_cast<WPARAM>(index++), reinterpret_cast<LPARAM>(&item));
  }
  SyncSelection();
  Realign();
  Invalidate();
}

void TPageControl::TabSelected(int index) {
  std::vector<TTabSheet*> visible = VisibleTabs();
  if (index >= 0 && index < static_cast<int>(visible.size())) ChangeActivePage(visible[static_cast<size_t>(index)]);
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool forward, bool checkTabVisible) const {
  if (pages_.empty()) return nullptr;
  auto it = std::find(pages_.begin(), pages_.end(), current);
  int n = static_cast<int>(pages_.size());
  // A current page not in the list starts at an end, so the first step lands on page 0 going
  // forward or on the last page going backward.
  int start = it == pages_.end() ? (forward ? n - 1 : 0) : static_cast<int>(it - pages_.begin());
  // Steps run up to n, so with only one visible page the current page itself comes back after a
  // full turn.
  for (int step = 1; step <= n; ++step) {
    // The double modulo keeps backward steps in range; e.g. n 4, start 0, step 1 back gives (-1 %
    // 4 + 4) % 4 = 3.
    int i = ((start + (forward ? step : -step)) % n + n) % n;
    TTabSheet* page = pages_[static_cast<size_t>(i)];
    if (!checkTabVisible || page->TabVisible()) return page;
  }
  return nullptr;
}

void TPageControl::SelectNextPage(bool forward) {
  TTabSheet* page = FindNextPage(activePage_, forward, true);
  // No native TCN_SELCHANGING arrives for a keyboard turn, so CanChange and Change are called
  // here.
  if (page != nullptr && page != activePage_ && CanChange()) {
    ChangeActivePage(page);
    Change();
  }
}

void TPageControl::CMDialogKey(TMessage& m) {
  // GetKeyState below zero means the key is held down.
  if (m.WParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 && HandleAllocated() &&
      (Focused() || IsChild(Handle(), GetFocus()))) {
    // Shift not held means forward.
    SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
    m.Result = 1;
    return;
  }
  TCustomTabControl::CMDialogKey(m);
}

void TPageControl::AlignControls(TControl* control, TRect& rect) {
  // Every page, visible or not, is given the whole rect.
  for (TTabSheet* page : pages_) page->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
  TCustomTabControl::AlignControls(control, rect);
}
