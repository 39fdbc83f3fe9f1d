// The zone grid's storage: one byte a cell until a zone needs two, negative numbers as 0.
#include "common/zone_grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace varnostelk {
namespace {

std::vector<std::int32_t> contents(const ZoneGrid& grid) {
  std::vector<std::int32_t> zones(grid.size());
  for (std::size_t cell = 0; cell < grid.size(); ++cell) zones[cell] = grid[cell];
  return zones;
}

TEST(ZoneGrid, StoresRowsOfAnyLengthInOneByteThenInTwo) {
  // 37 cells: two runs of sixteen stored together and a remainder one by one.
  std::vector<std::int32_t> row(37);
  for (std::size_t k = 0; k < row.size(); ++k) row[k] = static_cast<std::int32_t>(k * 7);
  row[3] = -1;
  row[20] = -2147483647 - 1;
  row[36] = 255;
  ZoneGrid grid(40);
  grid.store(1, row);
  EXPECT_EQ(grid.bytesPerCell(), 1u);
  std::vector<std::int32_t> expected(40, 0);
  for (std::size_t k = 0; k < row.size(); ++k) expected[k + 1] = row[k] < 0 ? 0 : row[k];
  EXPECT_EQ(contents(grid), expected);

  // A zone above 255 widens the grid and keeps what it held; one above 65535 shows as 65535.
  grid.store(38, std::vector<std::int32_t>{256, 70000});
  EXPECT_EQ(grid.bytesPerCell(), 2u);
  expected[38] = 256;
  expected[39] = 65535;
  EXPECT_EQ(contents(grid), expected);
  grid.store(0, std::vector<std::int32_t>{-5});
  EXPECT_EQ(grid[0], 0);
}

}  // namespace
}  // namespace varnostelk
