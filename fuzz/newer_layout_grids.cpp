/*
 * Builds a few small fixed grids, each paired with a zone text made from that grid's own layer,
 * row and column counts, so that the two agree.
 */
#include "fuzz/newer_layout_grids.h"

#include "tools/budget_writer/newer_budget_writer.h"

namespace varnostelk::fuzz {

namespace {

// Zone 1 in the first layer, 2 in the others.
std::string zonesByLayer(const GridFileContents& grid) {
  std::string text = std::to_string(grid.layers) + " " + std::to_string(grid.rows) + " " +
                     std::to_string(grid.columns) + "\n";
  for (std::int32_t k = 0; k < grid.layers; ++k) {
    text += std::string("CONSTANT") + std::string(11, ' ') + (k == 0 ? "1" : "2") + "\n";
  }
  return text;
}

FuzzGrid fuzzGrid(const GridFileContents& grid) {
  return {gridFileBytes(grid), zonesByLayer(grid)};
}

}  // namespace

const std::vector<FuzzGrid>& newerLayoutGrids() {
  // Built on the first call and kept afterwards, so references to the grids stay valid from one
  // input to the next.
  static const std::vector<FuzzGrid> grids{
      fuzzGrid(structuredGrid(2, 2, 3, {1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1})),
      fuzzGrid(structuredGrid(3, 1, 2, {1, 1, -1, 0, 1, 1})),
      fuzzGrid(vertexGrid(2, {{1, 3}, {0, 2}, {1, 3}, {0, 2}})),
  };
  return grids;
}

}  // namespace varnostelk::fuzz
