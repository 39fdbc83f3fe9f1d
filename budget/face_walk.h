#pragma once

#include <cstddef>
#include <cstdint>

#include "budget/term_labels.h"
#include "common/grid_size.h"

namespace varnostelk {

// The faces of one direction. The grid splits into blockCount runs of blockSize cells; within
// a run, cell o and cell o + stride are neighbours for o < blockSize - stride.
struct FaceWalk {
  std::size_t stride = 1;
  std::size_t blockSize = 1;
  std::size_t blockCount = 0;
  std::int32_t cellsAlong = 0;  // cells along the direction

  // Cells of a run that have an upper neighbour.
  std::size_t facesPerBlock() const { return blockSize - stride; }
};

// The position of a cell within its run of a walk, for cells asked about in increasing order.
class BlockPosition {
 public:
  explicit BlockPosition(const FaceWalk& walk) : blockSize_(walk.blockSize) {}
  std::size_t of(std::size_t cell) {
    while (cell - base_ >= blockSize_) base_ += blockSize_;
    return cell - base_;
  }

 private:
  std::size_t blockSize_;
  std::size_t base_ = 0;
};

// kind is one of the three face-flow kinds.
inline FaceWalk faceWalkFor(TermKind kind, const GridSize& grid) {
  const auto columns = static_cast<std::size_t>(grid.columns);
  const auto rows = static_cast<std::size_t>(grid.rows);
  const auto layers = static_cast<std::size_t>(grid.layers);
  switch (kind) {
    case TermKind::flowRightFace:
      return {1, columns, rows * layers, grid.columns};
    case TermKind::flowFrontFace:
      return {columns, columns * rows, layers, grid.rows};
    default:
      return {columns * rows, columns * rows * layers, 1, grid.layers};
  }
}

}  // namespace varnostelk
