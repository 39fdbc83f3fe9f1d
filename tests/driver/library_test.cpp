// The library's entry points: zones from a file or from memory give the same statements, the
// zones in memory meet the checks of a zone file, failures carry their place, a caller can
// stop a run, and a run leaves the process as it found it.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "driver/library_environment.h"
#include "driver/memory_environment.h"
#include "driver/run_test_support.h"
#include "tests/report/statement_recorder.h"
#include "tests/scratch_directory.h"

namespace varnostelk::testing {
namespace {

// Three zones on a 3 x 2 grid of two layers, and composite zones A (1, 3) and B (2).
const std::string threeZoneFile =
    "2 2 3\n"
    "INTERNAL                                        -1\n"
    "1 1 2\n"
    "2 3 0\n"
    "INTERNAL                                        -1\n"
    "3 3 3\n"
    "1 0 2\n"
    "   1   3\n"
    "   2\n";
const ZoneArray threeZoneArray{2, 2, 3, {1, 1, 2, 2, 3, 0, 3, 3, 3, 1, 0, 2}, {{1, 3}, {2}}};

BudgetFileWriter twoLayerBudget() {
  BudgetFileWriter budget(BudgetFileWriter::Grid{3, 2, 2});
  budget.writeCompactGrid(1, 1, "         STORAGE",
                          std::vector<float>{1, -2, 3, 0, 0, 5, 7, 0, -1, 2, 0, 0});
  budget.writeCompactGrid(1, 1, "FLOW RIGHT FACE ",
                          std::vector<float>{4, 0, 0, -1, 0, 0, 0, 2, 0, 1, 0, 0});
  budget.writeCompactGrid(1, 1, "FLOW LOWER FACE ",
                          std::vector<float>{1, 0, 2, 0, 3, 0, 0, 0, 0, 0, 0, 0});
  budget.writeCompactGrid(2, 1, "         STORAGE",
                          std::vector<float>{0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, -4});
  return budget;
}

struct LibraryRun {
  MemoryEnvironment environment;
  StatementRecorder recorder;
};

void run(LibraryRun& run, const ZoneInput& zones, const RunOptions& options = {},
         const BudgetInput& budget = BudgetInput{"M2.BUD"}) {
  run.environment.files["M2.BUD"] = twoLayerBudget().bytes();
  run.environment.files["M2.ZON"] = threeZoneFile;
  StatementSink* const sinks[] = {&run.recorder};
  runBudget(run.environment, budget, zones, options, sinks);
}

std::string failureOf(const ZoneArray& zones, const Capacities& capacities = {}) {
  LibraryRun attempt;
  RunOptions options;
  options.capacities = capacities;
  try {
    run(attempt, ZoneInput::fromArray(zones), options);
  } catch (const Error& failure) {
    EXPECT_EQ(attempt.recorder.complete, false);
    EXPECT_EQ(attempt.recorder.message, failure.what());
    return failure.what();
  }
  return "no failure";
}

void expectSameStatements(const StatementRecorder& got, const StatementRecorder& expected) {
  EXPECT_EQ(got.calls, expected.calls);
  EXPECT_EQ(got.steps, expected.steps);
  ASSERT_EQ(got.statements.size(), expected.statements.size());
  for (std::size_t i = 0; i < got.statements.size(); ++i) {
    SCOPED_TRACE(i);
    const RecordedStatement& a = got.statements[i];
    const RecordedStatement& b = expected.statements[i];
    EXPECT_EQ(a.step, b.step);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.zone, b.zone);
    EXPECT_EQ(a.compositeName, b.compositeName);
    EXPECT_EQ(a.members, b.members);
    EXPECT_EQ(a.labels, b.labels);
    EXPECT_EQ(a.termIn, b.termIn);
    EXPECT_EQ(a.termOut, b.termOut);
    EXPECT_EQ(a.exchanges, b.exchanges);
    EXPECT_EQ(a.totalIn, b.totalIn);
    EXPECT_EQ(a.totalOut, b.totalOut);
    EXPECT_EQ(a.inMinusOut, b.inMinusOut);
    EXPECT_EQ(a.percentDiscrepancy, b.percentDiscrepancy);
  }
}

TEST(Library, ZonesInMemoryGiveTheStatementsOfTheZoneFile) {
  LibraryRun fromFile;
  RunOptions withListing;
  withListing.listingFile = "M2.BAL";
  run(fromFile, ZoneInput::fromFile("M2.ZON"), withListing);
  LibraryRun fromArray;
  run(fromArray, ZoneInput::fromArray(threeZoneArray));

  // Zones 1-3, A and B; then zones 2 and 3, A and B.
  ASSERT_EQ(fromFile.recorder.statements.size(), 9U);
  EXPECT_EQ(fromFile.recorder.statements[3].compositeName, "A");
  EXPECT_EQ(fromFile.recorder.complete, true);
  expectSameStatements(fromArray.recorder, fromFile.recorder);
  // The listing of the zone-file run is the program's; none was asked for the other.
  const RunResult program = runProgram(twoLayerBudget().bytes(), threeZoneFile);
  ASSERT_EQ(program.status, 0) << program.errors;
  EXPECT_EQ(fromFile.environment.listing(), program.listing);
  EXPECT_NE(program.listing.find("Flow Budget for Composite Zone B"), std::string::npos);
  EXPECT_EQ(fromArray.environment.listing(), "");
}

TEST(Library, AZoneFileReadAloneGivesItsArrayAndComposites) {
  MemoryEnvironment environment;
  environment.files["M2.ZON"] = threeZoneFile;
  const ZoneArray read = readZoneFile(environment, "M2.ZON", Capacities{});
  EXPECT_EQ(read.layers, 2);
  EXPECT_EQ(read.rows, 2);
  EXPECT_EQ(read.columns, 3);
  EXPECT_EQ(read.zones, threeZoneArray.zones);
  EXPECT_EQ(read.composites, threeZoneArray.composites);

  environment.files["M2.ZON"] = "1 1 2\nCONSTANT          30\n";
  try {
    readZoneFile(environment, "M2.ZON", Capacities{});
    ADD_FAILURE() << "no failure";
  } catch (const Error& failure) {
    EXPECT_EQ(failure.unit(), 10);
    EXPECT_EQ(failure.file(), "M2.ZON");
    EXPECT_EQ(failure.lineNumber(), 2);
  }
  Capacities more;
  more.maxZoneNumber = 30;
  EXPECT_EQ(readZoneFile(environment, "M2.ZON", more).zones, (std::vector<std::int32_t>{30, 30}));

  // A grid line of two numbers is told as in a run, without a grid to compare.
  environment.files["M2.ZON"] = "1 2\nCONSTANT           1\n";
  try {
    readZoneFile(environment, "M2.ZON", Capacities{});
    ADD_FAILURE() << "no failure";
  } catch (const Error& failure) {
    EXPECT_STREQ(failure.what(),
                 "the first line of the zone file holds 2 numbers, \"1 2\", where the grid takes "
                 "three: layers, rows and columns; reading on for the third, line 2 gives: "
                 "free-format value \"CONSTANT\" is not a whole number (unit 10, file M2.ZON, "
                 "line 1)");
  }
}

TEST(Library, ZonesInMemoryMeetTheChecksOfAZoneFile) {
  struct Case {
    const char* name;
    ZoneArray zones;
    std::string message;
  };
  const std::vector<std::int32_t> zones = threeZoneArray.zones;
  auto with = [&](std::size_t cell, std::int32_t zone) {
    std::vector<std::int32_t> changed = zones;
    changed[cell] = zone;
    return changed;
  };
  const std::vector<Case> cases = {
      {"another grid",
       {2, 3, 2, zones, {}},
       "the zone array is for a grid of 2 layers, 3 rows and 2 columns, but the budget file has "
       "2 layers, 2 rows and 3 columns"},
      {"too few numbers",
       {2, 2, 3, std::vector<std::int32_t>(11, 1), {}},
       "the zone array holds 11 zone numbers, but its grid has 12 cells"},
      {"negative",
       {2, 2, 3, with(9, -4), {}},
       "the zone number -4 at layer 2, row 2, column 1 of the zone array is negative"},
      {"above the limit",
       {2, 2, 3, with(4, 26), {}},
       "the highest zone number, 26 in layer 1, row 2, column 2 of the zone array, exceeds the "
       "limit of 25 (use --max-zones to raise it)"},
      {"too many composites",
       {2, 2, 3, zones, std::vector<std::vector<std::int32_t>>(26, {1})},
       "the zone array has 26 composite zones; a zone file gives at most 25"},
      {"too many members",
       {2, 2, 3, zones, {{1}, std::vector<std::int32_t>(11, 2)}},
       "composite zone B of the zone array has 11 members; a zone file gives at most 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(failureOf(c.zones), c.message);
  }
  Capacities more;
  more.maxZoneNumber = 26;
  EXPECT_EQ(failureOf({2, 2, 3, with(4, 26), {}}, more), "no failure");
}

// As in a zone file, a composite keeps its members up to the first that is not a zone, and the
// first one left with none ends the list.
TEST(Library, CompositeZonesInMemoryKeepTheirMembersAsAZoneFileDoes) {
  ZoneArray zones = threeZoneArray;
  zones.composites = {{3, 1, 0, 2}, {2, 4, 1}, {0, 1}, {1}};
  LibraryRun fromArray;
  run(fromArray, ZoneInput::fromArray(zones));
  std::vector<std::vector<std::int32_t>> members;
  for (const RecordedStatement& statement : fromArray.recorder.statements) {
    if (statement.kind == PageKind::composite && statement.step.timeStep == 1) {
      members.push_back(statement.members);
    }
  }
  EXPECT_EQ(members, (std::vector<std::vector<std::int32_t>>{{3, 1}, {2}}));
}

// A front end shows labels and checks names by the program's own rules.
TEST(Library, FrontEndsShowLabelsAndCheckNamesAsTheProgramDoes) {
  EXPECT_EQ(termLabelAsText("   CONSTANT HEAD"), "CONSTANT HEAD");
  EXPECT_EQ(termLabelAsText(std::string("  A\\B\xFF\0", 7)), "A\\x5CB\\xFF\\x00");
  EXPECT_EQ(zoneNameFault(3, "river"), std::nullopt);
  EXPECT_EQ(zoneNameFault(26, "far"), "zone 26 is outside 0 to 25");
  Capacities capacities;
  capacities.maxZoneNumber = 30;
  EXPECT_EQ(zoneNameFault(26, "far", capacities), std::nullopt);
  EXPECT_EQ(zoneNameFault(2, std::string(201, 'x')),
            "the name of zone 2 has 201 characters; a name has at most 200");
  EXPECT_EQ(compositeNameFault("aquifers"), std::nullopt);
  EXPECT_NE(compositeNameFault("12"), std::nullopt);
}

// Zones written a layer at a time are asked for only once the grid is the budget file's, and
// meet the checks of zones held whole.
TEST(Library, ZonesWrittenALayerAtATimeAreAskedForOnceTheGridIsKnownGood) {
  std::vector<std::int32_t> layersAsked;
  auto fromLayers = [&](ZoneArray zones) {
    layersAsked.clear();
    const std::vector<std::int32_t> cells = std::move(zones.zones);
    zones.zones.clear();
    return ZoneInput::fromLayers(
        zones, [&layersAsked, cells](std::int32_t layer, std::span<std::int32_t> layerZones) {
          layersAsked.push_back(layer);
          const auto first = static_cast<std::size_t>(layer - 1) * layerZones.size();
          std::copy_n(cells.begin() + static_cast<std::ptrdiff_t>(first), layerZones.size(),
                      layerZones.begin());
        });
  };
  LibraryRun whole;
  run(whole, ZoneInput::fromArray(threeZoneArray));
  LibraryRun layered;
  run(layered, fromLayers(threeZoneArray));
  expectSameStatements(layered.recorder, whole.recorder);
  EXPECT_EQ(layersAsked, (std::vector<std::int32_t>{1, 2}));

  struct Case {
    const char* name;
    ZoneArray zones;
    std::string message;
    std::vector<std::int32_t> layersAsked;
  };
  ZoneArray anotherGrid = threeZoneArray;
  anotherGrid.rows = 3;
  anotherGrid.columns = 2;
  ZoneArray negative = threeZoneArray;
  negative.zones[9] = -4;
  const std::vector<Case> cases = {
      {"another grid",
       anotherGrid,
       "the zone array is for a grid of 2 layers, 3 rows and 2 columns, but the budget file has "
       "2 layers, 2 rows and 3 columns",
       {}},
      {"negative",
       negative,
       "the zone number -4 at layer 2, row 2, column 1 of the zone array is negative",
       {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LibraryRun attempt;
    try {
      run(attempt, fromLayers(c.zones));
      ADD_FAILURE() << "no failure";
    } catch (const Error& failure) {
      EXPECT_EQ(failure.what(), c.message);
    }
    EXPECT_EQ(layersAsked, c.layersAsked);
  }

  // The writer's own failure stops the run with its message.
  LibraryRun refused;
  ZoneArray grid = threeZoneArray;
  grid.zones.clear();
  try {
    run(refused, ZoneInput::fromLayers(grid, [](std::int32_t, std::span<std::int32_t>) {
          throw Error("zones: no zone number");
        }));
    ADD_FAILURE() << "no failure";
  } catch (const Error& failure) {
    EXPECT_STREQ(failure.what(), "zones: no zone number");
    EXPECT_EQ(refused.recorder.message, "zones: no zone number");
  }
}

TEST(Library, AFailureCarriesItsUnitFileAndOffset) {
  LibraryRun attempt;
  const std::string bytes = twoLayerBudget().bytes();
  attempt.environment.files["M2.BUD"] = bytes.substr(0, bytes.size() - 3);
  StatementSink* const sinks[] = {&attempt.recorder};
  try {
    runBudget(attempt.environment, BudgetInput{"M2.BUD"}, ZoneInput::fromArray(threeZoneArray),
              RunOptions{}, sinks);
    ADD_FAILURE() << "no failure";
  } catch (const Error& failure) {
    EXPECT_EQ(failure.unit(), 12);
    EXPECT_EQ(failure.file(), "M2.BUD");
    ASSERT_TRUE(failure.byteOffset().has_value());
    EXPECT_FALSE(failure.lineNumber().has_value());
    EXPECT_EQ(failure.message(), failure.description() + " (unit 12, file M2.BUD, byte offset " +
                                     std::to_string(*failure.byteOffset()) + ")");
    EXPECT_EQ(attempt.recorder.message, failure.message());
  }
}

TEST(Library, TheCallersStopCheckStopsTheRunBetweenRecords) {
  LibraryRun stopped;
  int asked = 0;
  RunOptions options;
  options.stopRequested = [&asked] { return ++asked == 3; };
  try {
    run(stopped, ZoneInput::fromArray(threeZoneArray), options);
    ADD_FAILURE() << "no failure";
  } catch (const StopRequested& stop) {
    EXPECT_STREQ(stop.what(), "stopped at the caller's request");
  }
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(stopped.recorder.complete, false);
  EXPECT_TRUE(stopped.recorder.stopRequested);
  EXPECT_EQ(stopped.recorder.message, "stopped at the caller's request");
  // A later run on the same thread has no stop check of its own.
  LibraryRun later;
  run(later, ZoneInput::fromArray(threeZoneArray));
  EXPECT_EQ(later.recorder.complete, true);
}

// The width of the reals as the caller gives it, as --real-bytes: the file's own width reads
// as the decided one does, the other one is the file's failure, and a width the command line
// refuses stops the run before any file is read.
TEST(Library, TheWidthOfTheRealsIsTheCallers) {
  LibraryRun decided;
  run(decided, ZoneInput::fromArray(threeZoneArray));
  BudgetInput budget{"M2.BUD"};
  budget.realBytes = 4;
  LibraryRun given;
  run(given, ZoneInput::fromArray(threeZoneArray), {}, budget);
  expectSameStatements(given.recorder, decided.recorder);

  for (const int realBytes : {8, 5, -4}) {
    SCOPED_TRACE(realBytes);
    budget.realBytes = realBytes;
    LibraryRun attempt;
    try {
      run(attempt, ZoneInput::fromArray(threeZoneArray), {}, budget);
      ADD_FAILURE() << "no failure";
    } catch (const Error& failure) {
      EXPECT_EQ(attempt.recorder.complete, false);
      EXPECT_EQ(attempt.recorder.message, failure.what());
      if (realBytes == 8) {
        EXPECT_EQ(failure.unit(), 12);
        EXPECT_EQ(failure.file(), "M2.BUD");
      } else {
        EXPECT_NE(std::string(failure.what()).find(std::to_string(realBytes) + " bytes"),
                  std::string::npos)
            << failure.what();
        EXPECT_TRUE(attempt.recorder.statements.empty());
      }
    }
  }
}

// A budget file of the newer layout is read with its grid file, as --grid reads it.
TEST(Library, AGridFileReadsABudgetFileOfTheNewerLayout) {
  const std::string example =
      std::string(VARNOSTELK_SOURCE_DIR) + "/tests/data/newer-layout-example";
  BudgetInput budget{example + "/model.cbc"};
  ZoneArray oneZone{3, 20, 30, std::vector<std::int32_t>(3 * 20 * 30, 1), {}};
  StatementRecorder withoutGrid;
  StatementSink* const withoutGridSinks[] = {&withoutGrid};
  EXPECT_THROW(runBudget(budget, ZoneInput::fromArray(oneZone), RunOptions{}, withoutGridSinks),
               Error);
  EXPECT_EQ(withoutGrid.complete, false);

  budget.gridFile = example + "/model.dis.grb";
  StatementRecorder recorder;
  StatementSink* const sinks[] = {&recorder};
  runBudget(budget, ZoneInput::fromArray(oneZone), RunOptions{}, sinks);
  EXPECT_EQ(recorder.complete, true);
  ASSERT_FALSE(recorder.statements.empty());
  EXPECT_EQ(recorder.statements.front().zone, 1);

  // Its reals are 8 bytes wide: 8 reads it as 0 does, 4 is refused before any file is opened.
  budget.realBytes = 8;
  StatementRecorder eight;
  StatementSink* const eightSinks[] = {&eight};
  runBudget(budget, ZoneInput::fromArray(oneZone), RunOptions{}, eightSinks);
  EXPECT_EQ(eight.statements.size(), recorder.statements.size());
  budget = BudgetInput{"none.cbc"};
  budget.gridFile = "none.grb";
  budget.realBytes = 4;
  StatementRecorder four;
  StatementSink* const fourSinks[] = {&four};
  try {
    runBudget(budget, ZoneInput::fromArray(oneZone), RunOptions{}, fourSinks);
    ADD_FAILURE() << "no failure";
  } catch (const Error& failure) {
    EXPECT_STREQ(failure.what(),
                 "the width of the budget file's reals is 4 bytes, but a budget file read with a "
                 "binary grid file (the newer layout) has 8-byte reals only (give 8 or 0)");
    EXPECT_EQ(four.message, failure.what());
  }
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The handler of a signal, as a number to compare.
std::uintptr_t handlerOf(int signal) {
  struct sigaction action {};
  EXPECT_EQ(::sigaction(signal, nullptr, &action), 0);
  return (action.sa_flags & SA_SIGINFO) != 0 ? reinterpret_cast<std::uintptr_t>(action.sa_sigaction)
                                             : reinterpret_cast<std::uintptr_t>(action.sa_handler);
}

// Files on disk, through the entry point a caller uses: the listing and the table are written,
// and no signal action or new-handler is left behind (the sanitizers have handlers of their
// own, so what counts is that nothing changed).
TEST(Library, ARunOnDiskFilesLeavesTheProcessAsItWas) {
  const std::vector<int> signals = {SIGINT, SIGTERM, SIGHUP, SIGBUS, SIGPIPE, SIGXFSZ};
  std::vector<std::uintptr_t> before;
  for (const int signal : signals) before.push_back(handlerOf(signal));
  const std::new_handler newHandlerBefore = std::get_new_handler();
  const std::string budgetPath = scratchPath("library.bud");
  twoLayerBudget().save(budgetPath);
  StatementRecorder recorder;
  StatementSink* const sinks[] = {&recorder};
  RunOptions options;
  options.listingFile = scratchPath("library.bal");
  options.csvFile = scratchPath("library.csv");
  runBudget(BudgetInput{budgetPath}, ZoneInput::fromArray(threeZoneArray), options, sinks);
  EXPECT_EQ(recorder.complete, true);
  EXPECT_EQ(recorder.statements.size(), 9U);
  EXPECT_TRUE(std::filesystem::exists(options.listingFile));
  EXPECT_TRUE(std::filesystem::exists(options.csvFile));
  for (std::size_t i = 0; i < signals.size(); ++i) {
    SCOPED_TRACE(signals[i]);
    EXPECT_EQ(handlerOf(signals[i]), before[i]);
  }
  EXPECT_EQ(std::get_new_handler(), newHandlerBefore);
}

// A second run on the outputs of a run still going, in the same process (a caller's writer
// starts it at the first time step): it stops with the message of the file it finds held, the
// first it creates (the table), and leaves the outputs to the first run, which completes as if
// alone.
TEST(Library, ARunOnTheOutputsOfAnotherStopsAndLeavesThemToIt) {
  const std::string budgetPath = scratchPath("held.bud");
  twoLayerBudget().save(budgetPath);
  RunOptions options;
  options.listingFile = scratchPath("held.bal");
  options.csvFile = scratchPath("held.csv");
  runBudget(BudgetInput{budgetPath}, ZoneInput::fromArray(threeZoneArray), options, {});
  const std::string listing = fileBytes(options.listingFile);
  const std::string table = fileBytes(options.csvFile);
  std::filesystem::remove(options.listingFile);
  std::filesystem::remove(options.csvFile);

  class SecondRun final : public StatementSink {
   public:
    SecondRun(const std::string& budget, const RunOptions& options)
        : budget_(budget), options_(options) {}
    void startTimeStep(const TimeStepIdentity&) override {
      if (!message.empty()) return;
      try {
        runBudget(BudgetInput{budget_}, ZoneInput::fromArray(threeZoneArray), options_, {});
        message = "no failure";
      } catch (const Error& failure) {
        message = failure.what();
      }
    }
    void statement(const BudgetStatement&) override {}
    std::string message;

   private:
    std::string budget_;
    RunOptions options_;
  } second(budgetPath, options);
  StatementSink* const sinks[] = {&second};
  runBudget(BudgetInput{budgetPath}, ZoneInput::fromArray(threeZoneArray), options, sinks);
  EXPECT_EQ(second.message,
            "cannot write the CSV file: another run is writing it; wait for that run to end, or "
            "give the CSV file a name of its own (file " +
                options.csvFile + ")");
  EXPECT_EQ(fileBytes(options.listingFile), listing);
  EXPECT_EQ(fileBytes(options.csvFile), table);
}

}  // namespace
}  // namespace varnostelk::testing
