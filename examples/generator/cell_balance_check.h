#pragma once

#include "examples/generator/aquifer_model.h"
#include "examples/generator/cell_flows.h"

namespace varnostelk::example {

struct BalanceSummary {
  // Largest |in - out| / ((in + out) / 2) of any cell whose head was solved, from the
  // double-precision flows and from the flows as written (rounded to 32 bits).
  double worstCellDiscrepancy = 0.0;
  double worstWrittenCellDiscrepancy = 0.0;
  // The same for the whole model, from the sources, storage and constant-head flows.
  double modelDiscrepancy = 0.0;
};

// Checks that the water balance of every cell closes, that constant-head and inactive cells
// carry no source or storage flow, and that every constant-head cell's flow stays non-zero
// when written (a full-grid constant-head record marks only cells with a non-zero value).
// Throws std::runtime_error naming the first cell that fails.
BalanceSummary checkCellBalances(const AquiferModel& model, const CellFlows& flows);

}  // namespace varnostelk::example
