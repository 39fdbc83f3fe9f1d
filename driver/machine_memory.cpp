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

bool machineCanHold(const GridSize& grid) {
  const auto cells = static_cast<std::uint64_t>(grid.cellCount);
  // Zone number, constant-head flag and the value of a record held whole for every cell; the
  // layer indicators, values and a piece of a layer-indicator record for every cell of a layer.
  const std::uint64_t needed =
      cells * (1 + 1 + 4) + static_cast<std::uint64_t>(grid.cellsPerLayer) * (4 + 4 + 4);
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0 &&
      needed > static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize)) {
    return false;
  }
  return needed <= limitOf(RLIMIT_AS) && needed <= limitOf(RLIMIT_DATA);
}

}  // namespace varnostelk
