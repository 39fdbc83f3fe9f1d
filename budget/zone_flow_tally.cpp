/*
 * Sizes, clears and mirrors the tables that hold one time step's budget. Each dimension gets one
 * entry more than its highest number, so zone and slot numbers index the tables directly.
 */
#include "budget/zone_flow_tally.h"

namespace varnostelk {

ZoneFlowTally::ZoneFlowTally(std::int32_t highestZone, std::int32_t maxTermSlots)
    : termLabelList(static_cast<std::size_t>(maxTermSlots) + 1),
      zoneTermFlows(static_cast<std::size_t>(highestZone) + 1,
                    static_cast<std::size_t>(maxTermSlots) + 1),
      zoneExchangeMatrix(static_cast<std::size_t>(highestZone) + 1) {}

void ZoneFlowTally::clearTimeStep(std::int32_t highestZone) {
  nextTermSlot = 1;
  const auto zones = static_cast<std::size_t>(highestZone) + 1;
  zoneTermFlows.clear(zones, zoneTermFlows.columns());
  clearExchanges(highestZone);
}

void ZoneFlowTally::clearExchanges(std::int32_t highestZone) {
  const auto zones = static_cast<std::size_t>(highestZone) + 1;
  // With known partners in a whole matrix, zeroing just their entries is enough, since no others
  // hold water; a matrix that holds only partners' entries is left to its own clear.
  if (knowsPartnersUpTo(highestZone) && !zoneExchangeMatrix.holdsPartnersOnly()) {
    for (std::int32_t zone = 0; zone <= highestZone; ++zone) {
      const auto row = zoneExchangeMatrix[static_cast<std::size_t>(zone)];
      forEachExchangePartner(zone, highestZone, [&](std::int32_t partner) {
        row[static_cast<std::size_t>(partner)] = FlowPair{};
      });
    }
    return;
  }
  zoneExchangeMatrix.clear(zones);
}

void ZoneFlowTally::mirrorExchanges(std::int32_t highestZone) {
  zoneExchangeMatrix.mirror(static_cast<std::size_t>(highestZone));
}

}  // namespace varnostelk
