#pragma once
// The data link of a grid: a window of whole records in view over the data set, kept
// as the number of the first record shown (Top) and the number of records the view
// holds (BufferCount).  The data set keeps every record of its result in memory and
// reaches any of them at once, so the window is only two numbers: a grid reads the
// fields of the records in view by their number (TField::AsStringAt) and never walks
// the data set.  When the current record moves, the window moves just far enough to
// keep it in view, or to the place the grid asked for (a page, the thumb).
//
// Step > 1 keeps Top a multiple of it: a control grid shows its records in rows of
// panels and scrolls a whole row at a time.
#include <algorithm>
#include <functional>

#include "framework/data/DataLink.h"

class TGridDataLink : public TDataLink {
  DECLARE_CLASS(TGridDataLink, TDataLink)
  TGridDataLink() = default;

  // 0-based index of the first record in view.
  int Top() const { return top_; }
  int BufferCount() const { return bufferCount_; }
  // Moves the window as needed to keep the current record in view.
  void SetBufferCount(int count);
  int Step() const { return step_; }
  void SetStep(int step);
  // The highest Top the records allow (a full last window).
  int MaxTop() const;
  // 0-based index of the current record, -1 without one.
  int Current() const;
  // Puts the window at top (clamped and aligned), then moves it again as little as
  // needed to keep the current record in view.  Answers whether it moved.
  bool SetTop(int top);
  // Moves the current record by distance; the window goes to newTop (clamped), or,
  // with newTop < 0, only as far as needed.  Answers the distance moved.
  int MoveBy(int distance, int newTop = -1);
  // Moves the current record and the window with it (a page, the wheel): the record
  // keeps its place in view where the records allow.
  int Page(int distance) { return MoveBy(distance, std::max(0, top_ + distance)); }
  // Puts the window at top (the thumb) and moves the current record with it, keeping its
  // place in view.
  void ScrollTo(int top);

  // After the window or the current record moved (not for opening or a new result):
  // the previous Top and current record index.
  std::function<void(int oldTop, int oldCurrent)> OnScrolled;
  // Opened or closed, a new result, or a new field list: everything may differ.
  std::function<void()> OnDataChanged;
  std::function<void()> OnLayoutChanged;
  // Drops the callbacks and the data source, quietly: the grid is being taken apart.
  void Unlink();

 protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled(int distance) override;
  void LayoutChanged() override;

 private:
  static constexpr int kNoPending = -1;
  // top clamped to the records and aligned, then moved to show current (when >= 0).
  int Fit(int top, int current) const;

  int top_ = 0;
  int bufferCount_ = 1;
  int step_ = 1;
  int pendingTop_ = kNoPending;
  int lastCurrent_ = -1;
};
