#pragma once
// A grid of the records of a data source: one row per record, one column per field
// (or per column of its own), a title row with the field names, an indicator column.
// The current record is the data set's: Up, Down, PgUp, PgDn, Home, End, Ctrl+Home,
// Ctrl+End, the wheel, the scroll bar and a click on a row move it.  Tab and
// Shift+Tab move between the cells of the row and leave the grid past its last (or
// first) cell, as the dialog keys do elsewhere.  Dragging a title divider resizes a
// column.  Nothing is edited.
//
// The grid paints only the rows in view and reads only their fields, by record
// number: a result of 600,000 records pages as fast as one of ten.  The vertical bar
// is the window's own and spans the whole result: its position is the number of the
// first record in view (0-based), its page the rows in view.
//
//   grid->SetDataSource(source);
//   TColumn* c = grid->Columns()->Add();  // without columns: one per field
//   c->SetFieldName(u"word");
//   c->SetWidth(120);
//   grid->SetOptions(dgTitles | dgColumnResize | dgRowLines | dgTabs | dgRowSelect);
//   grid->SetBorderStyle(TBorderStyle::bsNone);
//   grid->SetCtl3D(false);                // flat
//   grid->Font()->SetColor(RGB(143, 146, 150));
//   grid->TitleFont()->SetColor(clBlack);
#include <cstdint>
#include <string>
#include <vector>

#include "framework/controls/CustomGrid.h"
#include "framework/dbctrls/GridDataLink.h"
#include "framework/graphics/Font.h"

class TDataSource;
class TDBGrid;
class TDBGridColumns;
class TField;
class TColumn;

enum class TDBGridOption {
  dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines,
  dgTabs, dgRowSelect, dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit, dgMultiSelect
};
DECLARE_ENUM_NAMES(TDBGridOption, u"dgEditing", u"dgAlwaysShowEditor", u"dgTitles", u"dgIndicator",
                   u"dgColumnResize", u"dgColLines", u"dgRowLines", u"dgTabs", u"dgRowSelect",
                   u"dgAlwaysShowSelection", u"dgConfirmDelete", u"dgCancelOnExit", u"dgMultiSelect")
// A set of TDBGridOption: bit n = element n.  dgEditing is kept for its name only.
using TDBGridOptions = uint32_t;
enum : TDBGridOptions {
  dgEditing = 1 << 0, dgAlwaysShowEditor = 1 << 1, dgTitles = 1 << 2, dgIndicator = 1 << 3,
  dgColumnResize = 1 << 4, dgColLines = 1 << 5, dgRowLines = 1 << 6, dgTabs = 1 << 7,
  dgRowSelect = 1 << 8, dgAlwaysShowSelection = 1 << 9, dgConfirmDelete = 1 << 10,
  dgCancelOnExit = 1 << 11, dgMultiSelect = 1 << 12,
};

class TColumnTitle : public TPersistent {
  DECLARE_CLASS(TColumnTitle, TPersistent)
  explicit TColumnTitle(TColumn* column) : column_(column) {}

  // The column's field name unless set.
  std::u16string Caption() const;
  void SetCaption(const std::u16string& caption);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);

 private:
  TColumn* column_;
  std::u16string caption_;
  TAlignment alignment_ = TAlignment::taLeftJustify;
};

class TColumn : public TPersistent {
  DECLARE_CLASS(TColumn, TPersistent)
  explicit TColumn(TDBGridColumns* columns);

  const std::u16string& FieldName() const { return fieldName_; }
  void SetFieldName(const std::u16string& name);
  // Pixels, without the column line.
  int Width() const { return width_; }
  void SetWidth(int width);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  TColumnTitle* Title() const { return title_.get(); }
  // The field of that name while the grid's data set is open, else null.
  TField* Field() const;
  int Index() const;
  TDBGrid* Grid() const;

 private:
  friend class TColumnTitle;
  friend class TDBGridColumns;
  void Changed();
  TDBGridColumns* columns_;
  std::u16string fieldName_;
  int width_ = 64;
  bool visible_ = true;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  TOwned<TColumnTitle> title_;
};

enum class TDBGridColumnsState { csDefault, csCustomized };
DECLARE_ENUM_NAMES(TDBGridColumnsState, u"csDefault", u"csCustomized")

class TDBGridColumns : public TPersistent {
  DECLARE_CLASS(TDBGridColumns, TPersistent)
  explicit TDBGridColumns(TDBGrid* grid) : grid_(grid) {}

