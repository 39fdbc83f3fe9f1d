/*
 * Solves the heads of each time step as one banded linear system and derives the cell flows from
 * them. simulate lists the faces once, splits the stress periods into steps and hands each step's
 * heads to the next, so steps must run in time order. Within a step, solveStep repeats solveHeads
 * until the set of flowing drains agrees with the heads. flowsOf then uses the same conductances,
 * sources and drain set as the equations, which is why the balance of a solved cell closes to
 * rounding.
 */
#include "examples/generator/flow_simulation.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "examples/generator/banded_cholesky.h"

namespace varnostelk::example {

namespace {

constexpr int kMaxDrainIterations = 50;
constexpr int kRefinementPasses = 3;

// One face between a cell and its neighbour of the next column, row or layer.
struct Face {
  int from;
  int to;
  double conductance;
};

// Only a positive conductance makes a face, and the grid edge is not tested: the last column, row
// and layer must carry no conductance towards the outside.
std::vector<Face> facesOf(const AquiferModel& model) {
  const GridShape& g = model.grid;
  std::vector<Face> faces;
  for (int cell = 0; cell < g.cellCount(); ++cell) {
    if (model.rightConductance[cell] > 0.0) {
      faces.push_back({cell, cell + 1, model.rightConductance[cell]});
    }
    if (model.frontConductance[cell] > 0.0) {
      faces.push_back({cell, cell + g.columns, model.frontConductance[cell]});
    }
    if (model.lowerConductance[cell] > 0.0) {
      faces.push_back({cell, cell + g.cellsPerLayer(), model.lowerConductance[cell]});
    }
  }
  return faces;
}

// Unknowns are numbered layer fastest, then row, then column, which keeps every face within
// rows × layers of the diagonal.
int unknownOf(const GridShape& g, int cell) {
  // With 3 layers and 20 rows, neighbours differ by 1 across layers, 3 across rows and 60 across
  // columns, the last being the bandwidth.
  return (g.columnOf(cell) * g.rows + g.rowOf(cell)) * g.layers + g.layerOf(cell);
}

// The pointers are borrowed and must stay valid for the whole step. drainFlowing runs parallel to
// model.drains.
struct StepInput {
  const StressPeriod* period;
  double stepLength;
  const std::vector<double>* previousHead;
  std::vector<bool> drainFlowing;
};

// Well and recharge flow of every cell in one stress period.
struct CellSources {
  std::vector<double> wells;
  std::vector<double> recharge;
};

CellSources sourcesOf(const AquiferModel& model, const StressPeriod& period) {
  const GridShape& g = model.grid;
  CellSources sources{std::vector<double>(g.cellCount(), 0.0),
                      std::vector<double>(g.cellCount(), 0.0)};
  for (const Well& well : period.wells) {
    // The equation of a cell that is not active only fixes its head, so a well there would vanish
    // from the solution.
    if (model.kind[well.cell] != CellKind::kActive) {
      throw std::runtime_error("a well lies in a cell that is not active");
    }
    sources.wells[well.cell] += well.rate;
  }
  for (int position = 0; position < g.cellsPerLayer(); ++position) {
    const int cell = model.rechargeCell(position);
    // Recharge onto a constant-head cell leaves the model at once; a flow model reports 0.
    if (cell >= 0 && model.kind[cell] == CellKind::kActive) {
      sources.recharge[cell] = period.rechargeRate * model.cellArea;
    }
  }
  return sources;
}

std::vector<double> solveHeads(const AquiferModel& model, const std::vector<Face>& faces,
                               const StepInput& input, const CellSources& sources) {
  const GridShape& g = model.grid;
  const int n = g.cellCount();
  BandedCholesky matrix(n, g.rows * g.layers);
  std::vector<double> rhs(n, 0.0);
  auto active = [&](int cell) { return model.kind[cell] == CellKind::kActive; };

  for (int cell = 0; cell < n; ++cell) {
    const int u = unknownOf(g, cell);
    if (!active(cell)) {
      // Constant-head and inactive cells keep their head; their faces move to the right side.
      matrix.add(u, u, 1.0);
      // With 1 on the diagonal and no coupling, the solution returns this value unchanged. Keeping
      // such cells as unknowns leaves the numbering regular and the matrix positive definite.
      rhs[u] = model.kind[cell] == CellKind::kConstantHead ? model.startHead[cell] : 0.0;
      continue;
    }
    rhs[u] += sources.wells[cell] + sources.recharge[cell];
    if (!input.period->steadyState) {
      // Storage flow is s * (old head - new head): the unknown part goes on the diagonal, the
      // known part to the right side. A steady period skips both, so its heads do not depend on
      // the step before.
      const double s = model.storageCapacity[cell] / input.stepLength;
      matrix.add(u, u, s);
      rhs[u] += s * (*input.previousHead)[cell];
    }
  }
  for (const Face& f : faces) {
    const int a = unknownOf(g, f.from);
    const int b = unknownOf(g, f.to);
    if (active(f.from) && active(f.to)) {
      matrix.add(a, a, f.conductance);
      matrix.add(b, b, f.conductance);
      // Added once, because add also stands for the mirrored entry: a conductance of 2 gives 2 on
      // both diagonals and -2 between them.
      matrix.add(a, b, -f.conductance);
    } else if (active(f.from)) {
      matrix.add(a, a, f.conductance);
      // The other head is known, so its share moves to the right side; a matrix entry would tie
      // this row to one that must stay uncoupled.
      rhs[a] += f.conductance * model.startHead[f.to];
    } else if (active(f.to)) {
      matrix.add(b, b, f.conductance);
      rhs[b] += f.conductance * model.startHead[f.from];
    }
  }
  for (std::size_t d = 0; d < model.drains.size(); ++d) {
    if (!input.drainFlowing[d]) continue;
    const DrainCell& drain = model.drains[d];
    const int u = unknownOf(g, drain.cell);
    matrix.add(u, u, drain.conductance);
    // The outflow, conductance * (head - elevation), is split in the same way: the head part on
    // the diagonal, the elevation part here.
    rhs[u] += drain.conductance * drain.elevation;
  }

  // Factoring overwrites the matrix, and the refinement below still needs the original for
  // multiply, so a copy is factored.
  BandedCholesky factor = matrix;
  factor.factor();
  std::vector<double> x = rhs;
  factor.solve(x);
  for (int pass = 0; pass < kRefinementPasses; ++pass) {
    const std::vector<double> ax = matrix.multiply(x);
    std::vector<double> correction(n);
    // What the current heads leave unbalanced is solved for with the same factor and added back,
    // which removes rounding error left by the direct solve. The number of passes is fixed, with
    // no test of convergence.
    for (int u = 0; u < n; ++u) correction[u] = rhs[u] - ax[u];
    factor.solve(correction);
    for (int u = 0; u < n; ++u) x[u] += correction[u];
  }

  std::vector<double> head(n);
  for (int cell = 0; cell < n; ++cell) head[cell] = x[unknownOf(g, cell)];
  return head;
}

CellFlows flowsOf(const AquiferModel& model, const std::vector<Face>& faces, const StepInput& input,
                  std::vector<double> head, CellSources sources) {
  const GridShape& g = model.grid;
  const int n = g.cellCount();
  CellFlows flows;
  flows.stepLength = input.stepLength;
  flows.storage.assign(n, 0.0);
  flows.constantHead.assign(n, 0.0);
  flows.rightFace.assign(n, 0.0);
  flows.frontFace.assign(n, 0.0);
  flows.lowerFace.assign(n, 0.0);
  flows.drains.assign(n, 0.0);
  flows.wells = std::move(sources.wells);
  flows.recharge = std::move(sources.recharge);

  for (const Face& f : faces) {
    const double q = f.conductance * (head[f.from] - head[f.to]);
    // The direction is read from the index distance, which tells the three apart only when the
    // grid has more than one column and more than one row.
    if (f.to == f.from + 1) {
      flows.rightFace[f.from] = q;
    } else if (f.to == f.from + g.columns) {
      flows.frontFace[f.from] = q;
    } else {
      flows.lowerFace[f.from] = q;
    }
    // A constant-head cell's flow counts only towards cells whose head is solved.
    const bool fromFixed = model.kind[f.from] == CellKind::kConstantHead;
    const bool toFixed = model.kind[f.to] == CellKind::kConstantHead;
    // q is positive from `from` to `to`, so it counts as inflow to the aquifer when the fixed cell
    // is the source and as outflow when it is the receiver.
    if (fromFixed && !toFixed) flows.constantHead[f.from] += q;
    if (toFixed && !fromFixed) flows.constantHead[f.to] -= q;
  }
  if (!input.period->steadyState) {
    for (int cell = 0; cell < n; ++cell) {
      if (model.kind[cell] != CellKind::kActive) continue;
      // A falling head releases water: capacity 10, step length 2 and a drop of 0.5 give 10 / 2 *
      // 0.5 = 2.5.
      flows.storage[cell] = model.storageCapacity[cell] / input.stepLength *
                            ((*input.previousHead)[cell] - head[cell]);
    }
  }
  for (std::size_t d = 0; d < model.drains.size(); ++d) {
    if (!input.drainFlowing[d]) continue;
    const DrainCell& drain = model.drains[d];
    // Negative, as a flowing drain has its head above the elevation; the other drains keep the 0
    // assigned above.
    flows.drains[drain.cell] = drain.conductance * (drain.elevation - head[drain.cell]);
  }
  flows.head = std::move(head);
  return flows;
}

CellFlows solveStep(const AquiferModel& model, const std::vector<Face>& faces, StepInput input) {
  CellSources sources = sourcesOf(model, *input.period);
  // A drain takes water only while the head stands above its elevation: solve with a guess
  // of the flowing drains and correct the guess until the heads agree with it.
  input.drainFlowing.assign(model.drains.size(), true);
  for (int iteration = 0; iteration < kMaxDrainIterations; ++iteration) {
    std::vector<double> head = solveHeads(model, faces, input, sources);
    std::vector<bool> flowing(model.drains.size());
    for (std::size_t d = 0; d < model.drains.size(); ++d) {
      flowing[d] = head[model.drains[d].cell] > model.drains[d].elevation;
    }
    // The flows are built from the very drain set that produced these heads. Otherwise all drains
    // are judged afresh, so one switched off in an earlier pass can come back.
    if (flowing == input.drainFlowing) {
      return flowsOf(model, faces, input, std::move(head), std::move(sources));
    }
    input.drainFlowing = std::move(flowing);
  }
  throw std::runtime_error("the set of flowing drains did not settle in " +
                           std::to_string(kMaxDrainIterations) + " iterations");
}

std::vector<double> stepLengths(const StressPeriod& period) {
  std::vector<double> lengths(period.timeSteps);
  double first = period.length / period.timeSteps;
  if (period.stepMultiplier != 1.0) {
    // First term of a geometric series that sums to the period length: length 7, 3 steps and
    // multiplier 2 give 7 * 1 / (8 - 1) = 1, hence steps 1, 2 and 4. A multiplier of 1 would
    // divide 0 by 0, so it keeps the equal split.
    first = period.length * (period.stepMultiplier - 1.0) /
            (std::pow(period.stepMultiplier, period.timeSteps) - 1.0);
  }
  for (int s = 0; s < period.timeSteps; ++s) {
    lengths[s] = first;
    first *= period.stepMultiplier;
  }
  return lengths;
}

}  // namespace

std::vector<CellFlows> simulate(const AquiferModel& model) {
  const std::vector<Face> faces = facesOf(model);
  std::vector<CellFlows> steps;
  std::vector<double> head = model.startHead;
  for (std::size_t p = 0; p < model.periods.size(); ++p) {
    const StressPeriod& period = model.periods[p];
    const std::vector<double> lengths = stepLengths(period);
    for (int s = 0; s < period.timeSteps; ++s) {
      CellFlows flows = solveStep(model, faces, {&period, lengths[s], &head, {}});
      flows.stressPeriod = static_cast<int>(p) + 1;
      flows.timeStep = s + 1;
      // Copied before the flows are moved into the list, and only after solveStep has finished
      // reading the old heads through its pointer.
      head = flows.head;
      steps.push_back(std::move(flows));
    }
  }
  return steps;
}

}  // namespace varnostelk::example
