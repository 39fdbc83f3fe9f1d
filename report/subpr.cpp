#include "report/subpr.h"
#include "common/run_failure.h"

namespace varnostelk {
void SUBPR(std::int32_t, std::int32_t, ZoneFlowTally&, std::int32_t, LineSink&, std::string_view) {}
}  // namespace varnostelk
