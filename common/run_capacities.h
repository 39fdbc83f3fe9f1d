#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/limits.h"

namespace varnostelk {

// The capacities of one run's tables, fixed before the first record is read. The defaults are
// those of a run with no options; --max-cells, --max-zones and --max-terms raise them.
struct RunCapacities {
  std::int32_t maxCells = varnostelk::maxCells;
  std::int32_t maxZoneNumber = varnostelk::maxZoneNumber;
  std::int32_t maxTermSlots = varnostelk::maxTermSlots;
};

// The largest capacities the options take: cell numbers are 32-bit, and every zone
// number must fit the 3-column fields of the pages and of the zone echo.
inline constexpr std::int32_t largestMaxCells = INT32_MAX;
inline constexpr std::int32_t largestMaxZoneNumber = 999;
inline constexpr std::int32_t largestMaxTermSlots = 999;

// What a limit message adds after "exceeds the limit of ...": how to raise the limit, or, when
// `needed` is beyond what the option takes, how far it goes. option is "--max-cells" or the like.
std::string raiseLimitHint(std::int64_t needed, std::int64_t largest, std::string_view option);

}  // namespace varnostelk
