#pragma once

#include <string>

#include "driver/memory_environment.h"

namespace varnostelk::fuzz {

// What every whole run must end with, whatever its input: status 0 with nothing on standard
// error or the console, or status 1 with either the empty budget file's console line or one
// message on standard error that names the failure, its unit and its file; a budget table, when
// the run keeps one, of its header line and whole rows. An internal error, running out of
// memory or any other outcome is a finding.
void checkRunOutcome(int status, const std::string& errors, const MemoryEnvironment& environment);

}  // namespace varnostelk::fuzz
