#include "budget/accm.h"
#include "common/run_failure.h"

namespace varnostelk {
void ACCM(std::span<const float>, std::span<const std::int32_t>, const GridSize&, ZoneFlowTally&, const TermLabel&, const RecordForm&, BudgetReader&) {}
}  // namespace varnostelk
