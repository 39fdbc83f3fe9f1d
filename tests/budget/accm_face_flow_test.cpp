#include <string>

#include "tests/budget/accm_fixture.h"

namespace varnostelk {
namespace {

class AccmFaceFlowTest : public AccmTest {};

struct Direction {
  const char* label;
  std::int32_t axis;  // 0 columns, 1 rows, 2 layers
};

const Direction directions[] = {
    {"FLOW RIGHT FACE ", 0}, {"FLOW FRONT FACE ", 1}, {"FLOW LOWER FACE ", 2}};

// A grid with `along` cells in the direction's axis and `across` cells in the two others.
GridSize gridAlong(const Direction& d, std::int32_t along, std::int32_t across) {
  std::int32_t sizes[3] = {across, across, across};
  sizes[d.axis] = along;
  return makeGrid(sizes[0], sizes[1], sizes[2]);
}

// For every cell, pattern[index of the cell along the direction's axis].
template <typename T>
std::vector<T> laidAlong(const Direction& d, const GridSize& grid, const std::vector<T>& pattern) {
  std::vector<T> cells;
  for (std::int32_t k = 0; k < grid.layers; ++k) {
    for (std::int32_t i = 0; i < grid.rows; ++i) {
      for (std::int32_t j = 0; j < grid.columns; ++j) {
        const std::int32_t index[3] = {j, i, k};
        cells.push_back(pattern[index[d.axis]]);
      }
    }
  }
  return cells;
}

// Zones 1, 2, 2 along the direction, the third cell constant-head, face values 5, -2, 7; each
// of the four lines of cells across the other axes repeats it.
TEST_F(AccmFaceFlowTest, WorkedExampleInEveryDirection) {
  for (const Direction& d : directions) {
    SCOPED_TRACE(d.label);
    tally = ZoneFlowTally{};
    tally.clearTimeStep(maxZoneNumber);
    const GridSize size = gridAlong(d, 3, 2);
    useGrid(size, laidAlong<std::int32_t>(d, size, {1, 2, 2}));
    addConstantHead(laidAlong<float>(d, size, {0, 0, 1}));
    add(d.label, laidAlong<float>(d, size, {5.0f, -2.0f, 7.0f}));

    expectExchanges({{1, 2, 0.0, 4 * 5.0}});
    expectTerms({{2, 1, 4 * 2.0, 0.0}});
    EXPECT_EQ(tally.nextTermSlot, 2) << "face flows take no slot";
  }
}

TEST_F(AccmFaceFlowTest, ADirectionOfOneCellChangesNothing) {
  for (const Direction& d : directions) {
    SCOPED_TRACE(d.label);
    tally = ZoneFlowTally{};
    tally.clearTimeStep(maxZoneNumber);
    const GridSize size = gridAlong(d, 1, 3);
    std::vector<std::int32_t> zoneNumbers;
    std::vector<float> values;
    std::vector<float> flags;
    for (std::int32_t cell = 0; cell < size.cellCount; ++cell) {
      zoneNumbers.push_back(cell % 4);
      values.push_back(static_cast<float>(cell % 3) - 1.0f);
      flags.push_back(cell % 2 == 0 ? 1.0f : 0.0f);
    }
    useGrid(size, zoneNumbers);
    addConstantHead(flags);
    const ZoneFlowTally before = tally;
    add(d.label, values);
    expectExchanges({});
    expectTerms({});
    EXPECT_EQ(tally.nextTermSlot, before.nextTermSlot);
    EXPECT_EQ(tally.termLabelList, before.termLabelList);
  }
}

TEST_F(AccmFaceFlowTest, FacesWithZoneZeroAreExchangesWithZoneZero) {
  useGrid(makeGrid(4, 1, 1), {0, 1, 0, 1});
  add("FLOW RIGHT FACE ", {3.0f, 2.0f, -4.0f, 9.0f});
  // 3 from zone 0 into zone 1; 2 from zone 1 into zone 0; 4 from zone 1 into zone 0.
  expectExchanges({{0, 1, 2.0 + 4.0, 3.0}});
  expectTerms({});
}

TEST_F(AccmFaceFlowTest, SameZoneAndConstantHeadPairFacesCountNowhere) {
  useGrid(makeGrid(5, 1, 1), {1, 1, 2, 3, 3});
  addConstantHead({0, 0, 1, 1, 0});
  add("FLOW RIGHT FACE ", {9.0f, 4.0f, 6.0f, -0.5f, 1.0f});
  // Column 2 to 3: 4 from zone 1 into the constant-head cell of zone 2, also constant-head
  // outflow of zone 2. Columns 3 and 4 are both constant-head. Column 4 to 5: 0.5 from the
  // ordinary cell of zone 3 into the constant-head cell of zone 3, a same-zone face.
  expectExchanges({{1, 2, 0.0, 4.0}});
  expectTerms({{2, 1, 0.0, 4.0}, {3, 1, 0.0, 0.5}});
}

TEST_F(AccmFaceFlowTest, ConstantHeadCellsOfZoneZeroAddNoConstantHeadFlow) {
  useGrid(makeGrid(3, 1, 1), {1, 0, 1});
  addConstantHead({0, 1, 0});
  add("FLOW RIGHT FACE ", {2.0f, -3.0f, 0.0f});
  expectExchanges({{0, 1, 2.0 + 3.0, 0.0}});
  expectTerms({});
}

TEST_F(AccmFaceFlowTest, ConstantHeadFlowTakesTheSignOfTheFaceSeenFromTheCell) {
  // The constant-head cell in the middle of a column of three, along layers.
  useGrid(makeGrid(1, 1, 3), {4, 4, 4});
  addConstantHead({0, 1, 0});
  struct SignCase {
    float below, above;  // face values of the lower and of the constant-head cell
    FlowPair expected;
  };
  const SignCase cases[] = {
      {1.5f, 2.0f, {2.0, 1.5}},    // water enters from below, leaves upward
      {-1.5f, -2.0f, {1.5, 2.0}},  // water leaves downward, enters from above
      {0.0f, -0.0f, {0.0, 0.0}},
  };
  for (const SignCase& c : cases) {
    tally.zoneTermFlows[4][1] = FlowPair{};
    add("FLOW LOWER FACE ", {c.below, c.above, 8.0f});
    EXPECT_EQ(term(4, 1), c.expected) << c.below << ", " << c.above;
  }
}

// In (1, 2) receives 1 and 1 in pass 1 (from the cells of zone 2 at row 1 column 2 and row 2
// column 1), then 1e16 in pass 2 (the face of row 1 column 1, earlier in cell order).
TEST_F(AccmFaceFlowTest, PassOneAddsBeforePassTwo) {
  useGrid(makeGrid(3, 2, 1), {1, 2, 1, 2, 1, 1});
  add("FLOW RIGHT FACE ", {-1e16f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f});
  const double big = 1e16f;
  expectExchanges({{1, 2, big + 2.0, 0.0}});
}

// Constant-head cells at columns 1 and 3: the upper face of column 1 adds 1, the upper face of
// column 3 another 1, and only then its lower face 1e16.
TEST_F(AccmFaceFlowTest, PassThreeAddsTheUpperFaceBeforeTheLowerFace) {
  useGrid(makeGrid(4, 1, 1), {1, 1, 1, 1});
  addConstantHead({1, 0, 1, 0});
  add("FLOW RIGHT FACE ", {1.0f, -1e16f, 1.0f, 0.0f});
  const double big = 1e16f;
  expectTerms({{1, 1, big + 2.0, 0.0}});
}

TEST_F(AccmFaceFlowTest, FaceFlowsBeforeTheConstantHeadRecordOfTheirTimeStepAreRejected) {
  useGrid(makeGrid(2, 1, 1), {1, 2});
  addConstantHead({1, 0});
  tally.clearTimeStep(2);
  // Slot 1 of the previous step is not given out yet.
  EXPECT_THROW(add("FLOW RIGHT FACE ", {1.0f, 0.0f}), RunFailure);
  // Slot 1 now belongs to another term.
  add("         STORAGE", {1.0f, 1.0f});
  try {
    add("FLOW RIGHT FACE ", {1.0f, 0.0f});
    FAIL() << "accepted";
  } catch (const RunFailure& failure) {
    EXPECT_NE(std::string(failure.what()).find("FLOW RIGHT FACE"), std::string::npos)
        << failure.what();
  }
  expectTerms({{1, 1, 1.0, 0.0}, {2, 1, 1.0, 0.0}});
  expectExchanges({});

  // With its own constant-head record the step accepts them.
  addConstantHead({1, 0});
  add("FLOW RIGHT FACE ", {1.0f, 0.0f});
  expectTerms({{1, 1, 1.0, 0.0}, {2, 1, 1.0, 0.0}, {1, 2, 1.0, 0.0}});
  expectExchanges({{1, 2, 0.0, 1.0}});
}

TEST_F(AccmFaceFlowTest, WithoutConstantHeadCellsNoConstantHeadRecordIsNeeded) {
  useGrid(makeGrid(2, 1, 1), {1, 2});
  addConstantHead({0, 0});
  tally.clearTimeStep(2);
  add("FLOW RIGHT FACE ", {-3.0f, 0.0f});
  expectExchanges({{1, 2, 3.0, 0.0}});
  expectTerms({});
}

TEST_F(AccmFaceFlowTest, ADirectionOfOneCellIsAcceptedBeforeTheConstantHeadRecord) {
  useGrid(makeGrid(1, 2, 1), {1, 2});
  addConstantHead({1, 0});
  tally.clearTimeStep(2);
  add("FLOW RIGHT FACE ", {1.0f, 1.0f});
  expectExchanges({});
  expectTerms({});
}

}  // namespace
}  // namespace varnostelk
