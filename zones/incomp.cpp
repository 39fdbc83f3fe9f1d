#include "zones/incomp.h"
#include "common/run_failure.h"

namespace varnostelk {
void INCOMP(CompositeZoneList&, LineSource&, std::int32_t, LineSink&) {}
}  // namespace varnostelk
