#pragma once

#include <vector>

#include "examples/generator/aquifer_model.h"
#include "examples/generator/cell_flows.h"

namespace varnostelk::example {

// Runs every time step of every stress period, each from the heads of the step before
// (the starting heads for the first), and returns their cell flows in time order. Each
// step is solved directly and refined, with the set of flowing drains iterated until it no
// longer changes; throws std::runtime_error when a step cannot be solved.
std::vector<CellFlows> simulate(const AquiferModel& model);

}  // namespace varnostelk::example
