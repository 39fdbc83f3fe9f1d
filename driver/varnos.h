#pragma once

#include <ostream>
#include <span>

#include "driver/run_environment.h"
#include "driver/run_settings.h"
#include "varnostelk/budget_statement.h"

namespace varnostelk {

// The whole run: banner, grid scan, zone input, record loop, reports. Returns the exit
// status: 0 for a complete run, 1 when the run stopped early, after writing one message on
// `errors` (the empty budget file also says so on the console). The settings name the files;
// the defaults are the fixed names in the working directory. Every statement goes to the
// listing's pages, to the CSV table when the settings name one, and then to each of `sinks`.
int VARNOS(RunEnvironment& environment, std::ostream& errors, const RunSettings& settings = {},
           std::span<StatementSink* const> sinks = {});

}  // namespace varnostelk
