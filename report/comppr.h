#pragma once

#include <cstdint>
#include <string_view>

#include "budget/zone_flow_tally.h"
#include "listing/line_sink.h"
#include "report/budget_csv.h"
#include "varnostelk/budget_statement.h"
#include "zones/composite_zone_list.h"

namespace varnostelk {

// Hands `pages` one statement for every composite zone that had any flow with the zones
// outside it, in list order; runs after SUBPR on the same tally (it reads both halves of the
// exchange matrix).
void COMPPR(const TimeStepIdentity& step, const ZoneFlowTally& tally, std::int32_t highestZone,
            const CompositeZoneList& composites, StatementSink& pages);

// The same statements written as listing pages under reportTitle and, when `table` is given,
// as its rows.
void COMPPR(std::int32_t timeStep, std::int32_t stressPeriod, const ZoneFlowTally& tally,
            std::int32_t highestZone, LineSink& listing, std::string_view reportTitle,
            const CompositeZoneList& composites, BudgetCsv* table = nullptr);

}  // namespace varnostelk
