#pragma once

#include <cstdint>

#include "common/grid_size.h"

namespace varnostelk {

// The bytes of the run's tables for the grid once a run has filled them, for a budget file of
// `realBytes`-byte reals: a byte of zone number and a byte of constant-head flag per cell, a
// whole face-flow record of values per cell (of 4-byte values where faces are too many to keep;
// 8-byte values are always held whole, in their own precision), and a layer-indicator
// record's tables per cell of a layer.
std::uint64_t runTableBytes(const GridSize& grid, int realBytes);

// False when the run's tables could not be held: runTableBytes exceeds the machine's physical
// memory or the process's limits on memory.
bool machineCanHold(const GridSize& grid, int realBytes);

}  // namespace varnostelk
