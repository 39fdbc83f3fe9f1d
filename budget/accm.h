#pragma once

#include "budget/accumulation_state.h"
#include "budget/zone_flow_tally.h"
#include "budgetfile/budget_reader.h"
#include "budgetfile/budget_record.h"
#include "budgetfile/record_data.h"

namespace varnostelk {

// Adds one budget record into the tally: an ordinary term into a new slot, a constant-head
// record marking the constant-head cells and taking a slot, a face-flow record split into
// zone-to-zone exchanges and constant-head flow. Every sum receives its additions in the order
// of a walk over the cells (pass 1, pass 2, then pass 3 for face flows), so the rounded sums
// do not depend on how the record's data arrives: grid values are worked on piece by piece,
// and face-flow records use the faces kept in `state`.
//
// `data` hands out the record's data part (for a grid-form record from its first value, for a
// list-form record from its first entry) and reports its faults: those of the data part, a
// list entry naming a cell outside the grid, a face-flow record stored as a list, and a
// face-flow record that would add constant-head flow before the constant-head record of its
// time step has taken its slot.
//
// Instantiated for the budget file's 4-byte reals (Value = float) and 8-byte reals (double);
// the sums are doubles either way, each value added as it stands, and both take the same
// paths: only the loads differ. Face flows of 8-byte values are walked over the record held
// whole, in the same order of additions.
template <typename Value>
void ACCM(ZoneFlowTally& tally, const TermLabel& termLabel, const RecordForm& form,
          RecordData<Value>& data, AccumulationState& state);

// A record of the budget file, which `reader` hands out in the file's precision.
void ACCM(ZoneFlowTally& tally, const TermLabel& termLabel, const RecordForm& form,
          BudgetReader& reader, AccumulationState& state);

}  // namespace varnostelk
