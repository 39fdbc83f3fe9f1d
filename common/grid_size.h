#pragma once

#include <cstdint>

namespace varnostelk {

// The model grid, fixed by the first record of the budget file. Cells are numbered
// column fastest, then row, then layer, all from 1.
struct GridSize {
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  std::int32_t layers = 0;
  std::int32_t cellsPerLayer = 0;
  std::int32_t cellCount = 0;
};

}  // namespace varnostelk
