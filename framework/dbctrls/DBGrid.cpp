/*
 * Draws a data-bound grid: one row per record in view, one cell per visible column, with an
 * optional title row and an indicator column marking the current record. Columns are either built
 * from the data set's visible fields (the default state) or added by hand. Any change to a column,
 * title, option or font funnels into ColumnsChanged, which re-clamps the selected column and
 * horizontal offset, resizes the link's buffer, resets the scroll bars and repaints. The link's
 * callbacks drive DataScrolled and DataChanged, while keys, the wheel, the scroll bars and clicks
 * move the current record through the link. Painting and hit testing share Metrics and
 * ColumnEdges, so both agree on where each pixel belongs.
 */
#include "framework/dbctrls/DBGrid.h"

#include <algorithm>

#include "framework/controls/ControlProperties.h"
#include "framework/data/DataSet.h"
#include "framework/data/DataSource.h"
#include "framework/data/Field.h"
#include "framework/forms/Screen.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Colors.h"
#include "framework/graphics/ScreenDC.h"

// Each published setter ends in the owning column's Changed, so setting a value through these
// properties repaints the grid.
IMPLEMENT_CLASS_WITH_PROPERTIES(TColumnTitle) {
  p.Text(u"Caption", &TColumnTitle::Caption, &TColumnTitle::SetCaption);
  p.Enum<TAlignment>(u"Alignment", &TColumnTitle::Alignment, &TColumnTitle::SetAlignment);
}

IMPLEMENT_CLASS_WITH_PROPERTIES(TColumn) {
  p.Text(u"FieldName", &TColumn::FieldName, &TColumn::SetFieldName);
  p.Integer(u"Width", &TColumn::Width, &TColumn::SetWidth);
  p.Boolean(u"Visible", &TColumn::Visible, &TColumn::SetVisible);
  p.Enum<TAlignment>(u"Alignment", &TColumn::Alignment, &TColumn::SetAlignment);
  p.Object<TColumnTitle>(u"Title", &TColumn::Title);
}

// Count and State are published with getters only; columns come from Add or from RebuildDefault.
IMPLEMENT_CLASS_WITH_PROPERTIES(TDBGridColumns) {
  p.Integer(u"Count", &TDBGridColumns::Count);
  p.Enum<TDBGridColumnsState>(u"State", &TDBGridColumns::State);
}

IMPLEMENT_CLASS_WITH_PROPERTIES(TDBGrid) {
  PublishColor(p);
  PublishFont(p);
  p.Object<TDataSource>(u"DataSource", &TDBGrid::DataSource, &TDBGrid::SetDataSource);
  p.Object<TDBGridColumns>(u"Columns", &TDBGrid::Columns);
  p.Set<TDBGridOption>(u"Options", &TDBGrid::Options, &TDBGrid::SetOptions);
  p.Object<TFont>(u"TitleFont", &TDBGrid::TitleFont, &TDBGrid::SetTitleFont);
  p.Integer(u"FixedColor", &TDBGrid::FixedColor, &TDBGrid::SetFixedColor);
  p.Enum<TBorderStyle>(u"BorderStyle", &TDBGrid::BorderStyle, &TDBGrid::SetBorderStyle);
  p.Boolean(u"Ctl3D", &TDBGrid::Ctl3D, &TDBGrid::SetCtl3D);
  p.Integer(u"SelectedIndex", &TDBGrid::SelectedIndex, &TDBGrid::SetSelectedIndex);
}

