#include "driver/varnos.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "budget/newer_layout_records.h"
#include "budget/older_layout_records.h"
#include "budget/zone_flow_tally.h"
#include "budgetfile/binary_grid_file.h"
#include "budgetfile/budget_file_layout.h"
#include "budgetfile/budget_reader.h"
#include "budgetfile/first_record_grid.h"
#include "budgetfile/newer_budget_reader.h"
#include "common/grid_size.h"
#include "common/large_table.h"
#include "common/limits.h"
#include "common/message_text.h"
#include "common/run_capacities.h"
#include "common/run_failure.h"
#include "common/stop_request.h"
#include "common/zone_grid.h"
#include "driver/machine_memory.h"
#include "driver/named_file_mistakes.h"
#include "driver/process_setup.h"
#include "driver/program_version.h"
#include "listing/edit_layout.h"
#include "listing/write_statement.h"
#include "report/budget_csv.h"
#include "report/comppr.h"
#include "report/listing_pages.h"
#include "report/statement_fan_out.h"
#include "report/subpr.h"
#include "webreport/html_report.h"
#include "zones/composite_zone_list.h"
#include "zones/grid_line.h"
#include "zones/incomp.h"
#include "zones/izread.h"
#include "zones/zone_names.h"
#include "zones/zones_in_memory.h"

namespace varnostelk {

namespace {

// The listing of a run that keeps none.
class DiscardedLines final : public LineSink {
 public:
  std::size_t freeFormWidth() const override { return 80; }
  void writeLine(std::string_view) override {}
};

// How the zone file gives the cells of a grid file's grid.
ZoneFileShape zoneFileShapeOf(GridKind kind) {
  switch (kind) {
    case GridKind::structured:
      break;
    case GridKind::vertex:
      return ZoneFileShape::vertex;
    case GridKind::unstructured:
      return ZoneFileShape::unstructured;
  }
  return ZoneFileShape::layersRowsColumns;
}

// Pads with blanks to `length`; a longer text stays whole.
std::string padded(std::string_view text, std::size_t length) {
  std::string field(text);
  if (field.size() < length) field.resize(length, ' ');
  return field;
}

// The tables of one run, allocated once for its grid before the first record is read. The
// system hands out their memory only where it is written, so a table costs memory in
// proportion to what the run puts in it.
struct RunTables {
  explicit RunTables(const GridSize& grid) : zoneGrid(static_cast<std::size_t>(grid.cellCount)) {}

  ZoneGrid zoneGrid;
  // Sized once the highest zone is known, before the first record.
  std::optional<ZoneFlowTally> tally;
  CompositeZoneList composites;
  std::int32_t highestZone = 0;
};

class Run {
 public:
  Run(RunEnvironment& environment, const RunSettings& settings, const RunExtras& extras)
      : environment_(environment), settings_(settings), extras_(extras) {}

