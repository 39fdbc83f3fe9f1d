#include "report/comppr.h"
#include "common/run_failure.h"

namespace varnostelk {
void COMPPR(std::int32_t, std::int32_t, const ZoneFlowTally&, std::int32_t, LineSink&, std::string_view, const CompositeZoneList&) {}
}  // namespace varnostelk
