#pragma once

#include <string>
#include <vector>

#include "examples/generator/aquifer_model.h"
#include "examples/generator/cell_flows.h"

namespace varnostelk::example {

// Writes the budget file of the solved time steps as a flow model does, per time step
// storage, constant head, the three face flows, wells, recharge and drains, every value
// rounded to 32 bits.

// Every record a plain full grid (no compact header).
void writePlainBudgetFile(const std::string& path, const AquiferModel& model,
                          const std::vector<CellFlows>& steps);

// Compact full grids for storage and face flows, lists for constant head and wells,
// layer indicators for recharge, and a list with drain elevation and conductance beside
// each drain flow. Read back, it gives every cell the same values as the plain file. With
// realBytes 8 the same records in double precision: the values are still those rounded to 32
// bits, which 8-byte reals hold exactly, so the file gives the same listing.
void writeCompactBudgetFile(const std::string& path, const AquiferModel& model,
                            const std::vector<CellFlows>& steps, int realBytes = 4);

}  // namespace varnostelk::example
