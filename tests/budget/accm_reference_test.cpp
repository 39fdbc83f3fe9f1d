// ACCM against a plain transcription of the accumulation rules, with a branch per value and
// the loops over layers, rows and columns, on random grids whose values span many magnitudes
// so that any change in the order of additions changes the rounded sums.
#include <bit>
#include <cmath>
#include <random>

#include "tests/budget/accm_fixture.h"

namespace varnostelk {
namespace {

struct Reference {
  GridSize grid;
  const std::vector<std::int32_t>& zones;
  ZoneFlowTally& tally;

  std::size_t cell(std::int32_t k, std::int32_t i, std::int32_t j) const {
    return static_cast<std::size_t>(k * grid.cellsPerLayer + i * grid.columns + j);
  }

  void ordinary(const std::vector<float>& values) {
    const std::int32_t t = tally.nextTermSlot;
    for (std::int32_t k = 0; k < grid.layers; ++k) {
      for (std::int32_t i = 0; i < grid.rows; ++i) {
        for (std::int32_t j = 0; j < grid.columns; ++j) {
          const std::int32_t z = zones[cell(k, i, j)];
          const float v = values[cell(k, i, j)];
          if (z == 0 || v == 0.0f) continue;
          if (v > 0.0f) tally.zoneTermFlows[z][t].in += v;
          if (v < 0.0f) tally.zoneTermFlows[z][t].out += -static_cast<double>(v);
        }
      }
    }
    tally.nextTermSlot = t + 1;
  }

