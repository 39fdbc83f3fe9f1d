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

// The two steps of INCOMP after the reading, for composite zones given otherwise: `recordCount`
// records stand in composites.members (1..maxCompositeMembers each, unused members 0). Keeps
// each one's members up to the first that is not a zone 1..highestZone; the first composite
// left with none ends the list.
void keepValidComposites(CompositeZoneList& composites, std::int32_t recordCount,
                         std::int32_t highestZone);
// The listing's lines of the composite zones; none when there is none.
void listComposites(const CompositeZoneList& composites, LineSink& listing);

}  // namespace varnostelk
