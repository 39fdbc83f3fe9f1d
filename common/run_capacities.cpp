/*
 * Words the end of a limit message; a need equal to the largest value can still be met.
 */
#include "common/run_capacities.h"

namespace varnostelk {

std::string raiseLimitHint(std::int64_t needed, std::int64_t largest, std::string_view option) {
  if (needed <= largest) return " (use " + std::string(option) + " to raise it)";
  return " (" + std::string(option) + " takes at most " + std::to_string(largest) + ")";
}

}  // namespace varnostelk
