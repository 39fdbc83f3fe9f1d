#pragma once

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "driver/memory_environment.h"
#include "driver/varnos.h"
#include "tools/budget_writer/budget_file_writer.h"

namespace varnostelk::testing {

// Joins lines, each ending in CR LF, as the listing holds them.
inline std::string crlfLines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// A small run of the tests that start the built program: a 3 x 2 grid of one layer, a storage
// and a face-flow record, and a zone file of two zones.
inline BudgetFileWriter smallBudget() {
  BudgetFileWriter budget(BudgetFileWriter::Grid{3, 2, 1});
  budget.writeCompactGrid(1, 1, "         STORAGE", std::vector<float>{1, -2, 3, 0, 0, 5});
  budget.writeCompactGrid(1, 1, "FLOW RIGHT FACE ", std::vector<float>{4, 0, 0, -1, 0, 0});
  return budget;
}

inline const std::string twoZoneFile =
    "1 2 3\n" + std::string("INTERNAL") + std::string(40, ' ') + "-1\n1 1 2\n2 2 0\n";

struct RunResult {
  int status = 0;
  std::string listing;
  std::string console;
  std::string errors;
};

inline RunResult runProgramWith(const RunSettings& settings, const std::string& budgetFile,
                                const std::string& zoneFile, bool withZoneFile = true) {
  MemoryEnvironment environment;
  environment.files[settings.budgetFile] = budgetFile;
  if (withZoneFile) environment.files[settings.zoneFile] = zoneFile;
  std::ostringstream errors;
  RunResult result;
  result.status = VARNOS(environment, errors, settings);
  result.listing = environment.listing();
  result.console = environment.consoleText();
  result.errors = errors.str();
  return result;
}

inline RunResult runProgram(const std::string& budgetFile, const std::string& zoneFile,
                            bool withZoneFile = true) {
  return runProgramWith(RunSettings{}, budgetFile, zoneFile, withZoneFile);
}

// The listing lines every run writes before the zone input.
inline std::string bannerLines() {
  return crlfLines({"", " VARNOSTELK version 2.1                  ",
                    " Program to compute a flow budget for subregions of a model using",
                    " cell-by-cell flow data from the DARV Solvarden."});
}

inline std::string fileNameLines(const std::string& introduction, const std::string& name) {
  return crlfLines(
      {" ", " " + introduction, " " + name + std::string(79 - name.size(), ' '), "  "});
}

inline std::string gridLines(const std::string& gridLine) {
  return crlfLines({" ", gridLine, " ", " "});
}

// Position of `needle` in `text`, or npos; used to check the order of report pages.
inline std::vector<std::size_t> positionsOf(const std::string& text, const std::string& needle) {
  std::vector<std::size_t> found;
  for (std::size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + 1)) {
    found.push_back(at);
  }
  return found;
}

}  // namespace varnostelk::testing
