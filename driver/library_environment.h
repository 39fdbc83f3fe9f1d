#pragma once

#include <span>
#include <string>

#include "driver/run_environment.h"
#include "textin/line_source.h"
#include "varnostelk/varnostelk.h"

namespace varnostelk {

// The library's entry points with the files of `environment` in place of the working
// directory's (tests run them on files held in memory).
void runBudget(RunEnvironment& environment, const BudgetInput& budget, const ZoneInput& zones,
               const RunOptions& options, std::span<StatementSink* const> sinks);
ZoneArray readZoneFile(TextFileOpener& opener, const std::string& zoneFile,
                       const Capacities& capacities);

}  // namespace varnostelk
