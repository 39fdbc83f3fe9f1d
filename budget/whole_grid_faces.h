#pragma once

#include "budget/constant_head_cells.h"
#include "budget/face_walk.h"
#include "budget/zone_flow_tally.h"

namespace varnostelk {

// The three passes of a face-flow record over the record held whole, in cell order: passes 1
// and 2 into the zone exchange matrix (faces between different zones unless both cells are
// constant-head), then pass 3 into the constant-head slot (when any cell is flagged). Only the
// faces between zones, and the constant-head cells, are visited: the zone numbers and the flags
// are compared many cells at a time to find them, so a record costs little more than a read
// of its zone grid where most faces lie inside a zone. Every sum receives exactly the
// additions of a walk over every face, in its order.
//
// Value is float or double (the precision of the budget file); Zone is std::uint8_t,
// std::uint16_t or std::int32_t.
template <typename Value, typename Zone>
void addWholeGridFaceFlows(const Value* values, const Zone* zones,
                           const ConstantHeadCells& constantHead, const FaceWalk& walk,
                           ZoneFlowTally& tally);

}  // namespace varnostelk
