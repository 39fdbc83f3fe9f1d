// The budget file of a whole run in memory: the reader of every storage form, accumulation and
// the reports and the budget table. The zone file is made to fit the grid of the input's first
// record. Every file is run again with its bytes handed out a few at a time, which must give the
// same outcome; a file that runs to its end is run again widened to double precision and read
// with 8-byte reals, which must give the same listing.
#include <sstream>
#include <string>
#include <utility>

#include "budgetfile/budget_file_layout.h"
#include "budgetfile/byte_source.h"
#include "driver/memory_environment.h"
#include "driver/varnos.h"
#include "fuzz/finding.h"
#include "fuzz/fitting_zone_file.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/run_outcome.h"
#include "fuzz/widened_budget_file.h"

namespace {

using namespace varnostelk;

struct Run {
  int status = 0;
  std::string listing;
  std::string errors;
};

Run runWhole(std::string budgetFile, const std::string& zoneFile,
             std::size_t viewBytes = defaultMemoryViewBytes, int realBytes = 0) {
  MemoryEnvironment environment;
  environment.viewBytes = viewBytes;
  environment.files["M2.ZON"] = zoneFile;
  environment.files["M2.BUD"] = std::move(budgetFile);
  std::ostringstream errors;
  // The budget table and the report as well: the listing is the same with them, and damaged
  // input must leave them whole too.
  RunSettings settings;
  settings.csvFile = "budgets.csv";
  settings.reportFile = "report.html";
  settings.realBytes = realBytes;
  const int status = VARNOS(environment, errors, settings);
  fuzz::checkRunOutcome(status, errors.str(), environment);
  return {status, environment.listing(), errors.str()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string budgetFile(reinterpret_cast<const char*>(data), size);
  const std::string zoneFile = fuzz::zoneFileFitting(budgetFile);
  // Only a file read with 4-byte reals is widened: one read with 8-byte reals is one already.
  const bool singlePrecision = decideRealBytes(*makeMemoryByteSource(budgetFile, "M2.BUD")) == 4;
  const std::optional<std::string> widened =
      singlePrecision ? fuzz::widenedToDoublePrecision(budgetFile) : std::nullopt;
  // Values, headers and list entries then lie across the ends of views at every offset.
  const std::size_t viewBytes = 1 + size % 61;
  const Run inPieces = runWhole(budgetFile, zoneFile, viewBytes);
  const Run run = runWhole(std::move(budgetFile), zoneFile);
  if (inPieces.status != run.status || inPieces.listing != run.listing ||
      inPieces.errors != run.errors) {
    fuzz::reportFinding("the file read " + std::to_string(viewBytes) +
                            " bytes at a time must give the same outcome",
                        inPieces.errors + inPieces.listing);
  }
  // Named as 8-byte reals: a lone record widened is read with 4-byte reals otherwise.
  if (run.status != 0 || !widened) return 0;
  const Run again = runWhole(*widened, zoneFile, defaultMemoryViewBytes, 8);
  if (again.status != 0 || again.listing != run.listing) {
    fuzz::reportFinding("the file widened to double precision must give the same listing",
                        again.listing);
  }
  return 0;
}