  // Returns the exit status of a run that reached its end; every stop throws RunFailure.
  int execute() {
    // Named files: the inputs first, so that one that cannot be opened leaves every output as
    // it was. The run with no arguments opens the listing and writes the banner first.
    if (settings_.filesNamed) {
      budgetFile_ = environment_.openBytes(settings_.budgetFile, budgetFileUnit);
      if (!settings_.gridFile.empty()) {
        gridFile_ = environment_.openBytes(settings_.gridFile, gridFileUnit);
      }
      if (extras_.zonesInMemory == nullptr) {
        zoneFile_ = environment_.openText(settings_.zoneFile, zoneFileUnit);
      }
    }
    // The zone names before anything is created: a bad line changes no file.
    ZoneNames zoneNames;
    if (!settings_.zoneNamesFile.empty()) {
      auto namesFile = environment_.openText(settings_.zoneNamesFile, noUnit);
      zoneNames = readZoneNames(*namesFile, settings_.capacities.maxZoneNumber);
    }
    // The report and the table first: one that cannot be created leaves an earlier listing as
    // it was.
    if (!settings_.reportFile.empty()) {
      reportFile_ = environment_.createReport(settings_.reportFile);
      report_.emplace(*reportFile_, ReportRunInfo{settings_.budgetFile,
                                                  settings_.zoneFile,
                                                  settings_.listingFile,
                                                  std::string(programVersion),
                                                  std::nullopt,
                                                  std::nullopt,
                                                  {},
                                                  std::move(zoneNames)});
    }
    if (!settings_.csvFile.empty()) {
      tableFile_ = environment_.createTable(settings_.csvFile);
      table_.emplace(*tableFile_);
    }
    listing_ = extras_.writeListing ? environment_.createListing(settings_.listingFile)
                                    : std::make_unique<DiscardedLines>();
    // The pages first, then the table's rows, then the caller's writers.
    if (extras_.writeListing) {
      listingPages_.emplace(*listing_, reportTitle);
      statements_.add(*listingPages_);
    }
    if (table_) statements_.add(*table_);
    if (report_) statements_.add(*report_);
    for (StatementSink* sink : extras_.sinks) statements_.add(*sink);
    writeBanner();

    if (!budgetFile_) budgetFile_ = environment_.openBytes(settings_.budgetFile, budgetFileUnit);
    ByteSource* budgetFile = budgetFile_.get();
    writeFileName(" The cell-by-cell budget file is:", settings_.budgetFile);
    if (!settings_.gridFile.empty()) return executeWithGridFile(*budgetFile);
    const int realBytes =
        settings_.realBytes != 0 ? settings_.realBytes : decideRealBytes(*budgetFile);
    BudgetReader reader(*budgetFile, realBytes);
    try {
      if (!scanGrid(reader)) reportEmptyBudgetFile(reader.offset());
      stopIfRequested();
      readZones();
      // Every input is open: the outputs replace what their files held.
      environment_.releaseOutputs();
      // The zone grid is final from here on.
      OlderLayoutRecords records(reader, tables_->zoneGrid, grid_, tables_->highestZone,
                                 *tables_->tally);
      readRecords(records);
    } catch (const StopRequested&) {
      throw;
    } catch (const RunFailure& failure) {
      // A file of the newer layout fails in the older ones: the message names the option that
      // reads it.
      if (auto told = newerLayoutWithoutGridFile(*budgetFile, settings_)) throw *told;
      if (auto told = withLookOfBudgetFile(failure, *budgetFile, realBytes)) throw *told;
      throw;
    }
    listing_->flush();
    return 0;
  }

  LineSink* listing() { return listing_.get(); }
  // Every writer of statements the run has started, the listing's pages first.
  StatementSink& statements() { return statements_; }

 private:
  // A budget file of the newer layout: the grid and its connections come from the binary grid
  // file, named in the listing after the budget file.
  int executeWithGridFile(ByteSource& budgetFile) {
    std::unique_ptr<ByteSource> gridFile =
        gridFile_ ? std::move(gridFile_) : environment_.openBytes(settings_.gridFile, gridFileUnit);
    // A file named in the other's place, or a budget file of another kind, is told before
    // either is read.
    refuseBudgetFileOfGridRun(budgetFile, *gridFile, settings_);
    writeFileName(" The binary grid file is:", settings_.gridFile);
    refuseGridFileOfGridRun(*gridFile, settings_);
    const BinaryGrid grid = readBinaryGridFile(*gridFile);
    NewerBudgetReader reader(budgetFile);
    if (!reader.readRecord()) reportEmptyBudgetFile(reader.offset());
    reader.rewind();
    setGridFromGridFile(grid);
    stopIfRequested();
    readZones();
    // Every input is open: the outputs replace what their files held.
    environment_.releaseOutputs();
    NewerLayoutRecords records(reader, grid, tables_->zoneGrid, tables_->highestZone,
                               *tables_->tally);
    readRecords(records);
    listing_->flush();
    return 0;
  }