namespace {

// Left and right of a cell's text, as the classic grids draw it.
constexpr int kTextInset = 2;
// Width of the indicator cells; Metrics adds one pixel for the shadow line to their right, giving
// a 12-pixel strip.
constexpr int kIndicatorWidth = 11;
// A column dragged narrower stops here; the divider can still be grabbed.
constexpr int kMinColumnWidth = 4;
// How far from a divider the pointer may be to grab it.
constexpr int kDividerReach = 2;

// Full line height of the font, read from a screen DC made with the font's handle; Metrics caches
// it and asks again only after a font change resets the cache to -1.
int TextHeight(const TFont* font) {
  TScreenDC dc(font->Handle());
  TEXTMETRICW tm{};
  GetTextMetricsW(dc.Get(), &tm);
  return tm.tmHeight;
}

// Starting width for an auto-built column: room for a number of average characters chosen by field
// type, widened to fit the title, plus the inset on both sides. A wide-string field of size 50 is
// clamped to 32 characters; at an average width of 7 that is 224, and with a 60-pixel title the
// result is max(224, 60) + 4 = 228.
int DefaultColumnWidth(const TField* field, const TFont* font, const TFont* titleFont) {
  TScreenDC dc(font->Handle());
  TEXTMETRICW tm{};
  GetTextMetricsW(dc.Get(), &tm);
  // Ten characters unless the type says otherwise: a wide string's declared size bounded to 4..32,
  // memo and blob fields 24.
  int chars = 10;
  switch (field->DataType()) {
    case TFieldType::ftWideString: chars = std::clamp(field->Size(), 4, 32); break;
    case TFieldType::ftMemo: case TFieldType::ftBlob: chars = 24; break;
    default: break;
  }
  TScreenDC titleDC(titleFont->Handle());
  std::u16string title = field->DisplayLabel();
  SIZE extent{};
  GetTextExtentPoint32W(titleDC.Get(), reinterpret_cast<LPCWSTR>(title.c_str()), static_cast<int>(title.size()),
                        &extent);
  return std::max(chars * tm.tmAveCharWidth, static_cast<int>(extent.cx)) + 2 * kTextInset;
}

// One line of a cell: a field text cut at its first line break.
std::u16string CellText(std::u16string text) {
  // Cut at the first CR or LF, so a multi-line value shows only its first line in a single-height
  // cell.
  size_t end = text.find_first_of(u"\r\n");
  if (end != std::u16string::npos) text.resize(end);
  return text;
}

// A plain rectangle, the DC's background colour left as the canvas set it.
void FillSolid(HDC dc, const TRect& r, TColor color) {
  // Empty rectangles draw nothing; callers rely on this for lines that vanish when an option is
  // off.
  if (r.IsEmpty()) return;
  RECT rc = r.ToRECT();
  COLORREF old = SetBkColor(dc, ColorToRGB(color));
  // ExtTextOut with ETO_OPAQUE and no characters fills the rectangle with the background colour;
  // the old colour is put back so later text keeps the canvas's setting.
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
  SetBkColor(dc, old);
}

// The x at which a text of the given width starts. For a cell 10..110 and a 40-pixel text: right
// alignment gives 110 − 2 − 40 = 68, centring gives 10 + 30 = 40, and anything else gives 12.
int TextLeft(const TRect& cell, int width, TAlignment alignment) {
  switch (alignment) {
    case TAlignment::taRightJustify: return cell.Right - kTextInset - width;
    case TAlignment::taCenter: return cell.Left + (cell.Width() - width) / 2;
    default: return cell.Left + kTextInset;
  }
}

}  // namespace

// --- columns -----------------------------------------------------------------------

std::u16string TColumnTitle::Caption() const { return caption_.empty() ? column_->FieldName() : caption_; }

// Like the column setters below, an unchanged value returns early, so only real changes reach
// ColumnsChanged.
void TColumnTitle::SetCaption(const std::u16string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  column_->Changed();
}

void TColumnTitle::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  column_->Changed();
}

TColumn::TColumn(TDBGridColumns* columns) : columns_(columns), title_(new TColumnTitle(this)) {}

TDBGrid* TColumn::Grid() const { return columns_->Grid(); }

// Linear search of the owning collection; -1 when this column is not in it.
int TColumn::Index() const {
  for (int i = 0; i < columns_->Count(); ++i)
    if (columns_->Items(i) == this) return i;
  return -1;
}

void TColumn::Changed() { Grid()->ColumnsChanged(); }

void TColumn::SetFieldName(const std::u16string& name) {
  if (name == fieldName_) return;
  fieldName_ = name;
  Changed();
}

// Negative widths become 0; such a column still takes its line's pixel when column lines are on.
void TColumn::SetWidth(int width) {
  width = std::max(0, width);
  if (width == width_) return;
  width_ = width;
  Changed();
}

void TColumn::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Changed();
}

void TColumn::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  Changed();
}

// Looked up by name on each call; nullptr while the link is inactive or no name is set. Paint
// resolves all fields once per paint.
TField* TColumn::Field() const {
  const TGridDataLink* link = Grid()->DataLink();
  if (!link->Active() || fieldName_.empty()) return nullptr;
  return link->DataSet()->FindField(fieldName_);
}

// The first Add replaces the automatically built columns: the list is cleared and switched to
// customized, so later data changes no longer rebuild it.
TColumn* TDBGridColumns::Add() {
  if (state_ == TDBGridColumnsState::csDefault) {
    items_.clear();
    state_ = TDBGridColumnsState::csCustomized;
  }
  items_.emplace_back(new TColumn(this));
  grid_->ColumnsChanged();
  return items_.back().get();
}

// Out-of-range indexes are ignored.
void TDBGridColumns::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  items_.erase(items_.begin() + index);
  grid_->ColumnsChanged();
}

// Back to the default state, where the columns are rebuilt from the data set's fields.
void TDBGridColumns::Clear() {
  items_.clear();
  state_ = TDBGridColumnsState::csDefault;
  RebuildDefault();
}

// Works only in the default state: one column per visible field, in field-list order, each sized
// by DefaultColumnWidth. With an inactive link the list ends up empty. ColumnsChanged runs in both
// cases, so the grid lays itself out again.
void TDBGridColumns::RebuildDefault() {
  if (state_ != TDBGridColumnsState::csDefault) return;
  items_.clear();
  const TGridDataLink* link = grid_->DataLink();
  if (link->Active()) {
    for (TField* f : link->DataSet()->FieldList()) {
      if (!f->Visible()) continue;
      auto* c = new TColumn(this);
      c->fieldName_ = f->FieldName();
      c->width_ = DefaultColumnWidth(f, grid_->Font(), grid_->TitleFont());
      items_.emplace_back(c);
    }
  }
  grid_->ColumnsChanged();
}

// --- the grid ------------------------------------------------------------------------

