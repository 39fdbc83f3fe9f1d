/*
 * Checks which parts of the tally a new time step resets and which it carries over, given the
 * highest zone in use.
 */
#include "budget/zone_flow_tally.h"

#include <gtest/gtest.h>

namespace varnostelk {
namespace {

TEST(ZoneFlowTally, ClearTimeStepClearsTheSumsOfTheZonesInUseAndKeepsTheRest) {
  ZoneFlowTally tally;
  tally.nextTermSlot = 7;
  tally.zoneTermFlows[2][50] = {1.0, 2.0};
  tally.zoneTermFlows[3][1] = {3.0, 4.0};
  tally.zoneExchangeMatrix[0][2] = {5.0, 6.0};
  tally.zoneExchangeMatrix[2][1] = {7.0, 8.0};
  tally.termLabelList[1].fill('X');
  tally.constantHeadSlot = 4;

  // With 2 as the highest zone, the entries set for zones 0 to 2 go to zero.
  tally.clearTimeStep(2);

  // Slot numbering restarts at 1, not at 0.
  EXPECT_EQ(tally.nextTermSlot, 1);
  EXPECT_EQ(tally.zoneTermFlows[2][50], FlowPair{});
  EXPECT_EQ(tally.zoneExchangeMatrix[0][2], FlowPair{});
  EXPECT_EQ(tally.zoneExchangeMatrix[2][1], FlowPair{});
  EXPECT_EQ(tally.zoneTermFlows[3][1], (FlowPair{3.0, 4.0})) << "zone 3 is above highestZone";
  EXPECT_EQ(tally.termLabelList[1][0], 'X');
  EXPECT_EQ(tally.constantHeadSlot, 4);
}

}  // namespace
}  // namespace varnostelk
