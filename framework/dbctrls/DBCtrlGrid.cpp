/*
 * Shows one panel per record of a data set, colCount_ across and rowCount_ down, but only the
 * current record's panel is a real window (TDBCtrlPanel) holding the controls; each other panel is
 * painted by drawing those same controls over it while the data set shows that panel's record. A
 * TGridDataLink keeps the Top and Current records and a buffer of PanelCount records, stepping by
 * colCount_. Its callbacks lead to DataScrolled and DataChanged, which move the live panel with
 * PlacePanel, refresh the scroll bar and repaint. Layout setters funnel into FitToPanels, and
 * keys, mouse, wheel and scroll bar move or page the link.
 */
#include "framework/dbctrls/DBCtrlGrid.h"

#include <algorithm>

#include "framework/controls/ControlProperties.h"
#include "framework/controls/CustomGrid.h"
#include "framework/data/DataSet.h"
#include "framework/data/DataSource.h"
#include "framework/graphics/Colors.h"

IMPLEMENT_CLASS(TDBCtrlPanel)

IMPLEMENT_CLASS_WITH_PROPERTIES(TDBCtrlGrid) {
  PublishColor(p);
  PublishFont(p);
  p.Object<TDataSource>(u"DataSource", &TDBCtrlGrid::DataSource, &TDBCtrlGrid::SetDataSource);
  p.Integer(u"ColCount", &TDBCtrlGrid::ColCount, &TDBCtrlGrid::SetColCount);
  p.Integer(u"RowCount", &TDBCtrlGrid::RowCount, &TDBCtrlGrid::SetRowCount);
  p.Integer(u"PanelWidth", &TDBCtrlGrid::PanelWidth, &TDBCtrlGrid::SetPanelWidth);
  p.Integer(u"PanelHeight", &TDBCtrlGrid::PanelHeight, &TDBCtrlGrid::SetPanelHeight);
  p.Enum<TDBCtrlGridBorder>(u"PanelBorder", &TDBCtrlGrid::PanelBorder, &TDBCtrlGrid::SetPanelBorder);
  p.Integer(u"SelectedColor", &TDBCtrlGrid::SelectedColor, &TDBCtrlGrid::SetSelectedColor);
  p.Boolean(u"ShowFocus", &TDBCtrlGrid::ShowFocus, &TDBCtrlGrid::SetShowFocus);
  p.Enum<TBorderStyle>(u"BorderStyle", &TDBCtrlGrid::BorderStyle, &TDBCtrlGrid::SetBorderStyle);
  p.Boolean(u"AllowInsert", &TDBCtrlGrid::AllowInsert, &TDBCtrlGrid::SetAllowInsert);
  p.Boolean(u"AllowDelete", &TDBCtrlGrid::AllowDelete, &TDBCtrlGrid::SetAllowDelete);
  // PanelCount and PanelIndex get only a getter, so they are published read-only.
  p.Integer(u"PanelCount", &TDBCtrlGrid::PanelCount);
  p.Integer(u"PanelIndex", &TDBCtrlGrid::PanelIndex);
}

namespace {

// Only gbRaised draws an edge; any other border leaves the fill edge to edge. The live panel and
// the painted ones share this, so they look alike.
void PanelFrame(HDC dc, const TRect& r, TDBCtrlGridBorder border) {
  if (border != TDBCtrlGridBorder::gbRaised) return;
  RECT rc = r.ToRECT();
  DrawEdge(dc, &rc, BDR_RAISEDINNER, BF_RECT);
}

}  // namespace

// --- the current panel -----------------------------------------------------------------

TDBCtrlPanel::TDBCtrlPanel(TDBCtrlGrid* grid) : TWinControl(grid), grid_(grid) {
  SetControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csDoubleClicks);
}

void TDBCtrlPanel::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  // Keeps the panel's own painting from drawing over its child controls.
  p.Style |= WS_CLIPCHILDREN;
}

void TDBCtrlPanel::PaintWindow(HDC dc) {
  TRect r = ClientRect();
  PanelFrame(dc, r, grid_->PanelBorder());
  // The focus outline shows on the live panel but follows the grid's focus; fixed colours are set
  // first so the dotted outline does not take whatever colours the dc last held.
  if (grid_->ShowFocus() && grid_->Focused()) {
    RECT focus = r.Inflate(-2, -2).ToRECT();
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    DrawFocusRect(dc, &focus);
  }
}

