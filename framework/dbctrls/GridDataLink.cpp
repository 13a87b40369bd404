/*
 * Keeps the grid's window of records (Top, BufferCount, Step) consistent with the data set's
 * current record. Every setter and every data set notification passes the wanted Top through Fit.
 * Scroll notifications hand the previous Top and current record to OnScrolled, so the grid can
 * repaint only what moved. A move the grid starts through MoveBy carries its wanted Top in
 * pendingTop_ into the scroll notification the data set raises.
 */
#include "framework/dbctrls/GridDataLink.h"

#include <algorithm>

#include "framework/core/Property.h"
#include "framework/data/DataSet.h"

IMPLEMENT_CLASS(TGridDataLink)

int TGridDataLink::Current() const {
  if (!Active()) return -1;
  return DataSet()->RecNo() - 1;
}

int TGridDataLink::MaxTop() const {
  int count = RecordCount();
  // Example: 10 records, step 3, buffer 6: rows = 4 and maxTop = (4 - 2) * 3 = 6, so the last
  // window holds records 6 to 9.
  int rows = (count + step_ - 1) / step_;
  int maxTop = (rows - bufferCount_ / step_) * step_;
  return std::max(0, maxTop);
}

int TGridDataLink::Fit(int top, int current) const {
  top = std::clamp(top, 0, MaxTop());
  top -= top % step_;
  if (current >= 0) {
    // A current record above the window becomes its first row; one below becomes its last row. For
    // example, buffer 5, step 1 and current 12 give top 12 - 4 = 8.
    if (current < top) top = current - current % step_;
    else if (current >= top + bufferCount_) top = current - current % step_ - (bufferCount_ - step_);
  }
  return std::max(0, top);
}

void TGridDataLink::SetBufferCount(int count) {
  // A view smaller than one step still shows the step's records.
  count = std::max(count, step_);
  count -= count % step_;
  if (count == bufferCount_) return;
  bufferCount_ = count;
  top_ = Fit(top_, Current());
}

void TGridDataLink::SetStep(int step) {
  step = std::max(1, step);
  if (step == step_) return;
  step_ = step;
  bufferCount_ = std::max(bufferCount_ - bufferCount_ % step_, step_);
  top_ = Fit(top_, Current());
}

bool TGridDataLink::SetTop(int top) {
  int fitted = Fit(top, Current());
  if (fitted == top_) return false;
  int oldTop = top_;
  top_ = fitted;
  if (OnScrolled) OnScrolled(oldTop, lastCurrent_);
  return true;
}

int TGridDataLink::MoveBy(int distance, int newTop) {
  if (!Active()) return 0;
  // DataSetScrolled, run by the data set's move, reads pendingTop_; it is reset on failure too, so
  // a later scroll does not reuse it.
  pendingTop_ = newTop < 0 ? kNoPending : newTop;
  int moved = 0;
  try {
    moved = DataSet()->MoveBy(distance);
  } catch (...) {
    pendingTop_ = kNoPending;
    throw;
  }
  pendingTop_ = kNoPending;
  // No record moved, so no scroll notification came: the window is placed here directly.
  if (moved == 0 && newTop >= 0) SetTop(newTop);
  return moved;
}

void TGridDataLink::ScrollTo(int top) {
  if (!Active() || RecordCount() == 0) return;
  top = Fit(top, -1);
  int current = Current();
  int target = std::clamp(top + current - top_, 0, RecordCount() - 1);
  MoveBy(target - current, top);
}

void TGridDataLink::Unlink() {
  OnScrolled = nullptr;
  OnDataChanged = nullptr;
  OnLayoutChanged = nullptr;
  SetDataSource(nullptr);
}

void TGridDataLink::ActiveChanged() {
  top_ = 0;
  lastCurrent_ = Current();
  top_ = Fit(0, lastCurrent_);
  if (OnDataChanged) OnDataChanged();
}

void TGridDataLink::DataSetChanged() {
  lastCurrent_ = Current();
  top_ = Fit(top_, lastCurrent_);
  if (OnDataChanged) OnDataChanged();
}

void TGridDataLink::DataSetScrolled(int) {
  int oldTop = top_, oldCurrent = lastCurrent_;
  lastCurrent_ = Current();
  top_ = Fit(pendingTop_ != kNoPending ? pendingTop_ : top_, lastCurrent_);
  if (OnScrolled) OnScrolled(oldTop, oldCurrent);
}

void TGridDataLink::LayoutChanged() {
  lastCurrent_ = Current();
  top_ = Fit(top_, lastCurrent_);
  if (OnLayoutChanged) OnLayoutChanged();
}
