#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "common/run_failure.h"
#include "driver/run_environment.h"
#include "driver/run_settings.h"
#include "varnostelk/budget_statement.h"
#include "zones/zones_in_memory.h"

namespace varnostelk {

// The whole run: banner, grid scan, zone input, record loop, reports. Returns the exit
// status: 0 for a complete run, 1 when the run stopped early, after writing one message on
// `errors` (the empty budget file also says so on the console). The settings name the files;
// the defaults are the fixed names in the working directory. Every statement goes to the
// listing's pages, to the CSV table when the settings name one, and then to each of `sinks`.
int VARNOS(RunEnvironment& environment, std::ostream& errors, const RunSettings& settings = {},
           std::span<StatementSink* const> sinks = {});

// What a front end adds to the settings of a run.
struct RunExtras {
  // The zones, given in memory instead of by the zone file of the settings; none: the file.
  const ZonesInMemory* zonesInMemory = nullptr;
  // Writers of statements, after the listing's pages and the CSV table.
  std::span<StatementSink* const> sinks;
  // Asked where the run looks for stop signals; true stops it (StopRequested).
  std::function<bool()> stopCheck;
  // False: no listing file is created, and the listing's lines go nowhere.
  bool writeListing = true;
};

// How a run ended.
struct RunOutcome {
  bool complete = false;
  // Stopped by a stop signal or the caller's stop check.
  bool stopRequested = false;
  // Why the run stopped, as VARNOS writes it on standard error after "varnostelk: "; empty
  // for a complete run.
  std::string message;
  // The failure that stopped the run, with its file and place, whenever the message is that
  // of one failure; one of the message alone when the listing or a writer failed besides;
  // none for a run stopped by something else (memory that ran out).
  std::optional<RunFailure> failure;
};

// The whole run of VARNOS, which reports nothing on standard error: every writer is told how
// it ended (StatementSink::finishRun) and the listing keeps what was written before a stop.
RunOutcome executeRun(RunEnvironment& environment, const RunSettings& settings,
                      const RunExtras& extras);

}  // namespace varnostelk
