/*
 * Builds zone file text to match the grid in a budget file's first header. Input too short for
 * that header, or with a grid out of range, gets a fixed one-cell text instead.
 */
#include "fuzz/fitting_zone_file.h"

#include <cstdint>
#include <cstring>

#include "common/limits.h"

namespace varnostelk::fuzz {

namespace {

constexpr std::string_view oneCellZoneFile = "1 1 1\nCONSTANT           1\n";
constexpr std::string_view compositeRecords = "   1   2\n   3   1   4\n";
// Grids up to this many cells get a zone of their own in every cell, larger ones one zone per
// layer; more layers than this are not spelled out.
constexpr std::int64_t cellByCellLimit = 2000;
constexpr std::int64_t spelledLayerLimit = 2000;

// Copies the bytes because the offset may be unaligned; the 64-bit result lets even the lowest
// 32-bit value be negated.
std::int64_t headerInt(std::string_view bytes, std::size_t offset) {
  std::int32_t value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

}  // namespace

std::string zoneFileFitting(std::string_view budgetFile) {
  if (budgetFile.size() < 36) return std::string(oneCellZoneFile);
  const std::int64_t columns = headerInt(budgetFile, 24);
  const std::int64_t rows = headerInt(budgetFile, 28);
  const std::int64_t layerCount = headerInt(budgetFile, 32);
  const std::int64_t layers = layerCount < 0 ? -layerCount : layerCount;
  // Columns times rows is tested first, so the product with layers is formed only from bounded
  // factors.
  if (columns <= 0 || rows <= 0 || layers <= 0 || layers > spelledLayerLimit ||
      columns * rows > maxCells || columns * rows * layers > maxCells) {
    return std::string(oneCellZoneFile);
  }

  std::string zones =
      std::to_string(layers) + " " + std::to_string(rows) + " " + std::to_string(columns) + "\n";
  const bool cellByCell = columns * rows * layers <= cellByCellLimit;
  for (std::int64_t layer = 1; layer <= layers; ++layer) {
    if (!cellByCell) {
      const std::string zone = std::to_string(layer % 4);
      // Right-aligns the zone in ten characters: layer 5 gives zone 1 after nine spaces.
      zones += "CONSTANT  " + std::string(10 - zone.size(), ' ') + zone + "\n";
      continue;
    }
    zones += "INTERNAL\n";
    for (std::int64_t row = 1; row <= rows; ++row) {
      for (std::int64_t column = 1; column <= columns; ++column) {
        // Neighbours along a row, column or layer differ by 2, 1 or 3 modulo 5, so they never
        // share a zone.
        zones += std::to_string((row + 2 * column + 3 * layer) % 5);
        zones += column < columns ? ' ' : '\n';
      }
    }
  }
  return zones + std::string(compositeRecords);
}

}  // namespace varnostelk::fuzz
