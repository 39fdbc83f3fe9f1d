// The library's entry points (include/varnostelk/varnostelk.h): the run of VARNOS on the files
// of the working directory, with zones from a file or from memory, and what the program does
// to the process for its own runs, for a caller that asks for it.
#include <array>
#include <memory>
#include <string>
#include <utility>

#include "budgetfile/mapped_file_source.h"
#include "common/grid_size.h"
#include "common/limits.h"
#include "common/run_capacities.h"
#include "common/shown_text.h"
#include "common/zone_grid.h"
#include "driver/library_environment.h"
#include "driver/memory_reserve.h"
#include "driver/process_setup.h"
#include "driver/program_version.h"
#include "driver/run_environment.h"
#include "driver/varnos.h"
#include "varnostelk/varnostelk.h"
#include "zones/composite_zone_list.h"
#include "zones/grid_line.h"
#include "zones/incomp.h"
#include "zones/izread.h"
#include "zones/zone_names.h"

namespace varnostelk {

namespace {

class DiscardedLines final : public LineSink {
 public:
  std::size_t freeFormWidth() const override { return 79; }
  void writeLine(std::string_view) override {}
};

// The files of the working directory, and no console: a library run writes nothing on the
// standard streams (the one console line of a run, for an empty budget file, is the Error's
// message as well).
class LibraryEnvironment final : public RunEnvironment {
 public:
  std::unique_ptr<ByteSource> openBytes(const std::string& path, int unit) override {
    return disk_->openBytes(path, unit);
  }
  std::unique_ptr<LineSource> openText(const std::string& path, int unit) override {
    return disk_->openText(path, unit);
  }
  std::unique_ptr<LineSink> createListing(const std::string& path) override {
    return disk_->createListing(path);
  }
  std::unique_ptr<BlockSink> createTable(const std::string& path) override {
    return disk_->createTable(path);
  }
  std::unique_ptr<BlockSink> createReport(const std::string& path) override {
    return disk_->createReport(path);
  }
  void releaseOutputs() override { disk_->releaseOutputs(); }
  LineSink& console() override { return console_; }

