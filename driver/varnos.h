#pragma once

#include <ostream>

#include "driver/run_environment.h"
#include "driver/run_settings.h"

namespace varnostelk {

// The whole run: banner, grid scan, zone input, record loop, reports. Returns the exit
// status: 0 for a complete run, 1 when the run stopped early, after writing one message on
// `errors` (the empty budget file also says so on the console). The settings name the files;
// the defaults are the fixed names in the working directory.
int VARNOS(RunEnvironment& environment, std::ostream& errors, const RunSettings& settings = {});

}  // namespace varnostelk