  void setGridFromGridFile(const BinaryGrid& grid) {
    static const EditLayout gridLine =
        EditLayout::parse("(1X, I3, \" layers\", I10, \" rows\", I10, \" columns\")");
    static const EditLayout blankText = EditLayout::parse("(1X, A)");
    writeFree(*listing_);
    writeLayout(*listing_, gridLine, {grid.layers, grid.rows, grid.columns});
    gridSource_ = "the binary grid file";
    zoneFileShape_ = zoneFileShapeOf(grid.kind);
    if (grid.cellCount > settings_.capacities.maxCells) {
      throw fileFailureAtOffset("grid of " + std::to_string(grid.cellCount) +
                                    " cells exceeds the limit of " +
                                    std::to_string(settings_.capacities.maxCells) + " cells" +
                                    raiseLimitHint(grid.cellCount, largestMaxCells, "--max-cells"),
                                gridFileUnit, settings_.gridFile, 0);
    }
    grid_.columns = grid.columns;
    grid_.rows = grid.rows;
    grid_.layers = grid.layers;
    grid_.cellsPerLayer = grid.columns * grid.rows;
    grid_.cellCount = grid.cellCount;
    allocateTables("the binary grid file gives " + std::to_string(grid.layers) + " layers, " +
                       std::to_string(grid.rows) + " rows and " + std::to_string(grid.columns) +
                       " columns",
                   8, gridFileUnit, settings_.gridFile, 0);
    if (report_) report_->run().grid = grid_;
    writeFree(*listing_);
    writeLayout(*listing_, blankText, {std::string_view()});
  }

  // A run that failed is told what its budget file looks like, when it looks like something
  // else than it was read as (the failure's place kept); the listing is that of the reading.
  std::optional<RunFailure> withLookOfBudgetFile(const RunFailure& failure,
                                                 const ByteSource& budgetFile,
                                                 int realBytes) const {
    const BudgetFileLook look = lookOfBudgetFile(budgetFile, realBytes);
    const std::string note = budgetFileLookNote(look, budgetFile);
    const auto added = [&](const std::string& text) {
      return RunFailure(failure.description() + "; " + text, failure.place());
    };
    switch (look) {
      case BudgetFileLook::asRead:
        return std::nullopt;
      // Its sizes, read from text, are no grid: the text is what is wrong.
      case BudgetFileLook::text:
        return fileFailureAtOffset(note, budgetFileUnit, settings_.budgetFile, 0);
      case BudgetFileLook::binaryGridFile:
        return fileFailureAtOffset(note +
                                       ": name it with --grid FILE, and the budget file the "
                                       "simulator saved with it with --budget FILE",
                                   budgetFileUnit, settings_.budgetFile, 0);
      case BudgetFileLook::eightByteReals:
        return added(note + ", which --real-bytes 8 reads");
      case BudgetFileLook::fourByteReals:
        return added(note + ", which --real-bytes 4 reads");
      default:
        return added(note);
    }
  }

  // The console line that has always marked an empty budget file, then the failure that every
  // stopped run reports on standard error.
  [[noreturn]] void reportEmptyBudgetFile(std::uint64_t size) {
    const std::string what = size == 0
                                 ? std::string("the budget file is empty")
                                 : "the budget file holds no record: its " + std::to_string(size) +
                                       " bytes are fewer than the 36 of a record header";
    try {
      writeFree(environment_.console(), {"CELL-BY-CELL FLOW TERM FILE WAS EMPTY"});
      environment_.console().flush();
    } catch (const RunFailure& consoleFailure) {
      throw fileFailure(
          what + ", and the console line saying so was not written: " + consoleFailure.what(),
          budgetFileUnit, settings_.budgetFile);
    }
    throw fileFailure(what, budgetFileUnit, settings_.budgetFile);
  }

  void writeBanner() {
    static const EditLayout banner = EditLayout::parse(
        "(1X / 1X, A / \" Program to compute a flow budget for subregions of a model using\" / "
        "\" cell-by-cell flow data from the DARV Solvarden.\")");
    const std::string versionText = padded("VARNOSTELK version " + std::string(programVersion), 40);
    writeLayout(*listing_, banner, {std::string_view(versionText)});
  }

  // The name in an 80-column field; a longer name is shown whole, on as many lines as it takes.
  void writeFileName(std::string_view introduction, std::string_view fileName) {
    const std::string fileNameField = padded(fileName, 80);
    writeFree(*listing_);
    writeFree(*listing_, {introduction});
    writeFree(*listing_, {std::string_view(fileNameField)});
  }

