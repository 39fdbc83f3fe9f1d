#pragma once

#include <cstdint>
#include <string_view>

#include "budget/zone_flow_tally.h"
#include "listing/line_sink.h"
#include "report/budget_csv.h"
#include "varnostelk/budget_statement.h"

namespace varnostelk {

// Fills the mirror half of the exchange matrix, then hands `pages` one statement for every
// zone 1..highestZone that had any flow in the finished time step, in increasing order.
void SUBPR(const TimeStepIdentity& step, ZoneFlowTally& tally, std::int32_t highestZone,
           StatementSink& pages);

// The same statements written as listing pages under reportTitle (80 characters) and, when
// `table` is given, as its rows: the two writers of a run with a CSV table, in one call.
void SUBPR(std::int32_t timeStep, std::int32_t stressPeriod, ZoneFlowTally& tally,
           std::int32_t highestZone, LineSink& listing, std::string_view reportTitle,
           BudgetCsv* table = nullptr);

}  // namespace varnostelk
