#include "budget/constant_head_marking.h"

#include <algorithm>

namespace varnostelk {

// Until finish() the flags may be half rewritten (a record that cannot be read to its end
// stops the run there): the version is already a new one and the list is taken as unknown.
ConstantHeadGridMarking::ConstantHeadGridMarking(ZoneFlowTally& tally, std::size_t cellCount)
    : tally_(tally),
      cellCount_(cellCount),
      oldVersion_(tally.constantHeadFlagsVersion),
      wasListed_(tally.constantHeadCellsListed) {
  tally_.constantHeadFlagsVersion = newConstantHeadFlagsVersion();
  tally_.constantHeadCellsListed = false;
}

void ConstantHeadGridMarking::add(std::size_t firstCell, std::span<const float> values) {
  clearUpTo(firstCell);
  std::int32_t* flags = tally_.constantHeadFlags.data() + firstCell;
  std::int32_t flagged = 0;
  std::int32_t changed = 0;
  for (std::size_t n = 0; n < values.size(); ++n) {
    const std::int32_t flag = values[n] != 0.0f ? 1 : 0;
    changed |= flags[n] ^ flag;
    flags[n] = flag;
    flagged += flag;
  }
  flagged_ += flagged;
  changed_ |= changed;
  nextCell_ = firstCell + values.size();
}

void ConstantHeadGridMarking::clearUpTo(std::size_t end) {
  std::int32_t* flags = tally_.constantHeadFlags.data();
  std::int32_t changed = 0;
  for (std::size_t cell = nextCell_; cell < end; ++cell) {
    changed |= flags[cell];
    flags[cell] = 0;
  }
  changed_ |= changed;
  nextCell_ = end;
}

void ConstantHeadGridMarking::finish() {
  clearUpTo(cellCount_);
  tally_.constantHeadCellCount = flagged_;
  if (changed_ == 0) {
    // The same flags as before: what was found from them, the list included, still holds.
    tally_.constantHeadFlagsVersion = oldVersion_;
    tally_.constantHeadCellsListed = wasListed_;
  } else {
    tally_.constantHeadCells.clear();
  }
}

ConstantHeadListMarking::ConstantHeadListMarking(ZoneFlowTally& tally, std::size_t cellCount)
    : tally_(tally),
      oldVersion_(tally.constantHeadFlagsVersion),
      wasListed_(tally.constantHeadCellsListed) {
  tally_.constantHeadFlagsVersion = newConstantHeadFlagsVersion();
  std::int32_t* flags = tally_.constantHeadFlags.data();
  if (wasListed_) {
    for (const std::int32_t cell : tally_.constantHeadCells) flags[cell] = 0;
  } else {
    std::fill(flags, flags + cellCount, 0);
  }
  // From here on the list holds exactly the flagged cells, also if the record ends early.
  tally_.previousConstantHeadCells.swap(tally_.constantHeadCells);
  tally_.constantHeadCells.clear();
  tally_.constantHeadCellsListed = true;
  tally_.constantHeadCellCount = 0;
}

void ConstantHeadListMarking::flag(std::size_t cell) {
  std::int32_t& flag = tally_.constantHeadFlags[cell];
  if (flag == 0) {
    flag = 1;
    tally_.constantHeadCells.push_back(static_cast<std::int32_t>(cell));
    ++tally_.constantHeadCellCount;
  }
}

void ConstantHeadListMarking::finish() {
  if (!wasListed_) return;
  const std::vector<std::int32_t>& before = tally_.previousConstantHeadCells;
  if (before.size() != tally_.constantHeadCells.size()) return;
  for (const std::int32_t cell : before) {
    if (tally_.constantHeadFlags[static_cast<std::size_t>(cell)] == 0) return;
  }
  tally_.constantHeadFlagsVersion = oldVersion_;
}

}  // namespace varnostelk
