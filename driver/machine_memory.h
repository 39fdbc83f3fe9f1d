#pragma once

#include "common/grid_size.h"

namespace varnostelk {

// False when the run's tables for the grid could not be held: the memory they take when a
// run fills them (a byte of zone number, a byte of constant-head flag and a whole record of
// 4-byte values per cell, and a layer-indicator record's tables) exceeds the machine's
// physical memory or the process's limits on memory.
bool machineCanHold(const GridSize& grid);

}  // namespace varnostelk
