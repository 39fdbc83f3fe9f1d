/*
 * Turns the counts in the first record's header into the grid of the run, or refuses them with a
 * message that points at the column count. The counts are widened to 64 bits and the layer count
 * loses its sign, then they are checked, and only after that are they narrowed into a GridSize.
 */
#include "budgetfile/first_record_grid.h"

#include "budgetfile/budget_file_format.h"
#include "common/limits.h"
#include "common/run_capacities.h"
#include "common/run_failure.h"

namespace varnostelk {

namespace {

// std::to_string takes no 128-bit integer, so the digits are built from the last to the first.
// Adding 1 before negating keeps the lowest value from overflowing.
std::string decimal(__int128 value) {
  if (value == 0) return "0";
  const bool negative = value < 0;
  unsigned __int128 magnitude = negative ? static_cast<unsigned __int128>(-(value + 1)) + 1
                                         : static_cast<unsigned __int128>(value);
  std::string digits;
  while (magnitude > 0) {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  }
  return negative ? "-" + digits : digits;
}

}  // namespace

std::string FirstRecordSizes::text() const {
  return std::to_string(columns) + " columns, " + std::to_string(rows) + " rows and " +
         std::to_string(layers) + " layers";
}

FirstRecordSizes sizesOfFirstRecord(const BudgetRecordHeader& first) {
  // Widened first, since the magnitude of -2147483648 does not fit in 32 bits.
  const std::int64_t layerCount = first.layerCount;
  return {first.columnCount, first.rowCount, layerCount < 0 ? -layerCount : layerCount};
}

GridSize gridOfFirstRecord(const BudgetRecordHeader& first, std::int32_t cellLimit,
                           std::string_view fileName) {
  const FirstRecordSizes sizes = sizesOfFirstRecord(first);
  const std::uint64_t at = budgetFileFormat::columnCountOffset;
  if (sizes.columns <= 0 || sizes.rows <= 0 || sizes.layers == 0) {
    throw fileFailureAtOffset("the first record of the budget file gives a grid of " + sizes.text(),
                              budgetFileUnit, fileName, at);
  }
  // Three 31-bit factors can reach about 2^93, past 64 bits.
  const __int128 cells = static_cast<__int128>(sizes.columns) * sizes.rows * sizes.layers;
  if (cells > cellLimit) {
    const std::int64_t shownCells =
        cells > INT64_MAX ? INT64_MAX : static_cast<std::int64_t>(cells);
    throw fileFailureAtOffset("grid of " + decimal(cells) + " cells exceeds the limit of " +
                                  std::to_string(cellLimit) + " cells" +
                                  raiseLimitHint(shownCells, largestMaxCells, "--max-cells") +
                                  ": the first record gives " + sizes.text(),
                              budgetFileUnit, fileName, at);
  }
  // Each size is at least 1 and their product is within a 32-bit limit, so no narrowing or partial
  // product overflows: 400, 500 and 30 give 200000 and 6000000.
  GridSize grid;
  grid.columns = static_cast<std::int32_t>(sizes.columns);
  grid.rows = static_cast<std::int32_t>(sizes.rows);
  grid.layers = static_cast<std::int32_t>(sizes.layers);
  grid.cellsPerLayer = grid.columns * grid.rows;
  grid.cellCount = grid.cellsPerLayer * grid.layers;
  return grid;
}

}  // namespace varnostelk
