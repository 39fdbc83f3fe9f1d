/*
 * Tests the water balance of one solved time step, throwing at the first failure and otherwise
 * returning the largest discrepancies found. An active cell is budgeted twice by cellBudget, with
 * exact and with float-rounded flows; constant-head and inactive cells are tested only for flows
 * they must or must not have. During the same loop the outer terms of the model are summed for a
 * final overall balance. Face flows stay out of that sum because they only move water between
 * cells.
 */
#include "examples/generator/cell_balance_check.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>

namespace varnostelk::example {

namespace {

// Both limits are relative. The written one is far looser because rounding to float alone shifts a
// value by up to about 6e-8 of its size.
constexpr double kCellTolerance = 1.0e-10;
constexpr double kWrittenCellTolerance = 1.0e-6;

struct InOut {
  double in = 0.0;
  double out = 0.0;
  void add(double v) { (v > 0.0 ? in : out) += std::fabs(v); }
  // The difference is taken relative to the mean of in and out: 102 in and 98 out give 4 / 100 =
  // 0.04. A cell with no flow at all returns 0 instead of dividing 0 by 0.
  double discrepancy() const {
    return in + out == 0.0 ? 0.0 : std::fabs(in - out) / ((in + out) * 0.5);
  }
};

std::string describe(const CellFlows& flows, const GridShape& g, int cell) {
  std::ostringstream text;
  text << "stress period " << flows.stressPeriod << ", time step " << flows.timeStep
       << ", cell (layer " << g.layerOf(cell) + 1 << ", row " << g.rowOf(cell) + 1 << ", column "
       << g.columnOf(cell) + 1 << ")";
  return text.str();
}

// Every flow into a cell, positive in, in a fixed order; `round` turns each into the value
// that is written.
template <typename Round>
InOut cellBudget(const GridShape& g, const CellFlows& f, int cell, Round round) {
  InOut budget;
  budget.add(round(f.storage[cell]));
  budget.add(round(f.wells[cell]));
  budget.add(round(f.recharge[cell]));
  budget.add(round(f.drains[cell]));
  // A face flow is stored once, in the cell it leaves, so it is negated here and read with its own
  // sign from the neighbour's side: 5 in rightFace[7] is 5 out of cell 7 and 5 into cell 8.
  budget.add(-round(f.rightFace[cell]));
  budget.add(-round(f.frontFace[cell]));
  budget.add(-round(f.lowerFace[cell]));
  // Without this test the first column would read the last column of the previous row, as cell - 1
  // is a valid index there.
  if (g.columnOf(cell) > 0) budget.add(round(f.rightFace[cell - 1]));
  if (g.rowOf(cell) > 0) budget.add(round(f.frontFace[cell - g.columns]));
  if (g.layerOf(cell) > 0) budget.add(round(f.lowerFace[cell - g.cellsPerLayer()]));
  return budget;
}

}  // namespace

BalanceSummary checkCellBalances(const AquiferModel& model, const CellFlows& flows) {
  const GridShape& g = model.grid;
  BalanceSummary summary;
  InOut whole;
  auto exact = [](double v) { return v; };
  auto written = [](double v) { return static_cast<double>(static_cast<float>(v)); };
  for (int cell = 0; cell < g.cellCount(); ++cell) {
    const CellKind kind = model.kind[cell];
    if (kind != CellKind::kActive) {
      const bool quiet = flows.storage[cell] == 0.0 && flows.wells[cell] == 0.0 &&
                         flows.recharge[cell] == 0.0 && flows.drains[cell] == 0.0;
      if (!quiet) {
        throw std::runtime_error("a source or storage flow in a cell without solved head: " +
                                 describe(flows, g, cell));
      }
    }
    if (kind == CellKind::kInactive) {
      const bool noFaces = flows.rightFace[cell] == 0.0 && flows.frontFace[cell] == 0.0 &&
                           flows.lowerFace[cell] == 0.0 && flows.constantHead[cell] == 0.0;
      if (!noFaces) {
        throw std::runtime_error("flow through an inactive cell: " + describe(flows, g, cell));
      }
      continue;
    }
    if (kind == CellKind::kConstantHead) {
      // Tested after rounding, since a tiny non-zero double can become 0 as a float.
      if (static_cast<float>(flows.constantHead[cell]) == 0.0f) {
        throw std::runtime_error("a constant-head cell without flow would go unmarked: " +
                                 describe(flows, g, cell));
      }
      whole.add(flows.constantHead[cell]);
      continue;
    }
    const InOut budget = cellBudget(g, flows, cell, exact);
    const InOut writtenBudget = cellBudget(g, flows, cell, written);
    // The negated comparisons make a NaN discrepancy fail as well.
    if (!(budget.discrepancy() <= kCellTolerance) ||
        !(writtenBudget.discrepancy() <= kWrittenCellTolerance)) {
      std::ostringstream text;
      text << "the water balance does not close: " << describe(flows, g, cell) << ", in "
           << budget.in << ", out " << budget.out;
      throw std::runtime_error(text.str());
    }
    summary.worstCellDiscrepancy = std::max(summary.worstCellDiscrepancy, budget.discrepancy());
    summary.worstWrittenCellDiscrepancy =
        std::max(summary.worstWrittenCellDiscrepancy, writtenBudget.discrepancy());
    whole.add(flows.storage[cell]);
    whole.add(flows.wells[cell]);
    whole.add(flows.recharge[cell]);
    whole.add(flows.drains[cell]);
  }
  summary.modelDiscrepancy = whole.discrepancy();
  if (!(summary.modelDiscrepancy <= kCellTolerance)) {
    throw std::runtime_error("the water balance of the whole model does not close");
  }
  return summary;
}

}  // namespace varnostelk::example
