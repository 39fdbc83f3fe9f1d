/*
 * Checks how a constant-head record in grid form sets the cell flags and takes a term slot, and
 * what remains of both when the next time step begins.
 */
#include "tests/budget/accm_fixture.h"

namespace varnostelk {
namespace {

class AccmConstantHeadTest : public AccmTest {};

TEST_F(AccmConstantHeadTest, GridRecordFlagsExactlyTheCellsWithANonZeroValue) {
  useGrid(makeGrid(3, 2, 1), {1, 1, 1, 2, 2, 0});
  add("         STORAGE", {0, 0, 0, 0, 0, 0});
  // Negative zero compares equal to zero and sets no flag, while 1e-30 does; the last cell is
  // flagged although its zone is 0.
  addConstantHead({3.0f, 0.0f, -2.0f, -0.0f, 1e-30f, 5.0f});

  EXPECT_EQ(flags(), (std::vector<std::int32_t>{1, 0, 1, 0, 1, 1}));
  EXPECT_EQ(state->constantHead().count(), 4);
  EXPECT_EQ(tally.constantHeadSlot, 2);
  EXPECT_EQ(tally.nextTermSlot, 3);
  EXPECT_EQ(tally.termLabelList[2], constantHeadLabel);
  expectTerms({});  // its own values are never summed
}

TEST_F(AccmConstantHeadTest, EachRecordReplacesTheFlagsWholeAndTheyOutliveTheTimeStep) {
  useGrid(makeGrid(4, 1, 1), {1, 1, 2, 2});
  addConstantHead({1, 1, 0, 0});
  tally.clearTimeStep(2);
  EXPECT_EQ(tally.constantHeadSlot, 1);
  EXPECT_EQ(flags()[1], 1);
  // Slots are given out afresh after the clearing, so this term takes slot 1 and the constant-head
  // record moves to 2.
  add("         STORAGE", {0, 0, 0, 0});
  addConstantHead({0, 0, 0, 7});

  EXPECT_EQ(tally.constantHeadSlot, 2);
  EXPECT_EQ(state->constantHead().count(), 1);
  EXPECT_EQ(flags(), (std::vector<std::int32_t>{0, 0, 0, 1}));
}

}  // namespace
}  // namespace varnostelk
