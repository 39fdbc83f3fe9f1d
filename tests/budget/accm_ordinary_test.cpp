/*
 * Checks how ACCM sums records that give one value per cell: the cell's zone and the value's sign
 * choose the sum, and each record takes a slot of its own. A test sets the grid with useGrid
 * before it adds records. Slots go on counting from one record to the next, so the tests that loop
 * over cases clear the tally first and find each result in slot 1.
 */
#include <cmath>
#include <limits>

#include "tests/budget/accm_fixture.h"

namespace varnostelk {
namespace {

class AccmOrdinaryTest : public AccmTest {};

TEST_F(AccmOrdinaryTest, SumsPositiveValuesAsInflowAndNegativeValuesAsOutflowPerZone) {
  useGrid(makeGrid(3, 2, 1), {1, 1, 2, 0, 2, 2});
  add("         STORAGE", {5.0f, -3.0f, 2.5f, 100.0f, -0.0f, -1.5f});

  expectTerms({{1, 1, 5.0, 3.0}, {2, 1, 2.5, 1.5}});
  EXPECT_FALSE(std::signbit(term(2, 1).out)) << "-0.0 counts as zero";
  EXPECT_EQ(tally.nextTermSlot, 2);
  EXPECT_EQ(tally.termLabelList[1], makeLabel("         STORAGE"));
  expectExchanges({});
}

// A NaN is neither above nor below zero, so zone 1 keeps just its 2.0. Minus infinity becomes an
// outflow of plus infinity.
TEST_F(AccmOrdinaryTest, ValuesThatAreNotNumbersAddNothingAndInfinitiesAddInfinity) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  useGrid(makeGrid(4, 1, 1), {1, 1, 2, 3});
  add("           WELLS", {nan, 2.0f, inf, -inf});
  expectTerms({{1, 1, 2.0, 0.0}, {2, 1, HUGE_VAL, 0.0}, {3, 1, 0.0, HUGE_VAL}});
}

// Slot 2 holds only zeros and so has no expected term, yet the third record still goes to slot 3.
TEST_F(AccmOrdinaryTest, EveryRecordTakesTheNextSlotEvenWithTheSameLabelOrNoFlow) {
  useGrid(makeGrid(2, 1, 1), {1, 2});
  add("        RECHARGE", {1.0f, 2.0f});
  add("        RECHARGE", {0.0f, 0.0f});
  add("        RECHARGE", {-4.0f, 8.0f});

  EXPECT_EQ(tally.nextTermSlot, 4);
  for (int slot = 1; slot <= 3; ++slot) {
    EXPECT_EQ(tally.termLabelList[slot], makeLabel("        RECHARGE"));
  }
  expectTerms({{1, 1, 1.0, 0.0}, {2, 1, 2.0, 0.0}, {1, 3, 0.0, 4.0}, {2, 3, 8.0, 0.0}});
}

TEST_F(AccmOrdinaryTest, EveryStorageFormButTheListsReadsTheGrid) {
  // Forms 6 and -1 show that a number outside the usual forms is read as a grid too.
  for (const std::int32_t storageForm : {0, 1, 3, 4, 6, -1}) {
    SCOPED_TRACE(storageForm);
    tally.clearTimeStep(maxZoneNumber);
    useGrid(makeGrid(2, 1, 1), {1, 2});
    add("             ET ", {-1.0f, 3.0f}, storageForm);
    expectTerms({{1, 1, 0.0, 1.0}, {2, 1, 3.0, 0.0}});
  }
}

// Labels are compared blank for blank, so neither record sets flags or exchanges, and
// constantHeadSlot stays 0.
TEST_F(AccmOrdinaryTest, LabelsDifferingFromTheKnownLabelsByABlankAreOrdinaryTerms) {
  useGrid(makeGrid(2, 1, 1), {1, 2});
  add("  CONSTANT HEAD ", {1.0f, -2.0f});
  add("FLOW RIGHT  FACE", {3.0f, 0.0f});

  expectTerms({{1, 1, 1.0, 0.0}, {2, 1, 0.0, 2.0}, {1, 2, 3.0, 0.0}});
  EXPECT_EQ(tally.nextTermSlot, 3);
  EXPECT_EQ(tally.constantHeadSlot, 0);
  EXPECT_EQ(state->constantHead().count(), 0);
  expectExchanges({});
}

// 1e16f is 10000000272564224; a double near it has a spacing of 2, so adding 1 to it is a tie
// that rounds back to it, while 1 + 1 added first survives.
TEST_F(AccmOrdinaryTest, AddsInCellOrder) {
  // Widened from the float so that it equals what the record holds; the double 1e16 is a different
  // number.
  const double big = 1e16f;
  struct OrderCase {
    std::vector<std::int32_t> zones;
    std::vector<float> values;
    FlowPair zone4;
  };
  // In the last two cases cells of zones 5 and 0 lie between those of zone 4, which must still be
  // added in cell order: 1 + 1 = 2 and then big gives big + 2, while big first swallows each 1.
  const OrderCase cases[] = {
      {{4, 4, 4}, {1e16f, 1.0f, 1.0f}, {big, 0.0}},
      {{4, 4, 4}, {1.0f, 1.0f, 1e16f}, {big + 2.0, 0.0}},
      {{4, 4, 4}, {-1.0f, -1.0f, -1e16f}, {0.0, big + 2.0}},
      {{4, 5, 4, 0, 4}, {1.0f, 7.0f, 1.0f, 9.0f, 1e16f}, {big + 2.0, 0.0}},
      {{4, 5, 4, 0, 4}, {1e16f, 7.0f, 1.0f, 9.0f, 1.0f}, {big, 0.0}},
  };
  for (const OrderCase& c : cases) {
    tally.clearTimeStep(maxZoneNumber);
    useGrid(makeGrid(static_cast<std::int32_t>(c.zones.size()), 1, 1), c.zones);
    add("           WELLS", c.values);
    EXPECT_EQ(term(4, 1), c.zone4);
  }
}

}  // namespace
}  // namespace varnostelk
