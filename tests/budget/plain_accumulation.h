/*
 * Each value is looked up by its cell's zone and added in double precision to the in or out side
 * of one sum, so the loop order fixes the rounding of the result. Term and constant-head records
 * each take the tally's next slot, while face flows take none: they fill the exchange matrix and
 * the slot of the latest constant-head record. That record must therefore come before the face
 * flows that depend on its flags. A finished tally is then compared with another by the bits of
 * its sums, not by its labels or slot numbers.
 */
#pragma once

// The accumulation rules transcribed as plainly as they are stated: loops over layers, rows and
// columns, a branch per value, one addition at a time straight into the tally, the
// constant-head flags a table of its own. ACCM is compared with it bit for bit.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "budget/zone_flow_tally.h"
#include "common/grid_size.h"
#include "common/limits.h"
#include "tests/budget/accm_fixture.h"

namespace varnostelk {

struct PlainAccumulation {
  PlainAccumulation(const GridSize& size, const std::vector<std::int32_t>& zoneNumbers,
                    ZoneFlowTally& sums)
      : grid(size), zones(zoneNumbers), tally(sums), flags(zoneNumbers.size(), 0) {}

  GridSize grid;
  // Held by reference, like the tally: both must outlive this object.
  const std::vector<std::int32_t>& zones;
  ZoneFlowTally& tally;
  std::vector<std::int32_t> flags;  // kept from record to record

  // Zero-based, with columns running fastest. With 3 columns and 6 cells per layer, k = 1, i = 1,
  // j = 2 gives 6 + 3 + 2 = 11.
  std::size_t cell(std::int32_t k, std::int32_t i, std::int32_t j) const {
    return static_cast<std::size_t>(k * grid.cellsPerLayer + i * grid.columns + j);
  }

  // Value: float or double, the precision of the budget file.
  template <typename Value>
  void addTo(FlowPair& sum, Value v) const {
    // Out is kept as a positive amount: -2.5 adds 2.5 to it. Zero and NaN fail both tests and add
    // nothing.
    if (v > 0) sum.in += v;
    if (v < 0) sum.out += -static_cast<double>(v);
  }

  // values: the record's value of every cell, zero where the record gives none.
  template <typename Value>
  void ordinary(const std::vector<Value>& values) {
    const std::int32_t t = tally.nextTermSlot;
    for (std::int32_t k = 0; k < grid.layers; ++k) {
      for (std::int32_t i = 0; i < grid.rows; ++i) {
        for (std::int32_t j = 0; j < grid.columns; ++j) {
          const std::int32_t z = zones[cell(k, i, j)];
          const Value v = values[cell(k, i, j)];
          // Zone 0 gets no term sums.
          if (z == 0 || v == 0) continue;
          addTo(tally.zoneTermFlows[z][t], v);
        }
      }
    }
    tally.termLabelList[t] = makeLabel("ORDINARY");
    tally.nextTermSlot = t + 1;
  }

  // entries: cell number and first value, in file order.
  void ordinaryList(const std::vector<std::pair<std::int32_t, float>>& entries) {
    const std::int32_t t = tally.nextTermSlot;
    for (const auto& [cellNumber, v] : entries) {
      // Cell numbers in a list start at 1, so cell 1 reads zones[0]. A cell listed twice is added
      // twice.
      const std::int32_t z = zones[static_cast<std::size_t>(cellNumber - 1)];
      if (z == 0 || v == 0.0f) continue;
      addTo(tally.zoneTermFlows[z][t], v);
    }
    tally.termLabelList[t] = makeLabel("ORDINARY");
    tally.nextTermSlot = t + 1;
  }

  // Only whether a value is non-zero matters here; its sign and size are dropped. The sums of the
  // slot come later, from faceFlow.
  template <typename Value>
  void constantHead(const std::vector<Value>& values) {
    for (std::size_t c = 0; c < values.size(); ++c) {
      flags[c] = values[c] != 0 ? 1 : 0;
    }
    takeConstantHeadSlot();
  }

  void constantHeadList(const std::vector<std::int32_t>& cellNumbers) {
    // A list names only its own cells, so flags of the previous record would otherwise survive.
    for (std::int32_t c = 0; c < grid.cellCount; ++c) flags[c] = 0;
    for (const std::int32_t n : cellNumbers) flags[n - 1] = 1;
    takeConstantHeadSlot();
  }

  // The slot is taken even if no cell is flagged. Later face flows go to this slot, and sums
  // already in an earlier one stay there.
  void takeConstantHeadSlot() {
    const std::int32_t t = tally.nextTermSlot;
    tally.termLabelList[t] = constantHeadLabel;
    tally.constantHeadSlot = t;
    tally.nextTermSlot = t + 1;
  }