TDBGrid::TDBGrid(TComponent* owner)
    : TCustomGrid(owner),
      link_(new TGridDataLink),
      columns_(new TDBGridColumns(this)),
      titleFont_(new TFont),
      options_(dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
               dgConfirmDelete | dgCancelOnExit) {
  // The title font starts as a copy of the grid's font and follows it through WndProc until it is
  // changed directly.
  titleFont_->Assign(Font());
  // A change made while WndProc copies the grid's font (followingFont_ raised) keeps the title
  // font following; any other change marks it as set on its own. Either way the cached title
  // height is dropped and the layout redone.
  titleFont_->OnChange = [this](TObject*) {
    if (!followingFont_) titleFontOwn_ = true;
    titleTextHeight_ = -1;
    ColumnsChanged();
  };
  // Scrolling repaints as little as it can, while data and layout changes rebuild columns, buffer
  // and bars.
  link_->OnScrolled = [this](int oldTop, int oldCurrent) { DataScrolled(oldTop, oldCurrent); };
  link_->OnDataChanged = [this] { DataChanged(); };
  link_->OnLayoutChanged = [this] { DataChanged(); };
  SetBounds(0, 0, 320, 120);
}

// The link is detached before the base class tears the control down; DataChanged also ignores
// calls while destroying.
void TDBGrid::BeforeDestruction() {
  link_->Unlink();
  TCustomGrid::BeforeDestruction();
}

void TDBGrid::CreateParams(TCreateParams& p) {
  TCustomGrid::CreateParams(p);
  // The vertical bar is there from the start, disabled while everything fits.
  p.Style |= WS_VSCROLL;
}

// UpdateScrollBars does nothing without a handle, so the buffer and bars are set again once the
// window exists.
void TDBGrid::CreateWnd() {
  TCustomGrid::CreateWnd();
  UpdateBuffer();
  UpdateScrollBars();
}

// A new source can bring other fields, so DataChanged rebuilds the default columns, the buffer and
// the bars.
void TDBGrid::SetDataSource(TDataSource* source) {
  if (source == link_->DataSource()) return;
  link_->SetDataSource(source);
  DataChanged();
}

void TDBGrid::SetOptions(TDBGridOptions options) {
  if (options == options_) return;
  options_ = options;
  ColumnsChanged();
}

// Copies the settings into the grid's own title font; the passed object is not stored, and null is
// ignored.
void TDBGrid::SetTitleFont(TFont* font) {
  if (font != nullptr) titleFont_->Assign(font);
}

// Clamped to the visible columns, 0 when there are none. The column is then scrolled into view and
// only the current record's row is repainted; if the current record lies above the view, that row
// index is negative and InvalidateRow ignores it.
void TDBGrid::SetSelectedIndex(int index) {
  int count = static_cast<int>(VisibleColumns().size());
  index = std::clamp(index, 0, std::max(0, count - 1));
  if (index == selectedIndex_) return;
  selectedIndex_ = index;
  ShowColumn(index);
  InvalidateRow(link_->Current() - link_->Top());
}

// One-based number of the first record in view, 0 for an empty link.
int TDBGrid::TopRecNo() const { return link_->RecordCount() > 0 ? link_->Top() + 1 : 0; }

// Pixel layout from the options and fonts. Indicator includes its one-pixel line, Title adds 4
// pixels of padding and the line under the titles, Cell is the text height plus 3, and Pitch adds
// the row line under dgRowLines. With 16-pixel fonts and all lines on: Indicator 12, Title 21,
// Cell 19, Pitch 20.
TDBGrid::TMetrics TDBGrid::Metrics() const {
  TMetrics m;
  m.Line = (options_ & dgColLines) != 0 ? 1 : 0;
  m.Indicator = (options_ & dgIndicator) != 0 ? kIndicatorWidth + 1 : 0;
  if (textHeight_ < 0) textHeight_ = TextHeight(Font());
  if (titleTextHeight_ < 0) titleTextHeight_ = TextHeight(titleFont_.get());
  m.Title = (options_ & dgTitles) != 0 ? titleTextHeight_ + 4 + 1 : 0;
  m.Cell = textHeight_ + 3;
  m.Pitch = m.Cell + ((options_ & dgRowLines) != 0 ? 1 : 0);
  return m;
}

int TDBGrid::RowHeight() const { return Metrics().Pitch; }

// Only whole rows count. With a 116-pixel client, Title 21 and Pitch 20: (116 − 21) / 20 = 4.
int TDBGrid::VisibleRowCount() const {
  TMetrics m = Metrics();
  return std::max(0, (ClientHeight() - m.Title) / m.Pitch);
}

std::vector<TColumn*> TDBGrid::VisibleColumns() const {
  std::vector<TColumn*> shown;
  for (int i = 0; i < columns_->Count(); ++i)
    if (columns_->Items(i)->Visible()) shown.push_back(columns_->Items(i));
  return shown;
}