  int Count() const { return static_cast<int>(items_.size()); }
  TColumn* Items(int index) const { return items_.at(static_cast<size_t>(index)).get(); }
  // A column of the grid's own; the columns made from the fields go first.
  TColumn* Add();
  void Delete(int index);
  // Back to one column per field.
  void Clear();
  // csDefault: the grid makes one column per field whenever the fields change.
  TDBGridColumnsState State() const { return state_; }
  TDBGrid* Grid() const { return grid_; }

 private:
  friend class TDBGrid;
  friend class TColumn;
  void RebuildDefault();
  TDBGrid* grid_;
  std::vector<TOwned<TColumn>> items_;
  TDBGridColumnsState state_ = TDBGridColumnsState::csDefault;
};

// Where a client point lies; hit testing, painting and the mouse share it.
enum class TGridHitKind { ghNone, ghCorner, ghTitle, ghDivider, ghIndicator, ghCell };
struct TGridHit {
  TGridHitKind Kind = TGridHitKind::ghNone;
  int Column = -1;  // index among the visible columns
  int Row = -1;     // row in view, 0 = first record in view
};

class TDBGrid : public TCustomGrid {
  DECLARE_CLASS(TDBGrid, TCustomGrid)
  explicit TDBGrid(TComponent* owner);

  TDataSource* DataSource() const { return link_->DataSource(); }
  void SetDataSource(TDataSource* source);
  TDBGridColumns* Columns() const { return columns_.get(); }
  TDBGridOptions Options() const { return options_; }
  void SetOptions(TDBGridOptions options);
  // Follows Font until it is changed itself.
  TFont* TitleFont() const { return titleFont_.get(); }
  void SetTitleFont(TFont* font);

  // The current column, among the visible columns.
  int SelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int index);
  // The record number (1-based) shown in the first row; 0 without records.
  int TopRecNo() const;
  // Whole rows in view.
  int VisibleRowCount() const;
  // Height of a data row, its line included.
  int RowHeight() const;
  // A cell in client coordinates: row -1 is the title row, column -1 the indicator.
  TRect CellRect(int column, int row) const;
  TGridHit HitTest(TPoint clientPoint) const;
  // The data link (the window of records in view).
  const TGridDataLink* DataLink() const { return link_.get(); }

  void WndProc(TMessage& message) override;

 protected:
  void BeforeDestruction() override;
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void Paint() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void VScroll(int code, int pos) override;
  void HScroll(int code, int pos) override;
  void MouseWheel(int notches, TShiftState shift) override;
  LRESULT DialogCode() override;
  bool SetCursorAt(TPoint clientPoint) override;

 private:
  friend class TColumn;
  friend class TDBGridColumns;
  struct TMetrics {
    int Indicator = 0;  // indicator column width, its line included
    int Title = 0;      // title row height, its line included
    int Cell = 0;       // data cell height
    int Pitch = 0;      // data row height, its line included
    int Line = 0;       // column line width
  };
  TMetrics Metrics() const;
  std::vector<TColumn*> VisibleColumns() const;
  // Left edge of each visible column in client coordinates, scrolled; one more entry
  // for the right end of the last.
  std::vector<int> ColumnEdges(const std::vector<TColumn*>& columns, const TMetrics& m) const;
  int DataWidth() const;
  void ColumnsChanged();
  void UpdateScrollBars();
  // After the client area changed size (the window, or a bar coming or going).
  void ClientResized();
  void UpdateBuffer();
  void InvalidateRow(int row);
  void ShowColumn(int index);
  void SetLeftOffset(int offset);
  void DataScrolled(int oldTop, int oldCurrent);
  void DataChanged();
  bool WantsTab(bool forward) const;
  void PaintTitles(const std::vector<TColumn*>& columns, const std::vector<int>& edges,
                   const TMetrics& m, const TRect& clip);
  void PaintRow(int row, const std::vector<TColumn*>& columns, const std::vector<TField*>& fields,
                const std::vector<int>& edges, const TMetrics& m, const TRect& clip);

  TOwned<TGridDataLink> link_;
  TOwned<TDBGridColumns> columns_;
  TOwned<TFont> titleFont_;
  TDBGridOptions options_;
  int selectedIndex_ = 0;
  int leftOffset_ = 0;
  int sizingColumn_ = -1;
  int sizingStartX_ = 0;
  int sizingStartWidth_ = 0;
  bool resizing_ = false;
  bool titleFontOwn_ = false;
  bool followingFont_ = false;
  // Text heights of the font and the title font, measured when first needed.
  mutable int textHeight_ = -1, titleTextHeight_ = -1;
};

DECLARE_ENUM_NAMES(TGridHitKind, u"ghNone", u"ghCorner", u"ghTitle", u"ghDivider", u"ghIndicator",
                   u"ghCell")