  void faceFlow(std::int32_t axis, const std::vector<float>& q) {
    const std::int32_t n[3] = {grid.columns, grid.rows, grid.layers};
    if (n[axis] < 2) return;
    const auto flagged = [&](std::size_t c) { return tally.constantHeadFlags[c] == 1; };
    // c and its upper neighbour along the axis, for every cell that has one, in cell order.
    const auto forEachCell = [&](auto&& visit) {
      for (std::int32_t k = 0; k < grid.layers; ++k) {
        for (std::int32_t i = 0; i < grid.rows; ++i) {
          for (std::int32_t j = 0; j < grid.columns; ++j) {
            const std::int32_t index[3] = {j, i, k};
            const std::int32_t step[3][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
            const bool hasUpper = index[axis] < n[axis] - 1;
            const bool hasLower = index[axis] > 0;
            const std::size_t c = cell(k, i, j);
            const std::size_t up =
                hasUpper ? cell(k + step[axis][0], i + step[axis][1], j + step[axis][2]) : c;
            const std::size_t down =
                hasLower ? cell(k - step[axis][0], i - step[axis][1], j - step[axis][2]) : c;
            visit(c, hasUpper, up, hasLower, down);
          }
        }
      }
    };
    forEachCell([&](std::size_t c, bool hasUpper, std::size_t up, bool, std::size_t) {
      if (!hasUpper) return;
      const std::int32_t lo = zones[up];
      const std::int32_t hi = zones[c];
      if (lo < hi && !(flagged(c) && flagged(up))) {
        if (q[c] >= 0.0f) tally.zoneExchangeMatrix[lo][hi].in += q[c];
        if (q[c] < 0.0f) tally.zoneExchangeMatrix[lo][hi].out += -static_cast<double>(q[c]);
      }
    });
    forEachCell([&](std::size_t c, bool hasUpper, std::size_t up, bool, std::size_t) {
      if (!hasUpper) return;
      const std::int32_t lo = zones[c];
      const std::int32_t hi = zones[up];
      if (lo < hi && !(flagged(c) && flagged(up))) {
        if (q[c] >= 0.0f) tally.zoneExchangeMatrix[lo][hi].out += q[c];
        if (q[c] < 0.0f) tally.zoneExchangeMatrix[lo][hi].in += -static_cast<double>(q[c]);
      }
    });
    const std::int32_t s = tally.constantHeadSlot;
    forEachCell([&](std::size_t c, bool hasUpper, std::size_t up, bool hasLower, std::size_t down) {
      const std::int32_t z = zones[c];
      if (!flagged(c) || z == 0) return;
      if (hasUpper && !flagged(up) && q[c] != 0.0f) {
        if (q[c] > 0.0f) tally.zoneTermFlows[z][s].in += q[c];
        if (q[c] < 0.0f) tally.zoneTermFlows[z][s].out += -static_cast<double>(q[c]);
      }
      if (hasLower && !flagged(down) && q[down] != 0.0f) {
        if (q[down] > 0.0f) tally.zoneTermFlows[z][s].out += q[down];
        if (q[down] < 0.0f) tally.zoneTermFlows[z][s].in += -static_cast<double>(q[down]);
      }
    });
  }
};

void expectBitForBit(const ZoneFlowTally& actual, const ZoneFlowTally& expected) {
  const auto same = [](double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
  };
  for (std::int32_t a = 0; a <= maxZoneNumber; ++a) {
    for (std::int32_t slot = 0; slot <= maxTermSlots; ++slot) {
      const FlowPair& x = actual.zoneTermFlows[a][slot];
      const FlowPair& y = expected.zoneTermFlows[a][slot];
      EXPECT_TRUE(same(x.in, y.in) && same(x.out, y.out))
          << "zone " << a << " slot " << slot << ": " << ::testing::PrintToString(x) << " vs "
          << ::testing::PrintToString(y);
    }
    for (std::int32_t b = 0; b <= maxZoneNumber; ++b) {
      const FlowPair& x = actual.zoneExchangeMatrix[a][b];
      const FlowPair& y = expected.zoneExchangeMatrix[a][b];
      EXPECT_TRUE(same(x.in, y.in) && same(x.out, y.out))
          << "exchange " << a << ", " << b << ": " << ::testing::PrintToString(x) << " vs "
          << ::testing::PrintToString(y);
    }
  }
}

class AccmReferenceTest : public AccmTest {};

const TermLabel faceLabels[3] = {flowRightFaceLabel, flowFrontFaceLabel, flowLowerFaceLabel};

TEST_F(AccmReferenceTest, RandomGridsGiveTheSameSumsBitForBit) {
  std::mt19937 random(20240607);
  const GridSize sizes[] = {makeGrid(7, 5, 4), makeGrid(1, 6, 5), makeGrid(9, 1, 3),
                            makeGrid(4, 3, 1), makeGrid(2, 2, 2)};
  for (const GridSize& size : sizes) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows) + "x" +
                 std::to_string(size.layers));
    std::uniform_int_distribution<std::int32_t> zoneOf(0, 4);
    std::uniform_int_distribution<std::int32_t> exponent(-30, 40);
    std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
    const auto randomValues = [&] {
      std::vector<float> values(static_cast<std::size_t>(size.cellCount));
      for (float& v : values) {
        const std::int32_t pick = zoneOf(random);
        v = pick == 0 ? 0.0f : pick == 1 ? -0.0f : std::ldexp(mantissa(random), exponent(random));
      }
      return values;
    };
    std::vector<std::int32_t> zoneNumbers(static_cast<std::size_t>(size.cellCount));
    for (std::int32_t& z : zoneNumbers) z = zoneOf(random);
    useGrid(size, zoneNumbers);

    tally = ZoneFlowTally{};
    tally.clearTimeStep(maxZoneNumber);
    ZoneFlowTally expected = tally;
    Reference reference{grid, zones, expected};

    std::vector<float> constantHead(zones.size());
    for (float& f : constantHead) f = zoneOf(random) == 0 ? 1.0f : 0.0f;
    addConstantHead(constantHead);
    expected.constantHeadFlags = tally.constantHeadFlags;
    expected.constantHeadSlot = tally.constantHeadSlot;
    expected.nextTermSlot = tally.nextTermSlot;

    for (int round = 0; round < 3; ++round) {
      const std::vector<float> storage = randomValues();
      add("         STORAGE", storage);
      reference.ordinary(storage);
      for (std::int32_t axis = 0; axis < 3; ++axis) {
        const std::vector<float> faces = randomValues();
        add(labelText(faceLabels[axis]), faces);
        reference.faceFlow(axis, faces);
      }
    }
    expectBitForBit(tally, expected);
  }
}

}  // namespace
}  // namespace varnostelk