// edges[i] is the left x of visible column i, and edges[i+1] lies past that column's width and
// line, so the list has one more entry than columns. leftOffset_ shifts everything left, so early
// edges can fall under the indicator. Widths 64 and 100 with lines, indicator 12 and offset 0 give
// 12, 77, 178.
std::vector<int> TDBGrid::ColumnEdges(const std::vector<TColumn*>& columns, const TMetrics& m) const {
  std::vector<int> edges;
  edges.reserve(columns.size() + 1);
  int x = m.Indicator - leftOffset_;
  for (TColumn* c : columns) {
    edges.push_back(x);
    x += c->Width() + m.Line;
  }
  edges.push_back(x);
  return edges;
}

// Width of the visible columns with their lines, without the indicator; the horizontal bar scrolls
// over this.
int TDBGrid::DataWidth() const {
  TMetrics m = Metrics();
  int width = 0;
  for (TColumn* c : VisibleColumns()) width += c->Width() + m.Line;
  return width;
}

// row < 0 is the title row and column < 0 the indicator; the rectangles leave out the line to the
// right and below. A column past the visible ones gives an empty rectangle.
TRect TDBGrid::CellRect(int column, int row) const {
  TMetrics m = Metrics();
  int top = row < 0 ? 0 : m.Title + row * m.Pitch;
  int bottom = row < 0 ? m.Title - 1 : top + m.Cell;
  if (column < 0) return TRect(0, top, m.Indicator - 1, bottom);
  std::vector<TColumn*> columns = VisibleColumns();
  if (column >= static_cast<int>(columns.size())) return TRect();
  std::vector<int> edges = ColumnEdges(columns, m);
  return TRect(edges[static_cast<size_t>(column)], top,
               edges[static_cast<size_t>(column)] + columns[static_cast<size_t>(column)]->Width(), bottom);
}

// A point left of the indicator's right edge never maps to a column, even where a scrolled column
// lies beneath it.
TGridHit TDBGrid::HitTest(TPoint p) const {
  TGridHit hit;
  TRect client = ClientRect();
  if (!client.Contains(p)) return hit;
  TMetrics m = Metrics();
  std::vector<TColumn*> columns = VisibleColumns();
  std::vector<int> edges = ColumnEdges(columns, m);
  int column = -1;
  for (size_t i = 0; i < columns.size(); ++i)
    if (p.X >= edges[i] && p.X < edges[i + 1] && p.X >= m.Indicator) column = static_cast<int>(i);
  if (p.Y < m.Title) {
    // A divider: the line right of a column, or just beside it.
    int nearest = -1, distance = kDividerReach + 1;
    // Each column's right line is a candidate unless it is hidden under the indicator. The nearest
    // one wins, and on equal distance the later column wins, so a column narrowed to 0, whose line
    // sits on the previous one, can still be grabbed and widened.
    for (size_t i = 0; i < columns.size(); ++i) {
      int line = edges[i] + columns[i]->Width();
      if (line < m.Indicator) continue;
      int d = std::abs(p.X - line);
      if (d <= distance) {
        nearest = static_cast<int>(i);
        distance = d;
      }
    }
    if (nearest >= 0) return {TGridHitKind::ghDivider, nearest, -1};
    if (p.X < m.Indicator) return {TGridHitKind::ghCorner, -1, -1};
    if (column >= 0) return {TGridHitKind::ghTitle, column, -1};
    return hit;
  }
  // The pixels of a row line belong to the row above them.
  int row = (p.Y - m.Title) / m.Pitch;
  // Points below the last record hit nothing, so a click there does not move the record.
  if (link_->Top() + row >= link_->RecordCount()) return hit;
  if (p.X < m.Indicator) return {TGridHitKind::ghIndicator, -1, row};
  if (column >= 0) return {TGridHitKind::ghCell, column, row};
  return hit;
}

// --- changes ----------------------------------------------------------------------------

void TDBGrid::ColumnsChanged() {
  // The selected column is pulled back if columns vanished. The buffer is resized because titles
  // or fonts change how many rows fit, and SetLeftOffset with the current offset re-clamps it to
  // the new data width.
  int count = static_cast<int>(VisibleColumns().size());
  if (selectedIndex_ >= count) selectedIndex_ = std::max(0, count - 1);
  UpdateBuffer();
  SetLeftOffset(leftOffset_);
  UpdateScrollBars();
  Invalidate();
}

void TDBGrid::DataChanged() {
  // Default columns are rebuilt from the possibly new fields; customized columns are kept as they
  // are.
  if (IsDestroying()) return;
  columns_->RebuildDefault();
  UpdateBuffer();
  UpdateScrollBars();
  Invalidate();
}

void TDBGrid::DataScrolled(int oldTop, int oldCurrent) {
  // If the first record in view moved, every row now shows another record, so everything is
  // repainted; otherwise only the previous and new current rows change. The bar follows either
  // way.
  if (link_->Top() != oldTop) {
    Invalidate();
  } else {
    InvalidateRow(oldCurrent - oldTop);
    InvalidateRow(link_->Current() - link_->Top());
  }
  UpdateScrollBars();
}

// At least one record is buffered even when no full row fits.
void TDBGrid::UpdateBuffer() { link_->SetBufferCount(std::max(1, VisibleRowCount())); }

