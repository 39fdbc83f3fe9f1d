#pragma once

#include <cstdint>
#include <span>

#include "budget/accumulation_workspace.h"
#include "budget/zone_flow_tally.h"
#include "common/grid_size.h"
#include "budgetfile/budget_reader.h"
#include "budgetfile/budget_record.h"

namespace varnostelk {

// Adds one budget record into the tally: an ordinary term into a new slot, a constant-head
// record marking the constant-head cells and taking a slot, a face-flow record split into
// zone-to-zone exchanges and constant-head flow. Every sum receives its additions in the order
// of a walk over the cells (pass 1, pass 2, then pass 3 for face flows), so the rounded sums
// do not depend on how the record is read.
//
// This form reads the whole record from `reader`, which stands at the record's data part (the
// entries of a list-form record, the values of a grid-form record): grid values are worked on
// piece by piece as they are read, and face-flow records use the faces kept in the workspace.
// Throws RunFailure (unit 12) as the reader does for the data part, for a list entry naming a
// cell outside the grid, a face-flow record stored as a list, and a face-flow record that would
// add constant-head flow before the constant-head record of its time step has taken its slot.
void ACCM(std::span<const std::int32_t> zoneGrid, const GridSize& grid, ZoneFlowTally& tally,
          const TermLabel& termLabel, const RecordForm& form, BudgetReader& reader,
          AccumulationWorkspace& workspace);

// The same for a record whose grid values are already in cellValues (cell order, index 0 =
// cell 1); list-form records have their entries read from `reader`.
void ACCM(std::span<const float> cellValues, std::span<const std::int32_t> zoneGrid,
          const GridSize& grid, ZoneFlowTally& tally, const TermLabel& termLabel,
          const RecordForm& form, BudgetReader& reader);

}  // namespace varnostelk
