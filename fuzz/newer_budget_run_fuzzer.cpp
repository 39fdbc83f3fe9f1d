// A whole run of a budget file of the newer layout with a binary grid file: the reader of its
// records, the connection flows, constant head, lists and exchanges, the reports and the budget
// table. The input's first byte picks one of a few small grid files (structured, with removed
// and pass-through cells, vertex), the rest is the budget file. Every file is run again with its
// bytes handed out a few at a time, which must give the same outcome.
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "driver/memory_environment.h"
#include "driver/varnos.h"
#include "fuzz/finding.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/newer_layout_grids.h"
#include "fuzz/run_outcome.h"

namespace {

using namespace varnostelk;

struct Run {
  int status = 0;
  std::string listing;
  std::string errors;
};

Run runWhole(const fuzz::FuzzGrid& grid, std::string budgetFile, std::size_t viewBytes) {
  MemoryEnvironment environment;
  environment.viewBytes = viewBytes;
  environment.files["model.grb"] = grid.bytes;
  environment.files["model.zon"] = grid.zoneFile;
  environment.files["model.cbc"] = std::move(budgetFile);
  RunSettings settings;
  settings.budgetFile = "model.cbc";
  settings.gridFile = "model.grb";
  settings.zoneFile = "model.zon";
  settings.csvFile = "budgets.csv";
  std::ostringstream errors;
  const int status = VARNOS(environment, errors, settings);
  fuzz::checkRunOutcome(status, errors.str(), environment);
  return {status, environment.listing(), errors.str()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::vector<fuzz::FuzzGrid>& grids = fuzz::newerLayoutGrids();
  const fuzz::FuzzGrid& grid = grids[data[0] % grids.size()];
  std::string budgetFile(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Values, headers and list entries then lie across the ends of views at every offset.
  const std::size_t viewBytes = 1 + size % 61;
  const Run inPieces = runWhole(grid, budgetFile, viewBytes);
  const Run run = runWhole(grid, std::move(budgetFile), defaultMemoryViewBytes);
  if (inPieces.status != run.status || inPieces.listing != run.listing ||
      inPieces.errors != run.errors) {
    fuzz::reportFinding("the file read " + std::to_string(viewBytes) +
                            " bytes at a time must give the same outcome",
                        inPieces.errors + inPieces.listing);
  }
  return 0;
}