 private:
  std::unique_ptr<RunEnvironment> disk_ = makeDiskEnvironment();
  DiscardedLines console_;
};

RunCapacities runCapacities(const Capacities& capacities) {
  RunCapacities run;
  run.maxCells = capacities.maxCells;
  run.maxZoneNumber = capacities.maxZoneNumber;
  run.maxTermSlots = capacities.maxTermSlots;
  return run;
}

}  // namespace

std::string_view libraryVersion() { return programVersion; }

ZoneArray readZoneFile(TextFileOpener& opener, const std::string& zoneFile,
                       const Capacities& capacities) {
  auto file = opener.openText(zoneFile, zoneFileUnit);
  const std::array<std::int32_t, 3> sizes = readGridLine(*file, nullptr);
  const std::int64_t cells = std::int64_t{sizes[0]} * sizes[1] * sizes[2];
  const std::string grid = std::to_string(sizes[0]) + " layers, " + std::to_string(sizes[1]) +
                           " rows and " + std::to_string(sizes[2]) + " columns";
  if (sizes[0] <= 0 || sizes[1] <= 0 || sizes[2] <= 0) {
    throw fileFailureAtLine("the zone file gives a grid of " + grid, zoneFileUnit, zoneFile,
                            file->lineNumber());
  }
  if (cells > capacities.maxCells) {
    throw fileFailureAtLine("grid of " + std::to_string(cells) + " cells exceeds the limit of " +
                                std::to_string(capacities.maxCells) + " cells" +
                                raiseLimitHint(cells, largestMaxCells, "--max-cells") +
                                ": the zone file gives " + grid,
                            zoneFileUnit, zoneFile, file->lineNumber());
  }
  GridSize size;
  size.layers = sizes[0];
  size.rows = sizes[1];
  size.columns = sizes[2];
  size.cellsPerLayer = size.rows * size.columns;
  size.cellCount = static_cast<std::int32_t>(cells);
  ZoneGrid zoneGrid(static_cast<std::size_t>(cells));
  DiscardedLines listing;
  std::int32_t highestZone = 0;
  IZREAD(zoneGrid, size, capacities.maxZoneNumber, *file, opener, listing, highestZone);
  CompositeZoneList composites;
  INCOMP(composites, *file, highestZone, listing);

  ZoneArray array;
  array.layers = size.layers;
  array.rows = size.rows;
  array.columns = size.columns;
  array.zones.resize(static_cast<std::size_t>(cells));
  for (std::size_t cell = 0; cell < array.zones.size(); ++cell) array.zones[cell] = zoneGrid[cell];
  for (std::int32_t c = 1; c <= composites.compositeCount; ++c) {
    const auto& members = composites.members[c];
    array.composites.emplace_back(members.begin() + 1,
                                  members.begin() + 1 + composites.memberCount[c]);
  }
  return array;
}

ZoneArray readZoneFile(const std::string& zoneFile, const Capacities& capacities) {
  LibraryEnvironment environment;
  return readZoneFile(environment, zoneFile, capacities);
}

void runBudget(RunEnvironment& environment, const BudgetInput& budget, const ZoneInput& zones,
               const RunOptions& options, std::span<StatementSink* const> sinks) {
  // The command line lets through no other width, nor 4 with a grid file (the reals of the
  // newer layout are 8 bytes wide); a caller's is refused before any file is touched, and the
  // sinks learn it as they learn any other failure.
  std::string refusal;
  if (budget.realBytes != 0 && budget.realBytes != 4 && budget.realBytes != 8) {
    refusal = "the width of the budget file's reals is " + std::to_string(budget.realBytes) +
              " bytes, not 4 or 8 (0: from the file)";
  } else if (budget.realBytes == 4 && !budget.gridFile.empty()) {
    refusal =
        "the width of the budget file's reals is 4 bytes, but a budget file read with a binary "
        "grid file (the newer layout) has 8-byte reals only (give 8 or 0)";
  }
  if (!refusal.empty()) {
    const Error refused(refusal);
    for (StatementSink* sink : sinks) sink->finishRun(RunEnd{false, false, refused.what()});
    throw refused;
  }
  RunSettings settings;
  settings.budgetFile = budget.budgetFile;
  settings.gridFile = budget.gridFile;
  settings.realBytes = budget.realBytes;
  settings.zoneFile = zones.zoneFile;
  settings.listingFile = options.listingFile;
  settings.csvFile = options.csvFile;
  settings.capacities = runCapacities(options.capacities);
  // The inputs are opened before any output, so that one that cannot be opened leaves the
  // outputs as they were.
  settings.filesNamed = true;
  RunExtras extras;
  ZonesInMemory inMemory;
  if (zones.array) {
    inMemory.layers = zones.array->layers;
    inMemory.rows = zones.array->rows;
    inMemory.columns = zones.array->columns;
    inMemory.zones = zones.array->zones;
    inMemory.fillLayer = zones.fillLayer;
    inMemory.composites = zones.array->composites;
    extras.zonesInMemory = &inMemory;
  }
  extras.sinks = sinks;
  extras.stopCheck = options.stopRequested;
  extras.writeListing = !options.listingFile.empty();
  RunOutcome outcome = executeRun(environment, settings, extras);
  if (outcome.complete) return;
  if (outcome.stopRequested) throw StopRequested(outcome.message);
  if (outcome.failure) throw std::move(*outcome.failure);
  throw Error(outcome.message);
}

void runBudget(const BudgetInput& budget, const ZoneInput& zones, const RunOptions& options,
               std::span<StatementSink* const> sinks) {
  LibraryEnvironment environment;
  runBudget(environment, budget, zones, options, sinks);
}

std::string termLabelAsText(std::string_view label) { return shownLabel(label); }

std::optional<std::string> zoneNameFault(std::int64_t zone, std::string_view name,
                                         const Capacities& capacities) {
  return zoneNameFault(zone, name, capacities.maxZoneNumber);
}

// compositeNameFault is the names file's own (zones/zone_names.cpp); catchStopSignals,
// stopSignal, guardMappedReads and reserveMemoryForFailures are the program's own
// (driver/process_setup.cpp, common/stop_request.cpp, budgetfile/mapped_file_source.cpp,
// driver/memory_reserve.cpp).

}  // namespace varnostelk
