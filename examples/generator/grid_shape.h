#pragma once

#include <cstdint>

namespace varnostelk::example {

// The block-centred grid of the example model. Cells are held column fastest, then row,
// then layer, all indices from 0 here; the budget file numbers them from 1.
struct GridShape {
  int layers = 0;
  int rows = 0;
  int columns = 0;

  int cellsPerLayer() const { return rows * columns; }
  int cellCount() const { return layers * rows * columns; }
  int index(int layer, int row, int column) const {
    return (layer * rows + row) * columns + column;
  }
  int layerOf(int cell) const { return cell / cellsPerLayer(); }
  int rowOf(int cell) const { return cell % cellsPerLayer() / columns; }
  int columnOf(int cell) const { return cell % columns; }
  // The cell number a budget list entry carries.
  std::int32_t cellNumber(int cell) const { return static_cast<std::int32_t>(cell + 1); }
};

}  // namespace varnostelk::example
