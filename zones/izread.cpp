#include "zones/izread.h"
#include "common/run_failure.h"

namespace varnostelk {
void IZREAD(std::span<std::int32_t>, const GridSize&, LineSource&, TextFileOpener&, LineSink&, std::int32_t&) {}
}  // namespace varnostelk
