// The memory a run's tables take, as the start of a run estimates it to refuse a grid the
// machine cannot hold: 8-byte reals hold every face-flow record whole in their own precision.
#include "driver/machine_memory.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace varnostelk {
namespace {

GridSize gridOf(std::int32_t columns, std::int32_t rows, std::int32_t layers) {
  GridSize grid;
  grid.columns = columns;
  grid.rows = rows;
  grid.layers = layers;
  grid.cellsPerLayer = columns * rows;
  grid.cellCount = grid.cellsPerLayer * layers;
  return grid;
}

TEST(RunTableBytes, CountsTheWholeRecordInTheFilesPrecision) {
  struct Case {
    GridSize grid;
    int realBytes;
    std::uint64_t bytes;
  };
  // 10,000,000 cells of 50,000 a layer: zone number, constant-head flag and a value a cell;
  // layer indicators and two layers of values.
  for (const Case& c : {Case{gridOf(200, 250, 200), 4, 60'000'000 + 50'000 * 12},
                        Case{gridOf(200, 250, 200), 8, 100'000'000 + 50'000 * 20},
                        Case{gridOf(1, 1, 1), 4, 6 + 12}, Case{gridOf(1, 1, 1), 8, 10 + 20}}) {
    SCOPED_TRACE(std::to_string(c.grid.cellCount) + " cells, " + std::to_string(c.realBytes) +
                 "-byte reals");
    EXPECT_EQ(runTableBytes(c.grid, c.realBytes), c.bytes);
  }
}

}  // namespace
}  // namespace varnostelk