void TDBGrid::ClientResized() {
  // Showing or hiding the horizontal bar resizes the client area again.
  if (resizing_) return;
  // While the flag is raised, a WM_SIZE caused by the nested calls returns at once; the outer call
  // repaints once at the end.
  resizing_ = true;
  SetLeftOffset(leftOffset_);
  UpdateScrollBars();
  resizing_ = false;
  Invalidate();
}

void TDBGrid::UpdateScrollBars() {
  if (!HandleAllocated() || IsDestroying()) return;
  // The horizontal bar first: whether it shows decides how many rows fit.
  TMetrics m = Metrics();
  int dataWidth = DataWidth();
  // The horizontal range runs 0..dataWidth − 1 with a page of the room beside the indicator, so
  // the thumb reaches dataWidth − room, the same limit SetLeftOffset clamps to. Both are 0 when
  // everything fits.
  int room = std::max(0, ClientWidth() - m.Indicator);
  SetScrollBar(SB_HORZ, dataWidth > room ? dataWidth - 1 : 0, dataWidth > room ? room : 0, leftOffset_, false);
  // Showing or hiding the horizontal bar changes the client height, so the buffer is resized
  // before the vertical bar is set.
  UpdateBuffer();
  // The vertical bar counts records: range 0..RecordCount − 1, page the rows in view, position the
  // first record in view. With 50 records and 4 rows the thumb goes up to 46.
  SetScrollBar(SB_VERT, link_->RecordCount() - 1, VisibleRowCount(), link_->Top(), true);
}

// row counts from the first row in view. The rectangle spans the whole width and includes the
// row's line; rows that start below the client area are skipped. FALSE asks for no erase before
// the repaint.
void TDBGrid::InvalidateRow(int row) {
  if (!HandleAllocated() || row < 0) return;
  TMetrics m = Metrics();
  RECT r{0, m.Title + row * m.Pitch, ClientWidth(), m.Title + (row + 1) * m.Pitch};
  if (r.top >= ClientHeight()) return;
  ::InvalidateRect(Handle(), &r, FALSE);
}

// Clamped to 0..DataWidth − room. With 500 pixels of data, a 300-pixel client and a 12-pixel
// indicator, the room is 288 and the largest offset 212.
void TDBGrid::SetLeftOffset(int offset) {
  TMetrics m = Metrics();
  int room = std::max(0, ClientWidth() - m.Indicator);
  offset = std::clamp(offset, 0, std::max(0, DataWidth() - room));
  if (offset == leftOffset_) return;
  leftOffset_ = offset;
  UpdateScrollBars();
  Invalidate();
}

// Scrolls just far enough to show the column. A cell under the indicator scrolls right by its
// hidden part. A cell past the right edge scrolls by its overflow, but never so far that its left
// edge goes under the indicator. With indicator 12, cell 250..350 and client 300, the overflow is
// 50, the room to the left 238, so the offset grows by 50.
void TDBGrid::ShowColumn(int index) {
  TRect cell = CellRect(index, 0);
  // A column out of range gives an empty rectangle of width 0 and is left alone.
  if (cell.IsEmpty() && cell.Width() <= 0) return;
  TMetrics m = Metrics();
  if (cell.Left < m.Indicator) SetLeftOffset(leftOffset_ - (m.Indicator - cell.Left));
  else if (cell.Right > ClientWidth())
    SetLeftOffset(leftOffset_ + std::min(cell.Right - ClientWidth(), cell.Left - m.Indicator));
}

// --- moving -------------------------------------------------------------------------------

void TDBGrid::KeyDown(WORD& key, TShiftState shift) {
  // The base class sees the key first; a key it consumed (set to 0) is not handled again.
  TCustomGrid::KeyDown(key, shift);
  if (key == 0) return;
  const bool ctrl = (shift & ssCtrl) != 0;
  const bool rowSelect = (options_ & dgRowSelect) != 0;
  const int page = std::max(1, VisibleRowCount());
  TDataSet* ds = link_->Active() ? link_->DataSet() : nullptr;
  switch (key) {
    case VK_UP: link_->MoveBy(-1); break;
    case VK_DOWN: link_->MoveBy(1); break;
    case VK_PRIOR: link_->Page(-page); break;
    case VK_NEXT: link_->Page(page); break;
    case VK_HOME:
      // With Ctrl or row select, Home and End jump to the first or last record; otherwise they
      // pick the first or last column. End with no columns passes -1, which SetSelectedIndex
      // clamps to 0.
      if (ctrl || rowSelect) {
        if (ds != nullptr) ds->First();
      } else {
        SetSelectedIndex(0);
      }
      break;
    case VK_END:
      if (ctrl || rowSelect) {
        if (ds != nullptr) ds->Last();
      } else {
        SetSelectedIndex(static_cast<int>(VisibleColumns().size()) - 1);
      }
      break;
    case VK_LEFT:
      // In row-select mode there is no cell to move between, so Left and Right scroll by one row
      // height of pixels.
      if (rowSelect) SetLeftOffset(leftOffset_ - RowHeight());
      else SetSelectedIndex(selectedIndex_ - 1);
      break;
    case VK_RIGHT:
      if (rowSelect) SetLeftOffset(leftOffset_ + RowHeight());
      else SetSelectedIndex(selectedIndex_ + 1);
      break;
    case VK_TAB:
      SetSelectedIndex(selectedIndex_ + ((shift & ssShift) != 0 ? -1 : 1));
      break;
    // Unhandled keys keep their code and travel on; handled ones are zeroed below.
    default:
      return;
  }
  key = 0;
}