  // Fixes the grid from the first record and rewinds; false when the file has no record.
  bool scanGrid(BudgetReader& reader) {
    static const EditLayout gridLine =
        EditLayout::parse("(1X, I3, \" layers\", I10, \" rows\", I10, \" columns\")");
    static const EditLayout blankText = EditLayout::parse("(1X, A)");

    const auto first = reader.readRecordHeader();
    if (!first) return false;
    const FirstRecordSizes sizes = sizesOfFirstRecord(*first);
    reader.rewind();

    writeFree(*listing_);
    // A layer count of -2^31 has no 32-bit magnitude; its I3 field overflows either way.
    const std::int32_t shownLayers =
        sizes.layers > INT32_MAX ? first->layerCount : static_cast<std::int32_t>(sizes.layers);
    writeLayout(*listing_, gridLine, {shownLayers, first->rowCount, first->columnCount});

    grid_ = gridOfFirstRecord(*first, settings_.capacities.maxCells, settings_.budgetFile);
    allocateTables("the first record gives " + sizes.text(), reader.realBytes(), budgetFileUnit,
                   settings_.budgetFile, 24);
    reader.setGrid(grid_);
    if (report_) report_->run().grid = grid_;

    writeFree(*listing_);
    writeLayout(*listing_, blankText, {std::string_view()});
    return true;
  }

  // The tables for the grid, or a failure naming the grid when the machine cannot hold them.
  void allocateTables(const std::string& sizes, int realBytes, int unit, const std::string& file,
                      std::uint64_t offset) {
    const std::string what =
        "not enough memory for a grid of " + std::to_string(grid_.cellCount) + " cells: " + sizes;
    if (!machineCanHold(grid_, realBytes)) throw fileFailureAtOffset(what, unit, file, offset);
    try {
      tables_ = std::make_unique<RunTables>(grid_);
    } catch (const std::bad_alloc&) {
      throw fileFailureAtOffset(what, unit, file, offset);
    }
  }

  void readZones() {
    if (extras_.zonesInMemory != nullptr) {
      readZonesInMemory(*extras_.zonesInMemory);
      return;
    }
    std::unique_ptr<LineSource> zoneFile =
        zoneFile_ ? std::move(zoneFile_) : environment_.openText(settings_.zoneFile, zoneFileUnit);
    writeFileName(" The zone file is:", settings_.zoneFile);

    const ExpectedGrid expected{grid_.layers, grid_.rows, grid_.columns, gridSource_,
                                zoneFileShape_};
    const std::array<std::int32_t, 3> sizes = readGridLine(*zoneFile, &expected);
    if (sizes[0] != grid_.layers || sizes[1] != grid_.rows || sizes[2] != grid_.columns) {
      // The grid of a grid file is not read from the budget file's records: its zone file's
      // line is named.
      const std::string lineItTakes =
          settings_.gridFile.empty()
              ? std::string()
              : "; a zone file of that grid begins with the line " + expectedGridLine(expected);
      throw fileFailureAtLine("the zone file is for a grid of " + std::to_string(sizes[0]) +
                                  " layers, " + std::to_string(sizes[1]) + " rows and " +
                                  std::to_string(sizes[2]) + " columns, but " + gridSource_ +
                                  " has " + std::to_string(grid_.layers) + " layers, " +
                                  std::to_string(grid_.rows) + " rows and " +
                                  std::to_string(grid_.columns) + " columns" + lineItTakes,
                              zoneFileUnit, settings_.zoneFile, zoneFile->lineNumber());
    }
    IZREAD(tables_->zoneGrid, grid_, settings_.capacities.maxZoneNumber, *zoneFile, environment_,
           *listing_, tables_->highestZone);
    INCOMP(tables_->composites, *zoneFile, tables_->highestZone, *listing_);
    tables_->tally.emplace(tables_->highestZone, settings_.capacities.maxTermSlots);
    if (report_) describeZonesToReport();
  }

