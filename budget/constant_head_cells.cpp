#include "budget/constant_head_cells.h"

#include <algorithm>

namespace varnostelk {

ConstantHeadCells::ConstantHeadCells(std::size_t cellCount)
    : cellCount_(cellCount), flags_(cellCount) {}

void ConstantHeadCells::forgetList() {
  listed_ = false;
  // The memory back at once.
  std::vector<std::int32_t>().swap(cells_);
  std::vector<std::int32_t>().swap(previousCells_);
}

ConstantHeadCells::GridMarking::GridMarking(ConstantHeadCells& cells)
    : cells_(cells), oldVersion_(cells.version_), wasListed_(cells.listed_) {
  cells_.version_ = cells_.newVersion();
  cells_.listed_ = false;
}

void ConstantHeadCells::GridMarking::clearUpTo(std::size_t end) {
  ConstantHeadFlag* flags = cells_.flags_.data();
  std::int32_t changed = 0;
  for (std::size_t cell = nextCell_; cell < end; ++cell) {
    changed |= flags[cell];
    flags[cell] = 0;
  }
  changed_ |= changed;
  nextCell_ = end;
}

void ConstantHeadCells::GridMarking::finish() {
  clearUpTo(cells_.cellCount_);
  cells_.count_ = flagged_;
  if (changed_ == 0) {
    // The same flags as before: what was found from them, the list included, still holds.
    cells_.version_ = oldVersion_;
    cells_.listed_ = wasListed_;
  } else {
    cells_.forgetList();
  }
}

ConstantHeadCells::ListMarking::ListMarking(ConstantHeadCells& cells)
    : cells_(cells), oldVersion_(cells.version_), wasListed_(cells.listed_) {
  cells_.version_ = cells_.newVersion();
  ConstantHeadFlag* flags = cells_.flags_.data();
  if (wasListed_) {
    for (const std::int32_t cell : cells_.cells_) flags[cell] = 0;
  } else {
    std::fill(flags, flags + cells_.cellCount_, 0);
  }
  cells_.previousCells_.swap(cells_.cells_);
  cells_.cells_.clear();
  cells_.listed_ = true;
  cells_.count_ = 0;
}

void ConstantHeadCells::ListMarking::flag(std::size_t cell) {
  ConstantHeadFlag& flag = cells_.flags_[cell];
  if (flag == 0) {
    flag = 1;
    ++cells_.count_;
    if (!cells_.listed_) return;
    // A list of more cells than a sixteenth of the grid would take more memory than the flags
    // themselves: the cells are then found from the flags.
    if (cells_.cells_.size() == std::max<std::size_t>(4096, cells_.cellCount_ / 16)) {
      cells_.forgetList();
      return;
    }
    cells_.cells_.push_back(static_cast<std::int32_t>(cell));
  }
}

void ConstantHeadCells::ListMarking::finish() {
  // The same set of cells as before, in any order: the old version still holds.
  if (!wasListed_ || !cells_.listed_) return;
  const std::vector<std::int32_t>& before = cells_.previousCells_;
  if (before.size() != cells_.cells_.size()) return;
  for (const std::int32_t cell : before) {
    if (cells_.flags_[static_cast<std::size_t>(cell)] == 0) return;
  }
  cells_.version_ = oldVersion_;
}

}  // namespace varnostelk