// With three visible columns, forward Tab is wanted at columns 0 and 1 but not at 2, so from the
// last column it leaves the grid; Shift+Tab leaves from column 0.
bool TDBGrid::WantsTab(bool forward) const {
  // Without a row there is no cell to go to: Tab leaves, and the columns stay where they are.
  if ((options_ & dgTabs) == 0 || !link_->Active() || link_->RecordCount() == 0) return false;
  int count = static_cast<int>(VisibleColumns().size());
  return forward ? selectedIndex_ < count - 1 : selectedIndex_ > 0;
}

LRESULT TDBGrid::DialogCode() {
  LRESULT code = DLGC_WANTARROWS;
  // Tab stays while there is a cell to go to; past the last one the form moves the focus.
  if (GetKeyState(VK_CONTROL) >= 0 && WantsTab(GetKeyState(VK_SHIFT) >= 0)) code |= DLGC_WANTTAB;
  return code;
}

void TDBGrid::VScroll(int code, int pos) {
  // Line and page codes move the current record, and top and bottom jump to the first or last
  // record.
  if (!link_->Active()) return;
  const int page = std::max(1, VisibleRowCount());
  switch (code) {
    case SB_LINEUP: link_->MoveBy(-1); break;
    case SB_LINEDOWN: link_->MoveBy(1); break;
    case SB_PAGEUP: link_->Page(-page); break;
    case SB_PAGEDOWN: link_->Page(page); break;
    case SB_TOP: link_->DataSet()->First(); break;
    case SB_BOTTOM: link_->DataSet()->Last(); break;
    // The first record in view follows the thumb; the current one keeps its row.
    case SB_THUMBTRACK: case SB_THUMBPOSITION: link_->ScrollTo(pos); break;
  }
}

void TDBGrid::HScroll(int code, int pos) {
  // Horizontal steps are in pixels: a line is one row height and a page the width beside the
  // indicator. SB_RIGHT asks for the whole data width and relies on SetLeftOffset clamping it to
  // the largest offset.
  int room = std::max(1, ClientWidth() - Metrics().Indicator);
  switch (code) {
    case SB_LINELEFT: SetLeftOffset(leftOffset_ - RowHeight()); break;
    case SB_LINERIGHT: SetLeftOffset(leftOffset_ + RowHeight()); break;
    case SB_PAGELEFT: SetLeftOffset(leftOffset_ - room); break;
    case SB_PAGERIGHT: SetLeftOffset(leftOffset_ + room); break;
    case SB_LEFT: SetLeftOffset(0); break;
    case SB_RIGHT: SetLeftOffset(DataWidth()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: SetLeftOffset(pos); break;
  }
}

void TDBGrid::MouseWheel(int notches, TShiftState shift) {
  // Rows per notch start at 3 before the system setting is read; the page setting scrolls by the
  // rows in view. The sign is flipped before Page, so a positive count moves toward earlier
  // records as PgUp does: one notch at 3 lines is Page(-3).
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  int rows = lines == WHEEL_PAGESCROLL ? std::max(1, VisibleRowCount()) : static_cast<int>(lines);
  link_->Page(-notches * rows);
}

void TDBGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomGrid::MouseDown(button, shift, x, y);
  // Only the left button acts. A divider starts a resize under dgColumnResize, keeping the column,
  // start x and width for MouseMove.
  if (button != TMouseButton::mbLeft) return;
  TGridHit hit = HitTest(TPoint(x, y));
  switch (hit.Kind) {
    case TGridHitKind::ghDivider:
      if ((options_ & dgColumnResize) != 0) {
        sizingColumn_ = hit.Column;
        sizingStartX_ = x;
        sizingStartWidth_ = VisibleColumns()[static_cast<size_t>(hit.Column)]->Width();
      }
      break;
    case TGridHitKind::ghCell:
    case TGridHitKind::ghIndicator:
      if (hit.Kind == TGridHitKind::ghCell) SetSelectedIndex(hit.Column);
      // A cell or the indicator moves the current record to the clicked row: with Top 10, row 2
      // and Current 11, this is MoveBy(1).
      if (link_->Active()) link_->MoveBy(link_->Top() + hit.Row - link_->Current());
      break;
    default:
      break;
  }
}

void TDBGrid::MouseMove(TShiftState shift, int x, int y) {
  // The width follows the pointer from where the drag began, never under kMinColumnWidth: start
  // width 64 at x 100 with the pointer at 80 gives 44. The index is checked again because the
  // visible columns may have changed during the drag.
  if (sizingColumn_ >= 0) {
    std::vector<TColumn*> columns = VisibleColumns();
    if (sizingColumn_ < static_cast<int>(columns.size()))
      columns[static_cast<size_t>(sizingColumn_)]->SetWidth(
          std::max(kMinColumnWidth, sizingStartWidth_ + x - sizingStartX_));
  }
  TCustomGrid::MouseMove(shift, x, y);
}

void TDBGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // Releasing any button ends a resize; WndProc also ends one on WM_CANCELMODE.
  sizingColumn_ = -1;
  TCustomGrid::MouseUp(button, shift, x, y);
}

bool TDBGrid::SetCursorAt(TPoint p) {
  // Returns true only when it set the split cursor: during a resize, or over a divider with
  // resizing allowed. False leaves the cursor to the caller, and also results when no Screen
  // object exists.
  bool divider = sizingColumn_ >= 0 ||
                 ((options_ & dgColumnResize) != 0 && HitTest(p).Kind == TGridHitKind::ghDivider);
  if (!divider || Screen == nullptr) return false;
  ::SetCursor(Screen->Cursors(crHSplit));
  return true;
}

void TDBGrid::WndProc(TMessage& m) {
  switch (m.Msg) {
    case CM_FONTCHANGED:
    case CM_PARENTFONTCHANGED:
      // The base class handles font messages first, so Font() is already the new one when the
      // title font copies it.
      TCustomGrid::WndProc(m);
      textHeight_ = -1;
      if (!titleFontOwn_) {
        followingFont_ = true;
        titleFont_->Assign(Font());
        followingFont_ = false;
      }
      ColumnsChanged();
      return;
    case WM_CANCELMODE:
      sizingColumn_ = -1;
      break;
    case WM_SIZE:
      // The base class handles WM_SIZE first, so the client size is current before the offset and
      // bars are recomputed.
      TCustomGrid::WndProc(m);
      ClientResized();
      return;
  }
  TCustomGrid::WndProc(m);
}

// --- painting -------------------------------------------------------------------------------

void TDBGrid::Paint() {
  // Paints only what the clip box reaches; fields are resolved once here and shared by all rows.
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  RECT clipBox;
  GetClipBox(dc, &clipBox);
  TRect clip(clipBox);
  TRect client = ClientRect();
  TMetrics m = Metrics();
  std::vector<TColumn*> columns = VisibleColumns();
  std::vector<int> edges = ColumnEdges(columns, m);
  std::vector<TField*> fields;
  fields.reserve(columns.size());
  for (TColumn* col : columns) fields.push_back(col->Field());

  if (m.Title > 0) PaintTitles(columns, edges, m, clip);
  // Rows in view that the clip reaches: nothing outside them is read.
  int count = link_->RecordCount();
  // Rows the clip touches, cut to those that have records. With Title 21, Pitch 20 and a clip from
  // 30 to 90, the first row is (30 − 21) / 20 = 0 and the last (89 − 21) / 20 = 3. A clip inside
  // the titles gives a negative quotient, which max turns into 0.
  int firstRow = std::max(0, (clip.Top - m.Title) / m.Pitch);
  int lastRow = (clip.Bottom - 1 - m.Title) / m.Pitch;
  int rowsWithRecords = std::max(0, count - link_->Top());
  lastRow = std::min(lastRow, rowsWithRecords - 1);
  for (int row = firstRow; row <= lastRow; ++row) PaintRow(row, columns, fields, edges, m, clip);
  // Below the last record and right of the last column: the grid's colour.
  int rowsBottom = m.Title + (lastRow + 1) * m.Pitch;
  // When no row is painted, the fill starts at the first row the clip reaches, never above the
  // titles.
  if (lastRow < firstRow) rowsBottom = std::max(m.Title, m.Title + firstRow * m.Pitch);
  FillSolid(dc, TRect(0, rowsBottom, client.Right, client.Bottom).Intersect(clip), Color());
  // Filled from the last column's line, or from the indicator when the columns are scrolled away
  // or absent, down to the bottom of the rows.
  int right = std::max(edges.back(), m.Indicator);
  FillSolid(dc, TRect(right, 0, client.Right, rowsBottom).Intersect(clip), Color());
}