  void describeZonesToReport() {
    ReportRunInfo& run = report_->run();
    run.highestZone = tables_->highestZone;
    const CompositeZoneList& composites = tables_->composites;
    for (std::int32_t composite = 1; composite <= composites.compositeCount; ++composite) {
      const auto& members = composites.members[composite];
      run.composites.push_back(
          {std::string(1, compositeZoneName(composite)),
           std::vector<std::int32_t>(members.begin() + 1,
                                     members.begin() + 1 + composites.memberCount[composite])});
    }
  }

  void readZonesInMemory(const ZonesInMemory& zones) {
    if (zones.layers != grid_.layers || zones.rows != grid_.rows ||
        zones.columns != grid_.columns) {
      throw RunFailure("the zone array is for a grid of " + std::to_string(zones.layers) +
                       " layers, " + std::to_string(zones.rows) + " rows and " +
                       std::to_string(zones.columns) + " columns, but " + gridSource_ + " has " +
                       std::to_string(grid_.layers) + " layers, " + std::to_string(grid_.rows) +
                       " rows and " + std::to_string(grid_.columns) + " columns");
    }
    if (!zones.fillLayer && zones.zones.size() != static_cast<std::size_t>(grid_.cellCount)) {
      throw RunFailure("the zone array holds " + std::to_string(zones.zones.size()) +
                       " zone numbers, but its grid has " + std::to_string(grid_.cellCount) +
                       " cells");
    }
    varnostelk::readZonesInMemory(zones, grid_, settings_.capacities.maxZoneNumber,
                                  tables_->zoneGrid, tables_->composites, *listing_,
                                  tables_->highestZone);
    tables_->tally.emplace(tables_->highestZone, settings_.capacities.maxTermSlots);
    if (report_) describeZonesToReport();
  }

  // The one record loop, for either layout: every record into the tally of its time step,
  // each finished time step reported. Records before the first time step with a number are
  // read and dropped.
  void readRecords(LayoutRecords& records) {
    ZoneFlowTally& tally = *tables_->tally;
    std::int32_t currentTimeStep = 0;
    std::int32_t currentStressPeriod = 0;
    std::optional<StoredTime> currentTotalTime;
    bool timeStepOpen = false;
    while (const auto record = records.next()) {
      const BudgetRecordHeader& header = record->header;
      if (header.timeStep != currentTimeStep || header.stressPeriod != currentStressPeriod) {
        if (timeStepOpen) {
          records.finishTimeStep(tally);
          if (currentTimeStep != 0 && currentStressPeriod != 0) {
            report(currentTimeStep, currentStressPeriod, currentTotalTime);
          }
        }
        currentTimeStep = header.timeStep;
        currentStressPeriod = header.stressPeriod;
        currentTotalTime = record->totalTime;
        timeStepOpen = true;
        tally.clearTimeStep(tables_->highestZone);
      }
      if (!timeStepOpen) {
        records.skip();
        continue;
      }
      if (tally.nextTermSlot + records.slotsWanted() - 1 > settings_.capacities.maxTermSlots) {
        records.refuse("more than " + std::to_string(settings_.capacities.maxTermSlots) +
                       " budget terms in time step " + std::to_string(currentTimeStep) +
                       " of stress period " + std::to_string(currentStressPeriod) + " (record " +
                       quotedForMessage(labelText(header.termLabel)) + ")" +
                       raiseLimitHint(settings_.capacities.maxTermSlots + 1, largestMaxTermSlots,
                                      "--max-terms"));
      }
      records.add(tally);
    }
    if (timeStepOpen) {
      records.finishTimeStep(tally);
      report(currentTimeStep, currentStressPeriod, currentTotalTime);
    }
  }

  // The statements of the finished time step, to every writer.
  void report(std::int32_t timeStep, std::int32_t stressPeriod,
              const std::optional<StoredTime>& totalTime) {
    const TimeStepIdentity step{stressPeriod, timeStep, totalTime};
    statements_.startTimeStep(step);
    SUBPR(step, *tables_->tally, tables_->highestZone, statements_);
    if (tables_->composites.compositeCount > 0) {
      COMPPR(step, *tables_->tally, tables_->highestZone, tables_->composites, statements_);
    }
    statements_.finishTimeStep();
  }

