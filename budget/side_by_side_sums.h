#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "budget/flow_parts.h"
#include "budget/zone_flow_tally.h"
#include "common/simd.h"
#include "common/vector_width.h"

namespace varnostelk {

// One sequence of values being added into its sum: the values of its current piece not yet
// added, the sum, and two numbers the sequence's source keeps its place in. Value is float or
// double.
template <typename Value>
struct BasicSumLane {
  const Value* cursor = nullptr;
  const Value* end = nullptr;
  FlowPair* target = nullptr;
  std::size_t next = 0;
  std::size_t last = 0;
};
using SumLane = BasicSumLane<float>;

namespace sideBySide {

// The next `count` values of each of the first L lanes into its sum, the L sums side by side:
// each still takes its values one after another, but the latency of one addition is paid
// once for L values. The loops of vector width W.
template <int L, typename Value, VectorWidth W>
struct Steps;

// Lanes 0 and 1 in one pair of registers, lanes 2 and 3 in another.
template <typename Value, VectorWidth W>
struct Steps<4, Value, W> {
  static void add(std::array<BasicSumLane<Value>, 4>& lanes, std::array<InOutSumOf<W>, 4>& sums,
                  std::size_t count) {
    using TwoSums = TwoInOutSumsOf<W>;
#if defined(VARNOSTELK_AVX)
    if constexpr (W >= VectorWidth::avx) {
      FourInOutSums::add<Value>(
          {lanes[0].cursor, lanes[1].cursor, lanes[2].cursor, lanes[3].cursor}, sums, count);
      for (auto& lane : lanes) lane.cursor += count;
      return;
    }
#endif
    TwoSums first(sums[0], sums[1]);
    TwoSums second(sums[2], sums[3]);
    const Value* a = lanes[0].cursor;
    const Value* b = lanes[1].cursor;
    const Value* c = lanes[2].cursor;
    const Value* d = lanes[3].cursor;
    std::size_t n = 0;
    for (; n + 2 <= count; n += 2) {
      first.addTwoEach(a + n, b + n);
      second.addTwoEach(c + n, d + n);
    }
    if (n < count) {
      first.add(a[n], b[n]);
      second.add(c[n], d[n]);
    }
    first.storeTo(sums[0], sums[1]);
    second.storeTo(sums[2], sums[3]);
    for (auto& lane : lanes) lane.cursor += count;
  }
};

template <typename Value, VectorWidth W>
struct Steps<3, Value, W> {
  static void add(std::array<BasicSumLane<Value>, 4>& lanes, std::array<InOutSumOf<W>, 4>& sums,
                  std::size_t count) {
    using Sum = InOutSumOf<W>;
    using TwoSums = TwoInOutSumsOf<W>;
    TwoSums first(sums[0], sums[1]);
    Sum third = sums[2];
    const Value* a = lanes[0].cursor;
    const Value* b = lanes[1].cursor;
    const Value* c = lanes[2].cursor;
    std::size_t n = 0;
    for (; n + 2 <= count; n += 2) {
      first.addTwoEach(a + n, b + n);
      third.addTwo(c + n);
    }
    if (n < count) {
      first.add(a[n], b[n]);
      third.add(c[n]);
    }
    first.storeTo(sums[0], sums[1]);
    sums[2] = third;
    for (int k = 0; k < 3; ++k) lanes[k].cursor += count;
  }
};

template <typename Value, VectorWidth W>
struct Steps<2, Value, W> {
  static void add(std::array<BasicSumLane<Value>, 4>& lanes, std::array<InOutSumOf<W>, 4>& sums,
                  std::size_t count) {
    using TwoSums = TwoInOutSumsOf<W>;
    TwoSums first(sums[0], sums[1]);
    const Value* a = lanes[0].cursor;
    const Value* b = lanes[1].cursor;
    std::size_t n = 0;
    for (; n + 2 <= count; n += 2) first.addTwoEach(a + n, b + n);
    if (n < count) first.add(a[n], b[n]);
    first.storeTo(sums[0], sums[1]);
    for (int k = 0; k < 2; ++k) lanes[k].cursor += count;
  }
};

template <typename Value, VectorWidth W>
struct Steps<1, Value, W> {
  static void add(std::array<BasicSumLane<Value>, 4>& lanes, std::array<InOutSumOf<W>, 4>& sums,
                  std::size_t count) {
    using Sum = InOutSumOf<W>;
    Sum sum = sums[0];
    const Value* a = lanes[0].cursor;
#if defined(VARNOSTELK_AVX)
    if constexpr (sizeof(Value) == 4 && W >= VectorWidth::avx512) {
      if (count >= SignSplitSum::worthFrom) {
        SignSplitSum::add(sum, a, count);
        sums[0] = sum;
        lanes[0].cursor += count;
        return;
      }
    }
#endif
    std::size_t n = 0;
    for (; n + 2 <= count; n += 2) sum.addTwo(a + n);
    if (n < count) sum.add(a[n]);
    sums[0] = sum;
    lanes[0].cursor += count;
  }
};

}  // namespace sideBySide

// Adds sequences of values, each into its own sum and in its own order, up to four sequences
// at a time. `source` hands them out, its values of type Source::Value (float or double):
//   bool open(BasicSumLane<Value>&)       the next sequence: its sum and its first piece; false
//                                         when done
//   bool nextPiece(BasicSumLane<Value>&)  the lane's sequence's next piece; false when it has no
//                                         more
// Which sequences share the lanes changes only the speed, never a sum; a source that opens the
// longest first keeps the lanes busy longest. The loops are those of vector width W.
template <VectorWidth W, typename Source>
void addSideBySide(Source& source) {
  using Value = typename Source::Value;
  using Sum = InOutSumOf<W>;
  std::array<BasicSumLane<Value>, 4> lanes;
  std::array<Sum, 4> sums{Sum(FlowPair{}), Sum(FlowPair{}), Sum(FlowPair{}), Sum(FlowPair{})};
  int active = 0;
  while (active < 4 && source.open(lanes[active])) {
    sums[active] = Sum(*lanes[active].target);
    ++active;
  }
  while (active > 0) {
    auto count = static_cast<std::size_t>(lanes[0].end - lanes[0].cursor);
    for (int k = 1; k < active; ++k) {
      count = std::min(count, static_cast<std::size_t>(lanes[k].end - lanes[k].cursor));
    }
    switch (active) {
      case 4:
        sideBySide::Steps<4, Value, W>::add(lanes, sums, count);
        break;
      case 3:
        sideBySide::Steps<3, Value, W>::add(lanes, sums, count);
        break;
      case 2:
        sideBySide::Steps<2, Value, W>::add(lanes, sums, count);
        break;
      default:
        sideBySide::Steps<1, Value, W>::add(lanes, sums, count);
        break;
    }
    // A lane at the end of its sequence takes the next one, or gives its place to the last
    // lane.
    for (int k = 0; k < active;) {
      BasicSumLane<Value>& lane = lanes[k];
      if (lane.cursor != lane.end || source.nextPiece(lane)) {
        ++k;
        continue;
      }
      sums[k].storeTo(*lane.target);
      if (source.open(lane)) {
        sums[k] = Sum(*lane.target);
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
