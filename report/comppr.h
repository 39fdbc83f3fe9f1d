#pragma once

#include <cstdint>
#include <string_view>

#include "budget/zone_flow_tally.h"
#include "listing/line_sink.h"
#include "report/budget_csv.h"
#include "zones/composite_zone_list.h"

namespace varnostelk {

// Writes one page per composite zone that had any flow; runs after SUBPR on the same tally.
// Every number of the pages also goes to `table` when the run keeps one.
void COMPPR(std::int32_t timeStep, std::int32_t stressPeriod, const ZoneFlowTally& tally,
            std::int32_t highestZone, LineSink& listing, std::string_view reportTitle,
            const CompositeZoneList& composites, BudgetCsv* table = nullptr);

}  // namespace varnostelk
