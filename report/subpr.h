#pragma once

#include <cstdint>
#include <string_view>

#include "budget/zone_flow_tally.h"
#include "listing/line_sink.h"
#include "report/budget_csv.h"

namespace varnostelk {

// Writes one page per zone 1..highestZone that had any flow in the finished time step, after
// filling the mirror half of the exchange matrix. reportTitle is 80 characters. Every number
// of the pages also goes to `table` when the run keeps one.
void SUBPR(std::int32_t timeStep, std::int32_t stressPeriod, ZoneFlowTally& tally,
           std::int32_t highestZone, LineSink& listing, std::string_view reportTitle,
           BudgetCsv* table = nullptr);

}  // namespace varnostelk
