/*
 * Takes zones from memory, either from one span or from a callback that fills a layer at a time,
 * and stores them in the zone grid. Each layer is checked for negative numbers before it is
 * stored, while the highest zone and its cell are tracked. The limit is tested after the last
 * layer, and the composite zones come last because their check needs the final highest zone.
 */
#include "zones/zones_in_memory.h"

#include <stdexcept>
#include <string>

#include "common/limits.h"
#include "common/run_capacities.h"
#include "common/run_failure.h"
#include "zones/incomp.h"

namespace varnostelk {

namespace {

// Turns an index from 0 into positions from 1. With 12 cells per layer and 4 columns, cell 17 is
// layer 2, row 2, column 2.
std::string cellName(const GridSize& grid, std::size_t cell) {
  const auto perLayer = static_cast<std::size_t>(grid.cellsPerLayer);
  const auto columns = static_cast<std::size_t>(grid.columns);
  return "layer " + std::to_string(cell / perLayer + 1) + ", row " +
         std::to_string(cell % perLayer / columns + 1) + ", column " +
         std::to_string(cell % columns + 1);
}

void readComposites(std::span<const std::vector<std::int32_t>> lists, std::int32_t highestZone,
                    CompositeZoneList& composites) {
  if (lists.size() > static_cast<std::size_t>(maxCompositeZones)) {
    throw RunFailure("the zone array has " + std::to_string(lists.size()) +
                     " composite zones; a zone file gives at most " +
                     std::to_string(maxCompositeZones));
  }
  // Clears whatever the caller's object held, so that shorter lists leave no old members behind.
  composites = CompositeZoneList{};
  for (std::size_t c = 0; c < lists.size(); ++c) {
    const std::vector<std::int32_t>& members = lists[c];
    if (members.size() > static_cast<std::size_t>(maxCompositeMembers)) {
      throw RunFailure(
          "composite zone " + std::string(1, compositeZoneName(static_cast<int>(c) + 1)) +
          " of the zone array has " + std::to_string(members.size()) +
          " members; a zone file gives at most " + std::to_string(maxCompositeMembers));
    }
    // Zones and members are stored from index 1: a first list of 3 and 5 fills members[1][1] and
    // members[1][2]. Both sizes are tested before they serve as indices.
    for (std::size_t k = 0; k < members.size(); ++k) composites.members[c + 1][k + 1] = members[k];
  }
  keepValidComposites(composites, static_cast<std::int32_t>(lists.size()), highestZone);
}

}  // namespace

void readZonesInMemory(const ZonesInMemory& input, const GridSize& grid, std::int32_t zoneLimit,
                       ZoneGrid& zoneGrid, CompositeZoneList& composites, LineSink& listing,
                       std::int32_t& highestZone) {
  const auto cells = static_cast<std::size_t>(grid.cellCount);
  // With fillLayer set, the span must be empty, so giving both is refused. The zone grid may be
  // larger than the grid but not smaller.
  if (input.zones.size() != (input.fillLayer ? 0 : cells) || zoneGrid.size() < cells) {
    throw std::logic_error("zones in memory for " + std::to_string(input.zones.size()) +
                           " cells, a zone grid of " + std::to_string(zoneGrid.size()) +
                           ", for a grid of " + std::to_string(cells));
  }
  // Layer by layer, as a zone file's layers: a layer with a negative number stops the run
  // before the next is looked at; the highest zone is judged once all are stored.
  const auto perLayer = static_cast<std::size_t>(grid.cellsPerLayer);
  // One buffer serves every layer and is not cleared in between, so fillLayer has to write each
  // cell; a cell it skips keeps the number from the layer before.
  std::vector<std::int32_t> filled(input.fillLayer ? perLayer : 0);
  std::size_t highestCell = 0;
  for (std::size_t first = 0; first < cells; first += perLayer) {
    std::span<const std::int32_t> layer;
    if (input.fillLayer) {
      input.fillLayer(static_cast<std::int32_t>(first / perLayer) + 1, filled);
      layer = filled;
    } else {
      layer = input.zones.subspan(first, perLayer);
    }
    for (std::size_t k = 0; k < layer.size(); ++k) {
      const std::int32_t zone = layer[k];
      if (zone < 0) {
        throw RunFailure("the zone number " + std::to_string(zone) + " at " +
                         cellName(grid, first + k) + " of the zone array is negative");
      }
      // The comparison is strict, so among cells sharing the highest number the first is named in
      // the message. The caller's starting value is raised but never reset, and so counts towards
      // the limit too.
      if (zone > highestZone) {
        highestZone = zone;
        highestCell = first + k;
      }
    }
    // Stored only after the whole layer has passed; when a later layer fails, the earlier ones are
    // already in the grid.
    zoneGrid.store(first, layer);
  }
  if (highestZone > zoneLimit) {
    throw RunFailure("the highest zone number, " + std::to_string(highestZone) + " in " +
                     cellName(grid, highestCell) + " of the zone array, exceeds the limit of " +
                     std::to_string(zoneLimit) +
                     raiseLimitHint(highestZone, largestMaxZoneNumber, "--max-zones"));
  }
  // Has to follow the loop, since members are judged against the highest zone of the whole grid.
  // Listing comes after that, so it shows the composites as kept.
  readComposites(input.composites, highestZone, composites);
  listComposites(composites, listing);
}

}  // namespace varnostelk
