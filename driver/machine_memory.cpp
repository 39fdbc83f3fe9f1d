#include "driver/machine_memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>

namespace varnostelk {

namespace {

// The bytes a limit of the process allows, or UINT64_MAX when it has none.
std::uint64_t limitOf(int resource) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

}  // namespace

std::uint64_t runTableBytes(const GridSize& grid, int realBytes) {
  const auto cells = static_cast<std::uint64_t>(grid.cellCount);
  const auto real = static_cast<std::uint64_t>(realBytes);
  // The layer indicators, and the values and a piece of a layer-indicator record.
  const std::uint64_t layerTables = static_cast<std::uint64_t>(grid.cellsPerLayer) * (4 + 2 * real);
  return cells * (1 + 1 + real) + layerTables;
}

bool machineCanHold(const GridSize& grid, int realBytes) {
  const std::uint64_t needed = runTableBytes(grid, realBytes);
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0 &&
      needed > static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize)) {
    return false;
  }
  return needed <= limitOf(RLIMIT_AS) && needed <= limitOf(RLIMIT_DATA);
}

}  // namespace varnostelk
