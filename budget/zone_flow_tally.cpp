#include "budget/zone_flow_tally.h"
#include "common/run_failure.h"

namespace varnostelk {
void ZoneFlowTally::clearTimeStep(std::int32_t) { nextTermSlot = 1; }
}  // namespace varnostelk
