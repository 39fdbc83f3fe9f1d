#pragma once

#include <string>

#include "common/run_capacities.h"

namespace varnostelk {

// What one run reads and writes, and the capacities of its tables, as the command line gives
// them. The defaults are the run with no arguments: the fixed names in the working directory
// and the default capacities.
struct RunSettings {
  std::string budgetFile = "M2.BUD";
  // The binary grid file of a budget file of the newer layout; with it the budget file is read
  // in that layout. None when empty.
  std::string gridFile;
  std::string zoneFile = "M2.ZON";
  std::string listingFile = "M2.BAL";
  // The budget table to write besides the listing; none when empty.
  std::string csvFile;
  // A file option was given: the inputs are then opened before any output is touched, so that a
  // missing input keeps the earlier listing. The run with no arguments opens the listing first.
  bool filesNamed = false;
  // The web page of the budgets to write besides the listing; none when empty.
  std::string reportFile;
  // Names of zones for the report, lines "NUMBER NAME"; none when empty.
  std::string zoneNamesFile;
  // The size of the budget file's reals, 4 or 8; 0: decided from its first two records.
  int realBytes = 0;
  RunCapacities capacities;
};

}  // namespace varnostelk
