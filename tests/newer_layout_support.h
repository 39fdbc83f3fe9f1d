#pragma once

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "driver/memory_environment.h"
#include "driver/run_settings.h"
#include "driver/varnos.h"
#include "tools/budget_writer/newer_budget_writer.h"

namespace varnostelk::testing {

// The example of a real model in the newer layout, kept in tests/data.
inline std::string newerExampleFile(const std::string& name) {
  const std::string path =
      std::string(VARNOSTELK_SOURCE_DIR) + "/tests/data/newer-layout-example/" + name;
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// A file of one of the small real models of the newer layout kept in tests/data (folder
// "disu_refined", ...).
inline std::string newerExamplesFile(const std::string& folder, const std::string& name) {
  const std::string path = std::string(VARNOSTELK_SOURCE_DIR) +
                           "/tests/data/newer-layout-examples/" + folder + "/" + name;
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// The flows of every connection position from a head per cell: into cell n from neighbour m,
// (head m - head n) times the conductance; the diagonal a tiny residual.
inline std::vector<double> connectionFlows(const GridFileContents& grid,
                                           const std::vector<double>& heads,
                                           double conductance = 1.0) {
  std::vector<double> flows(grid.ja.size(), 0.0);
  for (std::size_t n = 0; n + 1 < grid.ia.size(); ++n) {
    for (auto p = static_cast<std::size_t>(grid.ia[n] - 1);
         p < static_cast<std::size_t>(grid.ia[n + 1] - 1); ++p) {
      const auto m = static_cast<std::size_t>(grid.ja[p] - 1);
      flows[p] = m == n ? 1e-12 : (heads[m] - heads[n]) * conductance;
    }
  }
  return flows;
}

// Each cell's net inflow over its connections (the diagonal left out).
inline std::vector<double> netInflow(const GridFileContents& grid,
                                     const std::vector<double>& flows) {
  std::vector<double> net(grid.idomain.size(), 0.0);
  for (std::size_t n = 0; n + 1 < grid.ia.size(); ++n) {
    for (auto p = static_cast<std::size_t>(grid.ia[n]);
         p < static_cast<std::size_t>(grid.ia[n + 1] - 1); ++p) {
      net[n] += flows[p];
    }
  }
  return net;
}

// One balanced time step: storage, the connection flows of `heads`, wells taking each ordinary
// active cell's net inflow (package "WEL-A"), and the constant-head cells of `constantHead`
// (1-based cells per package) giving theirs.
inline void writeBalancedStep(
    NewerBudgetFileWriter& budget, const GridFileContents& grid, std::int32_t timeStep,
    std::int32_t stressPeriod, const std::vector<double>& heads,
    const std::map<std::string, std::vector<std::int32_t>>& constantHead) {
  const std::vector<double> flows = connectionFlows(grid, heads);
  const std::vector<double> net = netInflow(grid, flows);
  std::set<std::int32_t> fixed;
  for (const auto& [package, cells] : constantHead) fixed.insert(cells.begin(), cells.end());
  budget.writeCellValues(timeStep, stressPeriod, "STO-SS",
                         std::vector<double>(grid.idomain.size(), 0.0));
  budget.writeConnectionFlows(timeStep, stressPeriod, flows);
  std::vector<NewerBudgetFileWriter::Entry> wells;
  for (std::size_t n = 0; n < net.size(); ++n) {
    const auto cell = static_cast<std::int32_t>(n + 1);
    if (grid.idomain[n] > 0 && fixed.count(cell) == 0) {
      wells.push_back({cell, static_cast<std::int32_t>(wells.size() + 1), {-net[n]}});
    }
  }
  budget.writePackageList(timeStep, stressPeriod, "WEL", "MODEL", "WEL-A", {}, wells);
  for (const auto& [package, cells] : constantHead) {
    std::vector<NewerBudgetFileWriter::Entry> entries;
    for (const std::int32_t cell : cells) {
      entries.push_back({cell,
                         static_cast<std::int32_t>(entries.size() + 1),
                         {-net[static_cast<std::size_t>(cell - 1)]}});
    }
    budget.writePackageList(timeStep, stressPeriod, "CHD", "MODEL", package, {}, entries);
  }
}

struct NewerRunResult {
  int status = 0;
  std::string listing;
  std::string table;
  std::string errors;
};

inline NewerRunResult runWithGrid(const std::string& budget, const std::string& grid,
                                  const std::string& zones, bool withGrid = true,
                                  std::size_t viewBytes = defaultMemoryViewBytes,
                                  std::int32_t maxZoneNumber = varnostelk::maxZoneNumber) {
  MemoryEnvironment environment;
  environment.viewBytes = viewBytes;
  environment.files["model.cbc"] = budget;
  environment.files["model.grb"] = grid;
  environment.files["model.zon"] = zones;
  RunSettings settings;
  settings.budgetFile = "model.cbc";
  if (withGrid) settings.gridFile = "model.grb";
  settings.zoneFile = "model.zon";
  settings.listingFile = "model.bal";
  settings.csvFile = "model.csv";
  settings.capacities.maxZoneNumber = maxZoneNumber;
  std::ostringstream errors;
  NewerRunResult result;
  result.status = VARNOS(environment, errors, settings);
  result.listing = environment.listing();
  result.table = environment.tableCreated() ? environment.table() : std::string();
  result.errors = errors.str();
  return result;
}

// A zone file giving every layer one zone number (zones[k] for layer k + 1).
inline std::string constantZoneFile(std::int32_t layers, std::int32_t rows, std::int32_t columns,
                                    const std::vector<int>& zones) {
  std::string text =
      std::to_string(layers) + " " + std::to_string(rows) + " " + std::to_string(columns) + "\n";
  for (const int zone : zones) {
    std::string number = std::to_string(zone);
    text += "CONSTANT" + std::string(12 - number.size(), ' ') + number + "\n";
  }
  return text;
}

// A zone file from one zone number per cell, in cell order, read free-format layer by layer.
inline std::string cellZoneFile(std::int32_t layers, std::int32_t rows, std::int32_t columns,
                                const std::vector<int>& zones) {
  std::string text =
      std::to_string(layers) + " " + std::to_string(rows) + " " + std::to_string(columns) + "\n";
  const std::size_t perLayer = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
  for (std::int32_t k = 0; k < layers; ++k) {
    text += "INTERNAL" + std::string(40, ' ') + "-1\n";
    for (std::size_t c = 0; c < perLayer; ++c) {
      const bool rowEnds = (c + 1) % static_cast<std::size_t>(columns) == 0;
      text += std::to_string(zones[static_cast<std::size_t>(k) * perLayer + c]) +
              (rowEnds ? "\n" : " ");
    }
  }
  return text;
}

// The values of the budget table by (stress period, time step, zone, direction, term, partner).
using TableKey = std::tuple<int, int, std::string, std::string, std::string, std::string>;
inline std::map<TableKey, double> tableValues(const std::string& table) {
  std::map<TableKey, double> values;
  std::istringstream lines(table);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::stringstream split(line);
    std::string field;
    while (std::getline(split, field, ',')) fields.push_back(field);
    if (fields.size() < 9) continue;
    values[{std::stoi(fields[0]), std::stoi(fields[1]), fields[3] + " " + fields[4], fields[5],
            fields[6], fields[7]}] = std::stod(fields[8]);
  }
  return values;
}

}  // namespace varnostelk::testing
