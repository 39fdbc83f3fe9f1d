#pragma once

#include <string>
#include <string_view>

namespace varnostelk::fuzz {

// A zone file for the grid that the first record of `budgetFile` gives, so that a fuzzed budget
// file gets past zone input to accumulation and the reports: zones 0 to 4 spread over the cells
// (whole layers on large grids) and two composite zones. A grid the run refuses, or one with
// too many layers to spell out, gets a one-cell zone file, which the run either never reads or
// refuses as the zone file of another grid.
std::string zoneFileFitting(std::string_view budgetFile);

}  // namespace varnostelk::fuzz
