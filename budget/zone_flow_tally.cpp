#include "budget/zone_flow_tally.h"

namespace varnostelk {

void ZoneFlowTally::clearTimeStep(std::int32_t highestZone) {
  nextTermSlot = 1;
  for (std::int32_t zone = 1; zone <= highestZone; ++zone) {
    zoneTermFlows[zone].fill(FlowPair{});
  }
  for (std::int32_t a = 0; a <= highestZone; ++a) {
    for (std::int32_t b = 0; b <= highestZone; ++b) {
      zoneExchangeMatrix[a][b] = FlowPair{};
    }
  }
}

}  // namespace varnostelk
