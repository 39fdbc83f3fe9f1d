#pragma once

// The varnostelk library: the water budgets of the zones of a ground-water flow model's grid,
// from the cell-by-cell budget file the model wrote, handed to any number of writers as one
// statement per zone page (varnostelk/budget_statement.h).
//
//   varnostelk::BudgetInput budget{"model.bud"};
//   varnostelk::ZoneInput zones = varnostelk::ZoneInput::fromFile("model.zon");
//   varnostelk::RunOptions options;
//   options.listingFile = "model.bal";      // the listing as the program writes it
//   MyWriter writer;                        // a varnostelk::StatementSink
//   varnostelk::StatementSink* sinks[] = {&writer};
//   varnostelk::runBudget(budget, zones, options, sinks);  // throws varnostelk::Error
//
// A run touches nothing of the process but the files it is given: it installs no signal
// handler, no new-handler, and writes nothing on the standard streams. What the program itself
// does for its runs (stop signals, the handler of the bus errors of mapped reads, memory kept
// for the report of a failed allocation) the caller may ask for with the functions at the end.
// Runs on different threads share nothing but what those functions set up.
//
// This header needs nothing but the standard library. Link with varnostelk::varnostelk (CMake:
// find_package(varnostelk)).

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "varnostelk/budget_statement.h"
#include "varnostelk/error.h"

namespace varnostelk {

// The version the banner of every listing shows.
std::string_view libraryVersion();

// The capacities of a run's tables, fixed before the first record is read; a run whose input
// needs more stops with an Error saying which to raise. The defaults are the program's; the
// program's options --max-cells, --max-zones and --max-terms set the same three.
struct Capacities {
  // Cells of the grid (columns x rows x layers), at most 2147483647.
  std::int32_t maxCells = 1000000;
  // The highest zone number, at most 999.
  std::int32_t maxZoneNumber = 25;
  // Budget terms in one time step, at most 999.
  std::int32_t maxTermSlots = 50;
};

// The budget file of a run.
struct BudgetInput {
  BudgetInput() = default;
  // BudgetInput{"model.bud"}: the budget file alone, its reals' width decided from it.
  explicit BudgetInput(std::string file) : budgetFile(std::move(file)) {}

  // The cell-by-cell budget file, a path as open() takes it.
  std::string budgetFile;
  // The size of the budget file's reals, 4 or 8 bytes, where the file alone does not tell it
  // (the program's --real-bytes); 0: decided from the file's first two records, as the
  // program does without the option. Any other value stops the run with an Error.
  int realBytes = 0;
  // The binary grid file of a budget file of the newer layout (the program's --grid); with it
  // the budget file is read in that layout. None when empty.
  std::string gridFile;
};

// A grid's zones given in memory instead of by a zone file: the zone number of every cell and
// the composite zones, checked as a zone file's are.
struct ZoneArray {
  // The grid the zones are for: it must be the budget file's.
  std::int32_t layers = 0;
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  // layers x rows x columns zone numbers in the model's cell order: layer by layer, each
  // layer row by row, each row column by column; zone[((layer - 1) * rows + row - 1) * columns
  // + column - 1] for layer, row and column numbered from 1. 0 is no zone; a negative number
  // and one above Capacities::maxZoneNumber stop the run, as in a zone file.
  std::vector<std::int32_t> zones;
  // The composite zones, at most 25 of at most 10 members each, in the order they are named A,
  // B, C, ... As in a zone file, a composite zone keeps its members up to the first that is not
  // a zone 1..highest zone of `zones`, and the first composite zone left with no member ends
  // the list (later ones are not reported).
  std::vector<std::vector<std::int32_t>> composites;
};

// Where a run's zones come from: a zone file (the program's input) or an array in memory.
struct ZoneInput {
  static ZoneInput fromFile(std::string zoneFile) {
    ZoneInput input;
    input.zoneFile = std::move(zoneFile);
    return input;
  }
  static ZoneInput fromArray(ZoneArray zones) {
    ZoneInput input;
    input.array = std::move(zones);
    return input;
  }
  // Zones written a layer at a time, for zone numbers held in another form (another integer
  // type or order, one layer repeated), which are then never held whole: `grid` gives the
  // grid and the composite zones, its `zones` left empty; the run calls `fillLayer` for each
  // layer in turn, from 1, once it has held the grid to the budget file's, to write that
  // layer's rows x columns zone numbers, in the order of ZoneArray::zones, into the span it is
  // given. It runs on the run's thread and may throw Error, which stops the run.
  static ZoneInput fromLayers(
      ZoneArray grid,
      std::function<void(std::int32_t layer, std::span<std::int32_t> zones)> fillLayer) {
    ZoneInput input = fromArray(std::move(grid));
    input.fillLayer = std::move(fillLayer);
    return input;
  }

