#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "driver/memory_environment.h"
#include "driver/run_settings.h"
#include "driver/varnos.h"

namespace varnostelk::testing {

inline const std::string exampleDirectory =
    std::string(VARNOSTELK_SOURCE_DIR) + "/examples/flow-model/";

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ExampleRun {
  int status = 0;
  std::string listing;
  std::string table;   // the budget table, when the settings ask for one
  std::string report;  // the report, when the settings ask for one
  bool reportCreated = false;
  std::string errors;
};

// Runs the program in memory on the example's zone files and the budget file given.
inline ExampleRun runOnExampleZones(const std::string& budgetFile, const RunSettings& settings = {},
                                    const std::map<std::string, std::string>& moreFiles = {}) {
  MemoryEnvironment environment;
  for (const auto& [name, text] : moreFiles) environment.files[name] = text;
  environment.files["M2.BUD"] = budgetFile;
  environment.files["M2.ZON"] = readFile(exampleDirectory + "M2.ZON");
  environment.files["layer3.zon"] = readFile(exampleDirectory + "layer3.zon");
  std::ostringstream errors;
  ExampleRun run;
  run.status = VARNOS(environment, errors, settings);
  run.listing = environment.listing();
  run.table = environment.table();
  run.report = environment.report();
  run.reportCreated = environment.reportCreated();
  run.errors = errors.str();
  return run;
}

// The bundled example run to its end: "compact" or "plain" names the budget file.
inline ExampleRun runExampleVariant(const std::string& variant, const RunSettings& settings = {}) {
  ExampleRun run = runOnExampleZones(readFile(exampleDirectory + variant + "/M2.BUD"), settings);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  return run;
}

}  // namespace varnostelk::testing