void TDBCtrlPanel::WndProc(TMessage& m) {
  // A press anywhere on the current panel, its controls included, focuses the grid.
  if ((m.Msg == WM_LBUTTONDOWN || m.Msg == WM_RBUTTONDOWN || m.Msg == WM_LBUTTONDBLCLK) && !grid_->Focused() &&
      grid_->CanFocus())
    grid_->SetFocus();
  // The press still goes on to the base after focusing, so the clicked control gets it too.
  TWinControl::WndProc(m);
}

// --- the grid ------------------------------------------------------------------------------

TDBCtrlGrid::TDBCtrlGrid(TComponent* owner)
    : TWinControl(owner), link_(new TGridDataLink), selectedColor_(clWindow) {
  // With csOpaque, the null class brush and WM_ERASEBKGND answered as done, PaintWindow alone
  // fills every pixel.
  SetControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csDoubleClicks | csOpaque);
  SetColor(clBtnFace);
  SetParentColor(false);
  SetTabStop(true);
  panel_ = new TDBCtrlPanel(this);
  // The live panel takes selectedColor_ while painted panels use the grid's Color, which sets the
  // current record apart.
  panel_->SetColor(selectedColor_);
  panel_->SetParent(this);
  // Stepping by colCount_ makes Top move by whole rows of panels; the buffer holds one record per
  // panel.
  link_->SetStep(colCount_);
  link_->SetBufferCount(PanelCount());
  // The callbacks capture this; BeforeDestruction unlinks them before the grid goes away.
  link_->OnScrolled = [this](int oldTop, int oldCurrent) { DataScrolled(oldTop, oldCurrent); };
  link_->OnDataChanged = [this] { DataChanged(); };
  link_->OnLayoutChanged = [this] { DataChanged(); };
  // No handle exists yet, so UpdateScrollBar returns at once here; CreateWnd sets the bar later.
  FitToPanels();
}

void TDBCtrlGrid::BeforeDestruction() {
  link_->Unlink();
  TWinControl::BeforeDestruction();
}

void TDBCtrlGrid::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.Style |= WS_VSCROLL | WS_CLIPCHILDREN;
  // The client edge is counted in SetBounds, so the panels keep their full size inside it.
  if (borderStyle_ == TBorderStyle::bsSingle) p.ExStyle |= WS_EX_CLIENTEDGE;
  p.WindowClass.hbrBackground = nullptr;
}

void TDBCtrlGrid::CreateWnd() {
  TWinControl::CreateWnd();
  UpdateScrollBar();
}

void TDBCtrlGrid::SetDataSource(TDataSource* source) {
  if (source == link_->DataSource()) return;
  link_->SetDataSource(source);
  DataChanged();
}

void TDBCtrlGrid::SetColCount(int count) {
  // At least 1, since PanelRect, PanelAt and UpdateScrollBar divide by it; SetColCount(0) becomes
  // 1.
  count = std::max(1, count);
  if (count == colCount_) return;
  colCount_ = count;
  // The link's step must follow the column count before FitToPanels places the panel.
  link_->SetStep(colCount_);
  FitToPanels();
}

void TDBCtrlGrid::SetRowCount(int count) {
  count = std::max(1, count);
  if (count == rowCount_) return;
  rowCount_ = count;
  FitToPanels();
}

void TDBCtrlGrid::SetPanelWidth(int width) {
  width = std::max(1, width);
  if (width == panelWidth_) return;
  panelWidth_ = width;
  FitToPanels();
}

void TDBCtrlGrid::SetPanelHeight(int height) {
  height = std::max(1, height);
  if (height == panelHeight_) return;
  panelHeight_ = height;
  FitToPanels();
}

void TDBCtrlGrid::SetPanelBorder(TDBCtrlGridBorder border) {
  if (border == panelBorder_) return;
  panelBorder_ = border;
  Invalidate();
  panel_->Invalidate();
}

void TDBCtrlGrid::SetSelectedColor(TColor color) {
  if (color == selectedColor_) return;
  selectedColor_ = color;
  panel_->SetColor(color);
}

void TDBCtrlGrid::SetBorderStyle(TBorderStyle style) {
  if (style == borderStyle_) return;
  borderStyle_ = style;
  // The border is a window style, so the handle is rebuilt; FitToPanels then adds or drops the
  // edge width.
  RecreateWnd();
  FitToPanels();
}

void TDBCtrlGrid::SetShowFocus(bool v) {
  if (v == showFocus_) return;
  showFocus_ = v;
  panel_->Invalidate();
}

