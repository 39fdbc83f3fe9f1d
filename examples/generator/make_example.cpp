// make_example OUTPUT_DIR: solves the bundled example flow model and writes its budget file
// three times, OUTPUT_DIR/plain/M2.BUD (plain full grids), OUTPUT_DIR/compact/M2.BUD (compact
// forms) and OUTPUT_DIR/double/M2.BUD (the compact forms in double precision), with the zone
// files OUTPUT_DIR/M2.ZON and OUTPUT_DIR/layer3.zon. The same bytes come out of every run.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "examples/generator/aquifer_model.h"
#include "examples/generator/budget_file_variants.h"
#include "examples/generator/cell_balance_check.h"
#include "examples/generator/example_zones.h"
#include "examples/generator/flow_simulation.h"

namespace {

using namespace varnostelk::example;

struct Totals {
  double in = 0.0;
  double out = 0.0;
  // Splitting by sign keeps opposite flows from cancelling: 5 and -3 give 5 in and 3 out, not 2.
  void add(double v) { (v > 0.0 ? in : out) += std::fabs(v); }
};

Totals totalOf(const std::vector<double>& values) {
  Totals t;
  for (double v : values) t.add(v);
  return t;
}

void printStep(const AquiferModel& model, const CellFlows& f, const BalanceSummary& balance) {
  std::printf("stress period %d, time step %d (%g d)\n", f.stressPeriod, f.timeStep, f.stepLength);
  std::printf("  worst cell discrepancy %.1e (as written %.1e), whole model %.1e\n",
              balance.worstCellDiscrepancy, balance.worstWrittenCellDiscrepancy,
              balance.modelDiscrepancy);
  const GridShape& g = model.grid;
  for (int layer = 0; layer < g.layers; ++layer) {
    // Start values beyond any real head, so the first active cell replaces both. A layer without
    // active cells would print them as they are.
    double low = 1e300;
    double high = -1e300;
    for (int position = 0; position < g.cellsPerLayer(); ++position) {
      const int cell = layer * g.cellsPerLayer() + position;
      // Inactive cells hold a placeholder head of 0 that would distort the range, and constant
      // heads are not solved for.
      if (model.kind[cell] != CellKind::kActive) continue;
      low = std::min(low, f.head[cell]);
      high = std::max(high, f.head[cell]);
    }
    std::printf("  heads of layer %d from %.3f to %.3f\n", layer + 1, low, high);
  }
  int flowing = 0;
  // The comparison adds 1 or 0. Testing for exactly 0 works because flowsOf assigns 0.0 to each
  // drain that is not flowing.
  for (const DrainCell& drain : model.drains) flowing += f.drains[drain.cell] != 0.0;
  std::printf("  %d of %zu drain cells flowing\n", flowing, model.drains.size());
  // Holds pointers into f, so no flow vector is copied for the table.
  const struct {
    const char* name;
    const std::vector<double>* values;
  } terms[] = {{"storage", &f.storage},
               {"constant head", &f.constantHead},
               {"wells", &f.wells},
               {"recharge", &f.recharge},
               {"drains", &f.drains}};
  for (const auto& term : terms) {
    const Totals t = totalOf(*term.values);
    std::printf("  %-14s in %10.2f  out %10.2f\n", term.name, t.in, t.out);
  }
}

int run(const std::string& outputDirectory) {
  const AquiferModel model = buildExampleModel();
  const std::vector<CellFlows> steps = simulate(model);
  // The check runs before its step is printed, so a step that fails throws without a report of its
  // own. All steps pass this loop before anything is written, so a failed balance leaves the
  // output directory untouched.
  for (const CellFlows& step : steps) printStep(model, step, checkCellBalances(model, step));

  // Also creates the output directory itself as the parent, which the zone files below rely on;
  // directories that already exist are accepted.
  std::filesystem::create_directories(outputDirectory + "/plain");
  std::filesystem::create_directories(outputDirectory + "/compact");
  std::filesystem::create_directories(outputDirectory + "/double");
  writePlainBudgetFile(outputDirectory + "/plain/M2.BUD", model, steps);
  writeCompactBudgetFile(outputDirectory + "/compact/M2.BUD", model, steps);
  // Same steps and record forms as the call before, which uses the default of 4 bytes per real.
  writeCompactBudgetFile(outputDirectory + "/double/M2.BUD", model, steps, 8);
  writeZoneFiles(outputDirectory, model.grid, buildExampleZones(model));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The exit status tells the cases apart: 2 for a wrong number of arguments, 1 for a failed run,
  // 0 for success.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_example OUTPUT_DIR\n");
    return 2;
  }
  // The solver, the balance check and the zone writer report failure by throwing, so this is the
  // one place that turns an error into a message and a status.
  try {
    return run(argv[1]);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "make_example: %s\n", failure.what());
    return 1;
  }
}