  // The title under every page mark: 80 blanks.
  static constexpr std::string_view reportTitle =
      "                                                                                ";
  static_assert(reportTitle.size() == 80);

  RunEnvironment& environment_;
  const RunSettings& settings_;
  std::unique_ptr<ByteSource> budgetFile_;
  std::unique_ptr<ByteSource> gridFile_;  // opened early when the files are named
  std::unique_ptr<LineSource> zoneFile_;  // opened early when the files are named
  std::unique_ptr<LineSink> listing_;
  std::unique_ptr<BlockSink> tableFile_;
  std::optional<BudgetCsv> table_;  // when the settings name a CSV file
  const RunExtras& extras_;
  std::unique_ptr<BlockSink> reportFile_;
  std::optional<HtmlReport> report_;  // when the settings name a report
  std::optional<ListingPages> listingPages_;
  StatementFanOut statements_;
  std::unique_ptr<RunTables> tables_;
  GridSize grid_;
  // What fixed the grid, as the zone file's check names it.
  std::string gridSource_ = "the budget file";
  ZoneFileShape zoneFileShape_ = ZoneFileShape::layersRowsColumns;
};

}  // namespace

RunOutcome executeRun(RunEnvironment& environment, const RunSettings& settings,
                      const RunExtras& extras) {
  const ScopedStopCheck stopCheck(extras.stopCheck);
  Run run(environment, settings, extras);
  RunOutcome outcome;
  // Set once the writers have been told how the run ended: a writer that fails to finish a
  // complete run is not told a second time.
  bool writersTold = false;
  try {
    run.execute();
    writersTold = true;
    run.statements().finishRun(RunEnd{true, false, {}});
    outcome.complete = true;
    return outcome;
  } catch (const StopRequested& failure) {
    outcome.failure = failure;
    outcome.stopRequested = true;
  } catch (const RunFailure& failure) {
    outcome.failure = failure;
  } catch (const std::bad_alloc&) {
    outcome.message = "not enough memory";
  } catch (const std::exception& failure) {
    outcome.message = std::string("internal error: ") + failure.what();
  }
  if (outcome.failure) outcome.message = outcome.failure->what();
  // A stop signal interrupts whatever was waiting; the stop is what the run reports.
  if (stopSignal() != 0) {
    outcome.stopRequested = true;
    outcome.message = stopMessage();
    outcome.failure = StopRequested(outcome.message);
  }
  const std::size_t ownMessage = outcome.message.size();
  // The writers learn why the run stopped (a report of a failed run says so); one that cannot
  // finish adds its own failure to the message.
  if (!writersTold) {
    try {
      run.statements().finishRun(RunEnd{false, outcome.stopRequested, outcome.message});
    } catch (const RunFailure& failure) {
      outcome.message += "; " + std::string(failure.what());
    } catch (const std::bad_alloc&) {
      outcome.message += "; not enough memory";
    }
  }
  // The listing keeps every line written before the stop; one message tells both failures.
  if (LineSink* listing = run.listing()) {
    try {
      listing->flush();
    } catch (const RunFailure& failure) {
      outcome.message += "; the listing is incomplete: " + std::string(failure.what());
    }
  }
  // What the outputs were given replaces their earlier content, unless a clash or an output
  // that could not be created was the failure.
  try {
    environment.releaseOutputs();
  } catch (const RunFailure& failure) {
    outcome.message += "; the outputs are incomplete: " + std::string(failure.what());
  }
  // A message that tells more than the failure is a failure of its own, tied to no one file.
  if (outcome.failure && outcome.message.size() != ownMessage) {
    if (outcome.stopRequested) {
      outcome.failure = StopRequested(outcome.message);
    } else {
      outcome.failure = RunFailure(outcome.message);
    }
  }
  return outcome;
}

int VARNOS(RunEnvironment& environment, std::ostream& errors, const RunSettings& settings,
           std::span<StatementSink* const> sinks) {
  RunExtras extras;
  extras.sinks = sinks;
  const RunOutcome outcome = executeRun(environment, settings, extras);
  if (outcome.complete) return 0;
  errors << "varnostelk: " << outcome.message << '\n' << std::flush;
  return 1;
}

}  // namespace varnostelk