  // axis 0 along columns, 1 along rows, 2 along layers.
  template <typename Value>
  void faceFlow(std::int32_t axis, const std::vector<Value>& q) {
    const std::int32_t n[3] = {grid.columns, grid.rows, grid.layers};
    // An axis one cell long has no faces between cells, so the record adds nothing.
    if (n[axis] < 2) return;
    const auto flagged = [&](std::size_t c) { return flags[c] == 1; };
    // c and its upper neighbour along the axis, for every cell that has one, in cell order.
    const auto forEachCell = [&](auto&& visit) {
      for (std::int32_t k = 0; k < grid.layers; ++k) {
        for (std::int32_t i = 0; i < grid.rows; ++i) {
          for (std::int32_t j = 0; j < grid.columns; ++j) {
            const std::int32_t index[3] = {j, i, k};
            // Each row is a step in layer, row, column order, the reverse of index: axis 0 moves j
            // by one.
            const std::int32_t step[3][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
            const bool hasUpper = index[axis] < n[axis] - 1;
            const bool hasLower = index[axis] > 0;
            const std::size_t c = cell(k, i, j);
            // Without a neighbour the cell stands in for it, which keeps the index in range;
            // visitors must test hasUpper or hasLower first.
            const std::size_t up =
                hasUpper ? cell(k + step[axis][0], i + step[axis][1], j + step[axis][2]) : c;
            const std::size_t down =
                hasLower ? cell(k - step[axis][0], i - step[axis][1], j - step[axis][2]) : c;
            visit(c, hasUpper, up, hasLower, down);
          }
        }
      }
    };
    // Faces whose higher zone lies at c. Positive q runs from c to up: with zone 5 at c, zone 2 at
    // up and q = 3, exchange [2][5].in grows by 3.
    forEachCell([&](std::size_t c, bool hasUpper, std::size_t up, bool, std::size_t) {
      if (!hasUpper) return;
      const std::int32_t lo = zones[up];
      const std::int32_t hi = zones[c];
      // Only lo < hi is written, so faces within one zone add nothing. Faces between two
      // constant-head cells are left out, and zone 0 does take part.
      if (lo < hi && !(flagged(c) && flagged(up))) {
        if (q[c] >= 0) tally.zoneExchangeMatrix[lo][hi].in += q[c];
        if (q[c] < 0) tally.zoneExchangeMatrix[lo][hi].out += -static_cast<double>(q[c]);
      }
    });
    // The opposite faces: zone 2 at c, zone 5 at up and q = 3 add 3 to [2][5].out. Merging this
    // pass with the first would change the order of additions to a shared sum, and so possibly its
    // last bits.
    forEachCell([&](std::size_t c, bool hasUpper, std::size_t up, bool, std::size_t) {
      if (!hasUpper) return;
      const std::int32_t lo = zones[c];
      const std::int32_t hi = zones[up];
      if (lo < hi && !(flagged(c) && flagged(up))) {
        if (q[c] >= 0) tally.zoneExchangeMatrix[lo][hi].out += q[c];
        if (q[c] < 0) tally.zoneExchangeMatrix[lo][hi].in += -static_cast<double>(q[c]);
      }
    });
    const std::int32_t s = tally.constantHeadSlot;
    // Flow leaving a constant-head cell counts as in, flow entering it as out. With q[c] = 2 and
    // q[down] = 3, in grows by 2 and out by 3. The neighbour's zone is not asked, so faces within
    // one zone count too.
    forEachCell([&](std::size_t c, bool hasUpper, std::size_t up, bool hasLower, std::size_t down) {
      const std::int32_t z = zones[c];
      if (!flagged(c) || z == 0) return;
      if (hasUpper && !flagged(up) && q[c] != 0) {
        if (q[c] > 0) tally.zoneTermFlows[z][s].in += q[c];
        if (q[c] < 0) tally.zoneTermFlows[z][s].out += -static_cast<double>(q[c]);
      }
      if (hasLower && !flagged(down) && q[down] != 0) {
        if (q[down] > 0) tally.zoneTermFlows[z][s].out += q[down];
        if (q[down] < 0) tally.zoneTermFlows[z][s].in += -static_cast<double>(q[down]);
      }
    });
  }
};

// Every sum of the two tallies holds the same bits.
inline void expectBitForBit(const ZoneFlowTally& actual, const ZoneFlowTally& expected) {
  // Comparing bits tells 0.0 from -0.0 and accepts identical NaNs, where == would do the reverse.
  const auto same = [](double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
  };
  // Runs to the highest zone and slot, both included, so a sum added to a zone outside the grid
  // shows up too.
  for (std::int32_t a = 0; a <= maxZoneNumber; ++a) {
    for (std::int32_t slot = 0; slot <= maxTermSlots; ++slot) {
      const FlowPair& x = actual.zoneTermFlows[a][slot];
      const FlowPair& y = expected.zoneTermFlows[a][slot];
      EXPECT_TRUE(same(x.in, y.in) && same(x.out, y.out))
          << "zone " << a << " slot " << slot << ": " << ::testing::PrintToString(x) << " vs "
          << ::testing::PrintToString(y);
    }
    // Both halves of the matrix are compared, while faceFlow writes only a < b; mirror both
    // tallies or neither before the comparison.
    for (std::int32_t b = 0; b <= maxZoneNumber; ++b) {
      const FlowPair& x = actual.zoneExchangeMatrix[a][b];
      const FlowPair& y = expected.zoneExchangeMatrix[a][b];
      EXPECT_TRUE(same(x.in, y.in) && same(x.out, y.out))
          << "exchange " << a << ", " << b << ": " << ::testing::PrintToString(x) << " vs "
          << ::testing::PrintToString(y);
    }
  }
}

}  // namespace varnostelk
