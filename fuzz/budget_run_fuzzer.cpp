// The budget file of a whole run in memory: the reader of every storage form, accumulation and
// the reports and the budget table. The zone file is made to fit the grid of the input's first
// record.
#include <sstream>
#include <string>
#include <utility>

#include "driver/memory_environment.h"
#include "driver/varnos.h"
#include "fuzz/fitting_zone_file.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/run_outcome.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace varnostelk;
  std::string budgetFile(reinterpret_cast<const char*>(data), size);
  MemoryEnvironment environment;
  environment.files["M2.ZON"] = fuzz::zoneFileFitting(budgetFile);
  environment.files["M2.BUD"] = std::move(budgetFile);
  std::ostringstream errors;
  // The budget table as well: the listing is the same with it, and damaged input must leave it
  // whole too.
  RunSettings settings;
  settings.csvFile = "budgets.csv";
  const int status = VARNOS(environment, errors, settings);
  fuzz::checkRunOutcome(status, errors.str(), environment);
  return 0;
}
