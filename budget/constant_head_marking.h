#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "budget/zone_flow_tally.h"

namespace varnostelk {

// Rewrites the constant-head flags from a grid-form constant-head record whose values arrive
// in pieces, in cell order: a cell is flagged when its value is not zero; cells that no piece
// covers are not flagged. The flags version changes only when some flag does.
class ConstantHeadGridMarking {
 public:
  ConstantHeadGridMarking(ZoneFlowTally& tally, std::size_t cellCount);
  void add(std::size_t firstCell, std::span<const float> values);
  void finish();

 private:
  void clearUpTo(std::size_t end);

  ZoneFlowTally& tally_;
  std::size_t cellCount_;
  std::size_t nextCell_ = 0;
  std::int32_t flagged_ = 0;
  std::int32_t changed_ = 0;
  std::uint64_t oldVersion_;
  bool wasListed_;
};

// Rewrites the constant-head flags from a list-form constant-head record: every flag cleared,
// then the cell of every entry flagged. The flags version changes only when the set of flagged
// cells does.
class ConstantHeadListMarking {
 public:
  explicit ConstantHeadListMarking(ZoneFlowTally& tally, std::size_t cellCount);
  void flag(std::size_t cell);
  void finish();

 private:
  ZoneFlowTally& tally_;
  std::uint64_t oldVersion_;
  bool wasListed_;
};

}  // namespace varnostelk
