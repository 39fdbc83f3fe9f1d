#pragma once

#include <ostream>

#include "driver/run_environment.h"

namespace varnostelk {

// The whole run: banner, grid scan, zone input, record loop, reports. Returns the exit
// status: 0 for a complete run, 1 when the run stopped early, after writing one message on
// `errors` (the empty budget file says so on the console instead).
int VARNOS(RunEnvironment& environment, std::ostream& errors);

}  // namespace varnostelk