  // A zone file, read as the program reads one (its EXTERNAL arrays found from the working
  // directory); used when `array` is empty.
  std::string zoneFile;
  std::optional<ZoneArray> array;
  // With `array`, the writer of its zones (fromLayers); empty for zones held in `array`.
  std::function<void(std::int32_t layer, std::span<std::int32_t> zones)> fillLayer;
};

struct RunOptions {
  Capacities capacities;
  // The listing, written or replaced as the program writes it; none when empty. With zones
  // given in memory, the listing has no zone input lines (no zone file to echo) but lists the
  // composite zones.
  std::string listingFile;
  // The CSV table of every number of the pages (the program's --csv); none when empty.
  std::string csvFile;
  // Asked between the steps of the run, where it looks for stop signals (before every record
  // at least), on the thread that runs it: true stops the run with StopRequested, as a stop
  // signal does. Empty: never.
  std::function<bool()> stopRequested;
};

// Reads the budget file with the zones, hands every statement to each sink in turn (after the
// listing and the CSV table, when the options name them), and returns once every record has
// been read and every time step reported. Whatever stops the run early throws Error (the
// listing and the table keep what was written before), after every sink's finishRun has been
// told why. A sink's own failure stops the run the same way. The listing and the table are
// locked as the program locks its outputs: a run that finds one held by another run (of the
// program, or of the library in this process or another) throws Error at once and leaves both
// as they were.
void runBudget(const BudgetInput& budget, const ZoneInput& zones, const RunOptions& options,
               std::span<StatementSink* const> sinks);

// A zone file read on its own, with the checks of a run (zone numbers up to
// capacities.maxZoneNumber, a grid of at most capacities.maxCells cells): its grid, its zone
// numbers and its valid composite zones, ready for ZoneInput::fromArray. Throws Error.
ZoneArray readZoneFile(const std::string& zoneFile, const Capacities& capacities = {});

// A label of the budget file (a budget term's, or the name of the package or model that gives
// the term in a budget file of the newer layout) as the program's budget table, its report and
// the Python package show it, for a writer that wants to show labels the same way: without the
// blanks that pad it on either side, each printable ASCII character (codes 32 to 126) but the
// backslash as it is, and every other byte, the backslash included, as \xNN with two
// upper-case hexadecimal digits ("\xFF"). A statement's labels are the file's bytes, as the
// listing shows them.
std::string termLabelAsText(std::string_view label);

// The rules of the names a front end shows beside zone numbers, those of the program's names
// file (--zone-names): what keeps `zone` and `name` from naming a zone, or nothing. The zone
// lies in 0 to capacities.maxZoneNumber; the name is not blank and has at most 200 characters
// (a UTF-8 sequence counts one).
std::optional<std::string> zoneNameFault(std::int64_t zone, std::string_view name,
                                         const Capacities& capacities = {});
// The same for the name a front end gives a composite zone (a run names them A, B, C, ...),
// which also must not read as a zone number (digits with an optional sign).
std::optional<std::string> compositeNameFault(std::string_view name);

// What the program does for its own runs, for a caller that wants the same; each affects the
// whole process, and none is undone.
//
// SIGINT and SIGTERM ask every run to stop (with StopRequested) instead of ending the process;
// a signal that was ignored stays ignored.
void catchStopSignals();
// The stop signal that came since catchStopSignals, or 0.
int stopSignal();
// Budget files are mapped into memory instead of read, which is faster: a handler of SIGBUS
// turns a page lost to a file cut short while it is read into an Error instead of a crash.
// False when the handler could not be installed (files are then read).
bool guardMappedReads();
// Keeps a little memory aside, so that a run that runs out of memory can still report it
// (Error "not enough memory") instead of the process aborting: installs a new-handler.
void reserveMemoryForFailures();

}  // namespace varnostelk
