#include "fuzz/newer_layout_grids.h"

#include "tools/budget_writer/newer_budget_writer.h"

namespace varnostelk::fuzz {

namespace {

// Zone 1 in the first layer, 2 in the others; an unstructured grid's nodes in one array, zone 1
// for the first `firstLayerNodes` of them.
std::string zonesByLayer(const GridFileContents& grid, std::int32_t firstLayerNodes) {
  std::string text = std::to_string(grid.layers) + " " + std::to_string(grid.rows) + " " +
                     std::to_string(grid.columns) + "\n";
  if (grid.unstructured) {
    text += "INTERNAL" + std::string(40, ' ') + "-1\n";
    for (std::int32_t n = 0; n < grid.columns; ++n) text += n < firstLayerNodes ? "1 " : "2 ";
    return text + "\n";
  }
  for (std::int32_t k = 0; k < grid.layers; ++k) {
    text += std::string("CONSTANT") + std::string(11, ' ') + (k == 0 ? "1" : "2") + "\n";
  }
  return text;
}

FuzzGrid fuzzGrid(const GridFileContents& grid, std::int32_t firstLayerNodes = 0) {
  return {grid, gridFileBytes(grid), zonesByLayer(grid, firstLayerNodes)};
}

}  // namespace

const std::vector<FuzzGrid>& newerLayoutGrids() {
  static const std::vector<FuzzGrid> grids{
      fuzzGrid(structuredGrid(2, 2, 3, {1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1})),
      fuzzGrid(structuredGrid(3, 1, 2, {1, 1, -1, 0, 1, 1})),
      fuzzGrid(vertexGrid(2, {{1, 3}, {0, 2}, {1, 3}, {0, 2}})),
      fuzzGrid(refinedGrid(2, 2, 0, 0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}), 7),
  };
  return grids;
}

}  // namespace varnostelk::fuzz
