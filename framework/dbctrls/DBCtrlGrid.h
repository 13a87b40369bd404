#pragma once
// A grid of panels, ColCount across and RowCount down, one record per panel, records
// running left to right and then down.  The panel of the current record is a window
// of its own, TDBCtrlPanel, in SelectedColor; it holds the controls that every panel
// shows (a control put on the grid goes onto it).  The other panels are painted in the
// grid's Color with the same controls reading their own records (through
// TDataSet::TDisplayRecord), so each panel shows the controls bound to its row.
// Windowless controls (TDBText, labels) show in every panel; windowed ones only in the
// current one.  Make them transparent to show each panel's colour: an opaque control
// fills its own colour (its parent's, the current panel's) in every panel.
//
// The arrows, PgUp/PgDn, Home/End (also with Ctrl), the wheel, the scroll bar and a
// click on a panel move the data set's current record.  Records are neither inserted
// nor deleted.  The vertical bar is the window's own, counted in rows of panels: its
// position is the first row in view, its page RowCount.  The grid's size follows its
// panels: ColCount × PanelWidth (plus the bar and the border) by RowCount × PanelHeight.
//
//   grid->SetDataSource(source);
//   grid->SetColCount(4); grid->SetRowCount(5);
//   grid->SetPanelWidth(52); grid->SetPanelHeight(48);
//   auto* text = new TDBText(form);
//   text->SetParent(grid);              // lands on grid->Panel()
//   text->SetTransparent(true);
//   text->SetDataSource(source); text->SetDataField(u"name");
#include "framework/controls/CustomGrid.h"
#include "framework/controls/WinControl.h"
#include "framework/dbctrls/GridDataLink.h"

class TDataSource;
class TDBCtrlGrid;

enum class TDBCtrlGridBorder { gbNone, gbRaised };
DECLARE_ENUM_NAMES(TDBCtrlGridBorder, u"gbNone", u"gbRaised")

// Deliberately a plain windowed control: a panel class would be recoloured by a skin.
class TDBCtrlPanel : public TWinControl {
  DECLARE_CLASS(TDBCtrlPanel, TWinControl)
  explicit TDBCtrlPanel(TDBCtrlGrid* grid);
  TDBCtrlGrid* Grid() const { return grid_; }
  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void PaintWindow(HDC dc) override;

 private:
  TDBCtrlGrid* grid_;
};

class TDBCtrlGrid : public TWinControl {
  DECLARE_CLASS(TDBCtrlGrid, TWinControl)
  explicit TDBCtrlGrid(TComponent* owner);

  TDataSource* DataSource() const { return link_->DataSource(); }
  void SetDataSource(TDataSource* source);
  int ColCount() const { return colCount_; }
  void SetColCount(int count);
  int RowCount() const { return rowCount_; }
  void SetRowCount(int count);
  int PanelWidth() const { return panelWidth_; }
  void SetPanelWidth(int width);
  int PanelHeight() const { return panelHeight_; }
  void SetPanelHeight(int height);
  TDBCtrlGridBorder PanelBorder() const { return panelBorder_; }
  void SetPanelBorder(TDBCtrlGridBorder border);
  // The current record's panel; the others are in Color.
  TColor SelectedColor() const { return selectedColor_; }
  void SetSelectedColor(TColor color);
  // bsNone by default; bsSingle adds a sunken edge around panels and bar.
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style);
  // A focus rectangle on the current panel while the grid has the focus.
  bool ShowFocus() const { return showFocus_; }
  void SetShowFocus(bool v);
  // Kept as properties; no record is ever inserted or deleted here.
  bool AllowInsert() const { return allowInsert_; }
  void SetAllowInsert(bool v) { allowInsert_ = v; }
  bool AllowDelete() const { return allowDelete_; }
  void SetAllowDelete(bool v) { allowDelete_ = v; }

  int PanelCount() const { return colCount_ * rowCount_; }
  // The current record's place among the panels in view (0 while there is none).
  int PanelIndex() const;
  // Client rectangle of panel index (0 = top left).
  TRect PanelRect(int index) const;
  // The panel under a client point, -1 for none.
  int PanelAt(TPoint clientPoint) const;
  TDBCtrlPanel* Panel() const { return panel_; }
  const TGridDataLink* DataLink() const { return link_.get(); }

  void SetBounds(int left, int top, int width, int height) override;
  void WndProc(TMessage& message) override;

 protected:
  void BeforeDestruction() override;
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void PaintWindow(HDC dc) override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  friend class TDBCtrlPanel;
  void PaintPanel(HDC dc, int index, bool current);
  // The grid's size from its panels.
  void FitToPanels();
  void UpdateScrollBar();
  void PlacePanel();
  void DataScrolled(int oldTop, int oldCurrent);
  void DataChanged();
  void VScroll(int code, int pos);

  TOwned<TGridDataLink> link_;
  TDBCtrlPanel* panel_ = nullptr;
  int colCount_ = 1, rowCount_ = 3;
  int panelWidth_ = 200, panelHeight_ = 72;
  TDBCtrlGridBorder panelBorder_ = TDBCtrlGridBorder::gbRaised;
  TColor selectedColor_;
  TBorderStyle borderStyle_ = TBorderStyle::bsNone;
  bool showFocus_ = true;
  bool allowInsert_ = false, allowDelete_ = false;
  TWheelNotches wheel_;
};
