#include "budget/zone_flow_tally.h"

namespace varnostelk {

ZoneFlowTally::ZoneFlowTally(std::int32_t highestZone, std::int32_t maxTermSlots)
    : termLabelList(static_cast<std::size_t>(maxTermSlots) + 1),
      zoneTermFlows(static_cast<std::size_t>(highestZone) + 1,
                    static_cast<std::size_t>(maxTermSlots) + 1),
      zoneExchangeMatrix(static_cast<std::size_t>(highestZone) + 1,
                         static_cast<std::size_t>(highestZone) + 1) {}

void ZoneFlowTally::clearTimeStep(std::int32_t highestZone) {
  nextTermSlot = 1;
  const auto zones = static_cast<std::size_t>(highestZone) + 1;
  zoneTermFlows.clear(zones, zoneTermFlows.columns());
  zoneExchangeMatrix.clear(zones, zones);
}

}  // namespace varnostelk
