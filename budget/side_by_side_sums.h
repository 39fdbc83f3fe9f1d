#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "budget/flow_parts.h"
#include "budget/zone_flow_tally.h"

namespace varnostelk {

// One sequence of values being added into its sum: the values of its current piece not yet
// added, the sum, and two numbers the sequence's source keeps its place in.
struct SumLane {
  const float* cursor = nullptr;
  const float* end = nullptr;
  FlowPair* target = nullptr;
  std::size_t next = 0;
  std::size_t last = 0;
};

namespace sideBySide {

// The next `count` values of each of the first L lanes into its sum, the L sums side by side:
// each still takes its values one after another, but the latency of one addition is paid
// once for L values.
template <int L>
void addSteps(std::array<SumLane, 4>& lanes, std::array<InOutSum, 4>& sums, std::size_t count) {
  std::array<InOutSum, L> local = [&]<std::size_t... K>(std::index_sequence<K...>) {
    return std::array<InOutSum, L>{sums[K]...};
  }
  (std::make_index_sequence<L>{});
  std::array<const float*, L> cursor;
  for (int k = 0; k < L; ++k) cursor[k] = lanes[k].cursor;
  std::size_t n = 0;
  for (; n + 2 <= count; n += 2) {
    for (int k = 0; k < L; ++k) local[k].addTwo(cursor[k] + n);
  }
  if (n < count) {
    for (int k = 0; k < L; ++k) local[k].add(cursor[k][n]);
  }
  for (int k = 0; k < L; ++k) {
    sums[k] = local[k];
    lanes[k].cursor += count;
  }
}

}  // namespace sideBySide

// Adds sequences of values, each into its own sum and in its own order, up to four sequences
// at a time. `source` hands them out:
//   bool open(SumLane&)       the next sequence: its sum and its first piece; false when done
//   bool nextPiece(SumLane&)  the lane's sequence's next piece; false when it has no more
// Which sequences share the lanes changes only the speed, never a sum; a source that opens the
// longest first keeps the lanes busy longest.
template <typename Source>
void addSideBySide(Source& source) {
  std::array<SumLane, 4> lanes;
  std::array<InOutSum, 4> sums{InOutSum(FlowPair{}), InOutSum(FlowPair{}), InOutSum(FlowPair{}),
                               InOutSum(FlowPair{})};
  int active = 0;
  while (active < 4 && source.open(lanes[active])) {
    sums[active] = InOutSum(*lanes[active].target);
    ++active;
  }
  while (active > 0) {
    auto count = static_cast<std::size_t>(lanes[0].end - lanes[0].cursor);
    for (int k = 1; k < active; ++k) {
      count = std::min(count, static_cast<std::size_t>(lanes[k].end - lanes[k].cursor));
    }
    switch (active) {
      case 4:
        sideBySide::addSteps<4>(lanes, sums, count);
        break;
      case 3:
        sideBySide::addSteps<3>(lanes, sums, count);
        break;
      case 2:
        sideBySide::addSteps<2>(lanes, sums, count);
        break;
      default:
        sideBySide::addSteps<1>(lanes, sums, count);
        break;
    }
    // A lane at the end of its sequence takes the next one, or gives its place to the last
    // lane.
    for (int k = 0; k < active;) {
      SumLane& lane = lanes[k];
      if (lane.cursor != lane.end || source.nextPiece(lane)) {
        ++k;
        continue;
      }
      sums[k].storeTo(*lane.target);
      if (source.open(lane)) {
        sums[k] = InOutSum(*lane.target);
        ++k;
        continue;
      }
      --active;
      lanes[k] = lanes[active];
      sums[k] = sums[active];
    }
  }
}

}  // namespace varnostelk
