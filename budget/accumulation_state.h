#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "budget/constant_head_cells.h"
#include "budget/face_flow_cache.h"
#include "budget/zone_term_sums.h"
#include "budget/zoned_grid.h"
#include "common/grid_size.h"
#include "common/large_table.h"

namespace varnostelk {

// What accumulation keeps for the whole run beside the tally, made once the zone grid is
// final: the zoned grid, the constant-head cells of the latest constant-head record (kept from
// time step to time step), the faces found from both, the scratch of the sums of ordinary
// terms, and room for a face-flow record held whole when its faces are too many to keep.
class AccumulationState {
 public:
  AccumulationState(ZoneNumbers zones, const GridSize& grid, ZonedGridLimits limits = {})
      : zoned_(zones, grid, limits),
        constantHead_(static_cast<std::size_t>(grid.cellCount)),
        wholeGrid_(static_cast<std::size_t>(grid.cellCount)) {}

  const ZonedGrid& zoned() const { return zoned_; }
  const GridSize& grid() const { return zoned_.grid(); }
  ConstantHeadCells& constantHead() { return constantHead_; }
  const ConstantHeadCells& constantHead() const { return constantHead_; }
  // The faces of a face-flow kind's direction for the current constant-head cells, or nullptr
  // when there are too many. Then every face-flow record is held whole, and nothing is kept for
  // the faces any longer: the whole record and the kept faces never take memory together.
  DirectionFaces* facesFor(TermKind kind) {
    DirectionFaces* faces = faces_.facesFor(kind, zoned_, constantHead_);
    if (faces_.wholeRecordsOnly()) zoned_.forgetBoundaries();
    return faces;
  }
  ZoneTermSums& termSums() { return termSums_; }
  std::span<float> wholeGrid() { return wholeGrid_.span(); }

 private:
  ZonedGrid zoned_;
  ConstantHeadCells constantHead_;
  FaceFlowCache faces_;
  ZoneTermSums termSums_;
  LargeTable<float> wholeGrid_;
};

}  // namespace varnostelk
