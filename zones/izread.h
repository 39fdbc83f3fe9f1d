#pragma once

#include <cstdint>

#include "common/grid_size.h"
#include "common/zone_grid.h"
#include "listing/line_sink.h"
#include "textin/line_source.h"

namespace varnostelk {

// Builds the zone grid (cell order, index 0 = cell 1) layer by layer from the zone file,
// positioned after its grid-size line, opening external zone-array files (unit 11) through
// `opener`; writes the zone input lines and echoes to the listing and raises highestZone to
// the highest zone number stored. Bad zone input, and a highest zone above zoneLimit,
// throw RunFailure after the lines the listing keeps for it; a zone grid smaller than the grid
// is the caller's fault (std::logic_error).
void IZREAD(ZoneGrid& zoneGrid, const GridSize& grid, std::int32_t zoneLimit, LineSource& zoneFile,
            TextFileOpener& opener, LineSink& listing, std::int32_t& highestZone);

}  // namespace varnostelk
