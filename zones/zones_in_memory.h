#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "common/grid_size.h"
#include "common/zone_grid.h"
#include "listing/line_sink.h"
#include "zones/composite_zone_list.h"

namespace varnostelk {

// Zones a caller gives in memory, in place of a zone file: the zone number of every cell of
// the grid in cell order, and the member lists of the composite zones.
struct ZonesInMemory {
  // The grid the caller gave the zones for; the run holds it to the budget file's.
  std::int32_t layers = 0;
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  std::span<const std::int32_t> zones;
  // Set in place of `zones`: writes the zones of a layer (from 1) into the span it is given.
  std::function<void(std::int32_t layer, std::span<std::int32_t> zones)> fillLayer;
  std::span<const std::vector<std::int32_t>> composites;
};

// Fills the zone grid and the composite zones as IZREAD and INCOMP do from a zone file, with
// their checks: the first negative zone number, in cell order, and a highest zone above
// zoneLimit stop the run (RunFailure, saying "of the zone array" where a zone file names its
// line), and a composite zone keeps its members up to the first that is not a zone. The lists
// of more composite zones or members than a zone file can give are refused as well. Only the
// composite zone lines go to the listing: there is no zone file to echo. `zones` must hold
// the grid's cell count of numbers, or be empty with `fillLayer` set (std::logic_error
// otherwise).
void readZonesInMemory(const ZonesInMemory& input, const GridSize& grid, std::int32_t zoneLimit,
                       ZoneGrid& zoneGrid, CompositeZoneList& composites, LineSink& listing,
                       std::int32_t& highestZone);

}  // namespace varnostelk
