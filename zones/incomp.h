#pragma once

#include <cstdint>

#include "listing/line_sink.h"
#include "textin/line_source.h"
#include "zones/composite_zone_list.h"

namespace varnostelk {

// Reads up to 25 composite zone records from the rest of the zone file, keeps each one's
// valid members and lists the composite zones in the listing.
void INCOMP(CompositeZoneList& composites, LineSource& zoneFile, std::int32_t highestZone,
            LineSink& listing);

}  // namespace varnostelk
