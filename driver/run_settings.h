#pragma once

#include <string>

namespace varnostelk {

// What one run reads and writes, as the command line gives it. The defaults are the run
// with no arguments: the fixed names in the working directory.
struct RunSettings {
  std::string budgetFile = "M2.BUD";
  std::string zoneFile = "M2.ZON";
  std::string listingFile = "M2.BAL";
  // The budget table to write besides the listing; none when empty.
  std::string csvFile;
};

}  // namespace varnostelk
