#pragma once

#include <cstdint>
#include <span>

#include "budget/zone_flow_tally.h"
#include "common/grid_size.h"
#include "driver/budgetfile/budget_reader.h"
#include "driver/budgetfile/budget_record.h"

namespace varnostelk {

// Adds one budget record into the tally: an ordinary term into a new slot, a constant-head
// record marking the constant-head cells and taking a slot, a face-flow record split into
// zone-to-zone exchanges and constant-head flow. List-form records have their entries read
// from `reader`; grid-form records take their values from cellValues (cell order, index 0 =
// cell 1). Throws RunFailure (unit 12) for a list entry naming a cell outside the grid, a
// face-flow record stored as a list, and a face-flow record that would add constant-head flow
// before the constant-head record of its time step has taken its slot.
void ACCM(std::span<const float> cellValues, std::span<const std::int32_t> zoneGrid,
          const GridSize& grid, ZoneFlowTally& tally, const TermLabel& termLabel,
          const RecordForm& form, BudgetReader& reader);

}  // namespace varnostelk