void TDBGrid::PaintTitles(const std::vector<TColumn*>& columns, const std::vector<int>& edges, const TMetrics& m,
                          const TRect& clip) {
  // Titles are drawn in FixedColor with the title font; the corner above the indicator gets a
  // shadow line on its right over the full title height.
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  const TColor lineColor = clBtnShadow;
  int cellBottom = m.Title - 1;
  if (m.Indicator > 0) {
    FillSolid(dc, TRect(0, 0, m.Indicator - 1, cellBottom), FixedColor());
    FillSolid(dc, TRect(m.Indicator - 1, 0, m.Indicator, m.Title), lineColor);
    if (Ctl3D()) {
      RECT r{0, 0, m.Indicator - 1, cellBottom};
      DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    }
  }
  // Columns scrolled under the indicator are cut at its edge.
  const int dataLeft = m.Indicator;
  c->Font()->Assign(titleFont_.get());
  c->Brush()->SetStyle(TBrushStyle::bsSolid);
  c->Brush()->SetColor(FixedColor());
  for (size_t i = 0; i < columns.size(); ++i) {
    TRect cell(edges[i], 0, edges[i] + columns[i]->Width(), cellBottom);
    // withLine covers the cell plus its right line and the line below, cut at the indicator;
    // columns fully under the indicator or outside the clip are skipped.
    TRect withLine(std::max(cell.Left, dataLeft), 0, edges[i + 1], m.Title);
    if (withLine.IsEmpty() || !withLine.Intersects(clip)) continue;
    TRect shown(std::max(cell.Left, dataLeft), cell.Top, cell.Right, cell.Bottom);
    std::u16string text = columns[i]->Title()->Caption();
    // x comes from the uncut cell, so the title moves with its column while shown clips it at the
    // indicator.
    int x = TextLeft(cell, c->TextWidth(text), columns[i]->Title()->Alignment());
    c->TextRect(shown, x, kTextInset, text);
    if (Ctl3D() && !shown.IsEmpty()) {
      RECT r = shown.ToRECT();
      // A cut cell gets no left edge, because its left side is not the column's border.
      DrawEdge(dc, &r, BDR_RAISEDINNER, shown.Left == cell.Left ? BF_RECT : BF_TOP | BF_RIGHT | BF_BOTTOM);
    }
    // The vertical line is empty without dgColLines; the line under the title is always one pixel
    // high.
    FillSolid(dc, TRect(std::max(cell.Right, dataLeft), 0, edges[i + 1], m.Title), lineColor);
    FillSolid(dc, TRect(shown.Left, cellBottom, shown.Right, m.Title), lineColor);
  }
}

void TDBGrid::PaintRow(int row, const std::vector<TColumn*>& columns, const std::vector<TField*>& fields,
                       const std::vector<int>& edges, const TMetrics& m, const TRect& clip) {
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  // record counts from 0 in the link; AsStringAt below receives record + 1, which is one-based
  // like TopRecNo.
  const int record = link_->Top() + row;
  const bool current = record == link_->Current();
  const bool rowSelect = (options_ & dgRowSelect) != 0;
  const bool focused = Focused();
  const int top = m.Title + row * m.Pitch;
  const int cellBottom = top + m.Cell;
  const TColor lineColor = clSilver;

  if (m.Indicator > 0) {
    FillSolid(dc, TRect(0, top, m.Indicator - 1, top + m.Pitch), FixedColor());
    FillSolid(dc, TRect(m.Indicator - 1, top, m.Indicator, top + m.Pitch), clBtnShadow);
    if (Ctl3D()) {
      RECT r{0, top, m.Indicator - 1, top + m.Pitch};
      DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    }
    if (current) {
      // The current record's arrow.
      int mid = top + m.Pitch / 2;
      POINT arrow[3] = {{3, mid - 4}, {3, mid + 4}, {7, mid}};
      c->Brush()->SetStyle(TBrushStyle::bsSolid);
      c->Brush()->SetColor(clWindowText);
      c->Pen()->SetColor(clWindowText);
      c->Polygon({TPoint(arrow[0].x, arrow[0].y), TPoint(arrow[1].x, arrow[1].y), TPoint(arrow[2].x, arrow[2].y)});
    }
  }
  const int dataLeft = m.Indicator;
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(TBrushStyle::bsSolid);
  for (size_t i = 0; i < columns.size(); ++i) {
    TRect cell(edges[i], top, edges[i] + columns[i]->Width(), cellBottom);
    TRect withLine(std::max(cell.Left, dataLeft), top, edges[i + 1], top + m.Pitch);
    if (withLine.IsEmpty() || !withLine.Intersects(clip)) continue;
    TRect shown(std::max(cell.Left, dataLeft), cell.Top, cell.Right, cell.Bottom);
    // On the current row, the selected column is highlighted, or every cell under dgRowSelect.
    // Without row select this also needs the focus or dgAlwaysShowSelection, so row select stays
    // highlighted when the grid is unfocused.
    bool selectedCell = current && (rowSelect || static_cast<int>(i) == selectedIndex_) &&
                        (rowSelect || focused || (options_ & dgAlwaysShowSelection) != 0);
    c->Brush()->SetColor(selectedCell ? clHighlight : Color());
    c->Font()->SetColor(selectedCell ? clHighlightText : Font()->Color());
    std::u16string text = fields[i] != nullptr ? CellText(fields[i]->AsStringAt(record + 1)) : std::u16string();
    // Left-justified text needs no measuring, so its width is passed as 0.
    int x = TextLeft(cell, columns[i]->Alignment() == TAlignment::taLeftJustify ? 0 : c->TextWidth(text),
                     columns[i]->Alignment());
    c->TextRect(shown, x, top + kTextInset, text);
    if (m.Line > 0) FillSolid(dc, TRect(std::max(cell.Right, dataLeft), top, edges[i + 1], top + m.Pitch), lineColor);
    // The horizontal row line is drawn only when dgRowLines makes Pitch larger than Cell.
    if (m.Pitch > m.Cell) FillSolid(dc, TRect(shown.Left, cellBottom, shown.Right, top + m.Pitch), lineColor);
    // The focus rectangle marks the selected cell of the current row while the grid has the focus.
    if (current && focused && static_cast<int>(i) == selectedIndex_ && !shown.IsEmpty()) c->DrawFocusRect(shown);
  }
}