void TDBCtrlGrid::FitToPanels() {
  // The buffer is resized first so Top and Current fit the new panel count before the panel is
  // placed and the bar set.
  link_->SetBufferCount(PanelCount());
  // The width and height given are ignored by the SetBounds override, so zeros serve.
  SetBounds(Left(), Top(), 0, 0);
  PlacePanel();
  UpdateScrollBar();
  Invalidate();
}

void TDBCtrlGrid::SetBounds(int left, int top, int, int) {
  // The size is the panels' (and the bar's and the border's); only the place is free.
  int edge = borderStyle_ == TBorderStyle::bsSingle ? 2 * GetSystemMetrics(SM_CXEDGE) : 0;
  // E.g. 2 columns of 200 with a 17-pixel bar and 2-pixel edges on each side give 421 wide; 3 rows
  // of 72 give 220 high.
  TWinControl::SetBounds(left, top, colCount_ * panelWidth_ + GetSystemMetrics(SM_CXVSCROLL) + edge,
                         rowCount_ * panelHeight_ + edge);
}

int TDBCtrlGrid::PanelIndex() const {
  int current = link_->Current();
  // Relative to Top: Top 6, Current 8 gives panel 2. No current record (negative) falls back to
  // panel 0.
  return current < 0 ? 0 : current - link_->Top();
}

TRect TDBCtrlGrid::PanelRect(int index) const {
  // Out of range gives an empty rect, which hides the live panel.
  if (index < 0 || index >= PanelCount()) return TRect();
  // With 3 columns of 100 by 50, index 4 lies at column 1, row 1: (100, 50).
  return TRect::Bounds((index % colCount_) * panelWidth_, (index / colCount_) * panelHeight_, panelWidth_,
                       panelHeight_);
}

int TDBCtrlGrid::PanelAt(TPoint p) const {
  // Points beside or below the panels hit none and give -1.
  if (p.X < 0 || p.Y < 0 || p.X >= colCount_ * panelWidth_ || p.Y >= rowCount_ * panelHeight_) return -1;
  return (p.Y / panelHeight_) * colCount_ + p.X / panelWidth_;
}

void TDBCtrlGrid::PlacePanel() { panel_->SetBoundsRect(PanelRect(PanelIndex())); }

void TDBCtrlGrid::UpdateScrollBar() {
  if (!HandleAllocated() || IsDestroying()) return;
  // Rows round up: 7 records in 3 columns make 3 rows, so nMax is 2, the page is rowCount_ and the
  // position is Top's row.
  int rows = (link_->RecordCount() + colCount_ - 1) / colCount_;
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  // The bar stays shown, disabled, when all fits, matching the width that always counts it.
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  info.nMax = std::max(0, rows - 1);
  info.nPage = static_cast<UINT>(rowCount_);
  info.nPos = link_->Top() / colCount_;
  SetScrollInfo(Handle(), SB_VERT, &info, TRUE);
}

void TDBCtrlGrid::DataChanged() {
  if (IsDestroying()) return;
  PlacePanel();
  UpdateScrollBar();
  Invalidate();
  panel_->Invalidate();
}

void TDBCtrlGrid::DataScrolled(int oldTop, int oldCurrent) {
  // A new Top puts a different record in every panel, so all is redrawn; otherwise only the old
  // current panel, now painted rather than live, needs it.
  if (link_->Top() != oldTop) {
    Invalidate();
  } else if (HandleAllocated()) {
    RECT old = PanelRect(oldCurrent - oldTop).ToRECT();
    ::InvalidateRect(Handle(), &old, FALSE);
  }
  PlacePanel();
  panel_->Invalidate();
  UpdateScrollBar();
}

void TDBCtrlGrid::KeyDown(WORD& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  if (key == 0) return;
  // Home and End need an active data set; the rest go through the link.
  TDataSet* ds = link_->Active() ? link_->DataSet() : nullptr;
  switch (key) {
    case VK_LEFT: link_->MoveBy(-1); break;
    case VK_RIGHT: link_->MoveBy(1); break;
    // Up and down move colCount_ records, the same column on the next row.
    case VK_UP: link_->MoveBy(-colCount_); break;
    case VK_DOWN: link_->MoveBy(colCount_); break;
    case VK_PRIOR: link_->Page(-PanelCount()); break;
    case VK_NEXT: link_->Page(PanelCount()); break;
    case VK_HOME: if (ds != nullptr) ds->First(); break;
    case VK_END: if (ds != nullptr) ds->Last(); break;
    // Unhandled keys keep their code so others can still act on them.
    default: return;
  }
  // Handled keys are cleared so nothing else acts on them again.
  key = 0;
}

void TDBCtrlGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (!Focused() && CanFocus()) SetFocus();
  TWinControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft || !link_->Active()) return;
  int index = PanelAt(TPoint(x, y));
  if (index < 0) return;
  // The record is Top plus the panel; a click on an empty panel past the last record does nothing,
  // and MoveBy takes the distance from Current.
  int record = link_->Top() + index;
  if (record < link_->RecordCount()) link_->MoveBy(record - link_->Current());
}

void TDBCtrlGrid::VScroll(int code, int pos) {
  if (!link_->Active()) return;
  switch (code) {
    // A line is one row of panels, colCount_ records.
    case SB_LINEUP: link_->Page(-colCount_); break;
    case SB_LINEDOWN: link_->Page(colCount_); break;
    case SB_PAGEUP: link_->Page(-PanelCount()); break;
    case SB_PAGEDOWN: link_->Page(PanelCount()); break;
    case SB_TOP: link_->DataSet()->First(); break;
    case SB_BOTTOM: link_->DataSet()->Last(); break;
    // The first row in view follows the thumb; the current record keeps its panel.
    case SB_THUMBTRACK: case SB_THUMBPOSITION: link_->ScrollTo(pos * colCount_); break;
  }
}

void TDBCtrlGrid::PaintPanel(HDC dc, int index, bool current) {
  TRect r = PanelRect(index);
  RECT rc = r.ToRECT();
  SetBkColor(dc, ColorToRGB(Color()));
  // Opaque output with no text fills the rect with the background colour.
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
  PanelFrame(dc, r, panelBorder_);
  int record = link_->Top() + index;
  // The current panel is a live window that paints itself; panels past the end or with no active
  // link stay plain.
  if (current || !link_->Active() || record >= link_->RecordCount()) return;
  // The current panel's controls, each reading this panel's record.
  TDataSet::TDisplayRecord shown(link_->DataSet(), record + 1);
  // The clip and viewport offset let the controls draw at their panel coordinates here; RestoreDC
  // undoes both while shown still holds the record.
  int saved = SaveDC(dc);
  IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
  OffsetViewportOrgEx(dc, r.Left, r.Top, nullptr);
  panel_->PaintControls(dc, nullptr);
  RestoreDC(dc, saved);
}

void TDBCtrlGrid::PaintWindow(HDC dc) {
  RECT clipBox;
  GetClipBox(dc, &clipBox);
  TRect clip(clipBox);
  int current = PanelIndex();
  // Only panels meeting the clip box are drawn.
  for (int i = 0; i < PanelCount(); ++i)
    if (PanelRect(i).Intersects(clip)) PaintPanel(dc, i, i == current);
  // Beside and below the panels.
  TRect client = ClientRect();
  // Fills the strip right of the panels and the strip below them, each cut to the clip box.
  int right = colCount_ * panelWidth_, bottom = rowCount_ * panelHeight_;
  SetBkColor(dc, ColorToRGB(Color()));
  for (TRect rest : {TRect(right, 0, client.Right, client.Bottom), TRect(0, bottom, right, client.Bottom)}) {
    rest = rest.Intersect(clip);
    if (rest.IsEmpty()) continue;
    RECT rc = rest.ToRECT();
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
  }
}

void TDBCtrlGrid::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_ERASEBKGND:
      m.Result = 1;
      return;
    case WM_GETDLGCODE:
      // Arrow keys reach KeyDown instead of moving focus between controls.
      m.Result = DLGC_WANTARROWS;
      return;
    case WM_VSCROLL:
      VScroll(LOWORD(m.WParam), ScrollMessagePosition(Handle(), SB_VERT, m.WParam));
      m.Result = 0;
      return;
    case WM_MOUSEWHEEL:
      // A row of panels a notch.
      if (int notches = wheel_.Add(static_cast<short>(HIWORD(m.WParam)))) link_->Page(-notches * colCount_);
      // Notches are gathered in wheel_, and each whole notch pages one row, up for a positive
      // delta.
      m.Result = 0;
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TWinControl::WndProc(m);
      // The focus outline on the live panel depends on the grid's focus.
      panel_->Invalidate();
      return;
    case CM_CONTROLLISTCHANGE: {
      // What is put on the grid belongs on the panel that every record shows.
      auto* control = reinterpret_cast<TControl*>(m.WParam);
      // A control put on the grid, other than the panel, is moved onto the panel when LParam is
      // non-zero, so every record shows it.
      if (m.LParam != 0 && control != panel_ && control->Parent() == this) control->SetParent(panel_);
      break;
    }
  }
  TWinControl::WndProc(m);
}
