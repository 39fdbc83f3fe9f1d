// ACCM against a plain transcription of the accumulation rules, with a branch per value and
// the loops over layers, rows and columns, on random grids whose values span many magnitudes
// so that any change in the order of additions changes the rounded sums.
#include <cmath>
#include <random>

#include "tests/budget/accm_fixture.h"
#include "tests/budget/plain_accumulation.h"
#include "tests/budget/vector_widths.h"

namespace varnostelk {
namespace {

// In the loops of every vector width.
class AccmReferenceTest : public AccmTest, public ::testing::WithParamInterface<VectorWidth> {
 protected:
  void SetUp() override {
    if (!width_.use(GetParam())) GTEST_SKIP() << whyNotRunnable(GetParam());
  }

  ScopedVectorWidth width_;
};

const TermLabel faceLabels[3] = {flowRightFaceLabel, flowFrontFaceLabel, flowLowerFaceLabel};

TEST_P(AccmReferenceTest, RandomGridsGiveTheSameSumsBitForBit) {
  std::mt19937 random(20240607);
  const GridSize sizes[] = {makeGrid(7, 5, 4), makeGrid(1, 6, 5), makeGrid(9, 1, 3),
                            makeGrid(4, 3, 1), makeGrid(2, 2, 2), makeGrid(40, 30, 3)};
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
    // Zones 0 to 4 in the small grids; zones 0 to 9 in the large one, in runs of a few cells,
    // so that more zones share a piece than are summed side by side.
    std::vector<std::int32_t> zoneNumbers(static_cast<std::size_t>(size.cellCount));
    const bool large = size.cellCount > 1000;
    std::uniform_int_distribution<std::int32_t> manyZones(0, 9);
    std::uniform_int_distribution<std::int32_t> runLength(1, 12);
    for (std::size_t cell = 0; cell < zoneNumbers.size();) {
      const std::int32_t zone = large ? manyZones(random) : zoneOf(random);
      const std::size_t length = large ? static_cast<std::size_t>(runLength(random)) : 1;
      for (std::size_t k = 0; k < length && cell < zoneNumbers.size(); ++k) {
        zoneNumbers[cell++] = zone;
      }
    }
    useGrid(size, zoneNumbers);

    tally = ZoneFlowTally{};
    tally.clearTimeStep(maxZoneNumber);
    ZoneFlowTally expected = tally;
    PlainAccumulation reference{grid, zones, expected};

    std::vector<float> constantHead(zones.size());
    for (float& f : constantHead) f = zoneOf(random) == 0 ? 1.0f : 0.0f;
    addConstantHead(constantHead);
    reference.constantHead(constantHead);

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

INSTANTIATE_TEST_SUITE_P(VectorWidths, AccmReferenceTest, ::testing::ValuesIn(allVectorWidths),
                         vectorWidthTestName);

}  // namespace
}  // namespace varnostelk
