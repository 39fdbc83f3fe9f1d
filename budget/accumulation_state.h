#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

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
        termSums_(zoned_.runs()),
        wholeGrid_(static_cast<std::size_t>(grid.cellCount)) {}
  // The sums keep the zoned grid's runs.
  AccumulationState(const AccumulationState&) = delete;
  AccumulationState& operator=(const AccumulationState&) = delete;

  const ZonedGrid& zoned() const { return zoned_; }
  const GridSize& grid() const { return zoned_.grid(); }
  ConstantHeadCells& constantHead() { return constantHead_; }
  const ConstantHeadCells& constantHead() const { return constantHead_; }
  // The faces of a face-flow kind's direction for the current constant-head cells and records
  // of values of valueBytes, or nullptr
  // when there are too many. Then every face-flow record is held whole, and nothing is kept for
  // the faces any longer: the whole record and the kept faces never take memory together.
  DirectionFaces* facesFor(TermKind kind, std::size_t valueBytes) {
    DirectionFaces* faces = faces_.facesFor(kind, zoned_, constantHead_, valueBytes);
    if (faces_.wholeRecordsOnly()) zoned_.forgetBoundaries();
    return faces;
  }
  ZoneTermSums& termSums() { return termSums_; }
  // Room for a record held whole, in the precision of its values; that of 8-byte values is
  // made when first needed.
  template <typename Value>
  std::span<Value> wholeGrid() {
    if constexpr (std::is_same_v<Value, float>) {
      return wholeGrid_.span();
    } else {
      if (doubleWholeGrid_.size() < wholeGrid_.size()) {
        doubleWholeGrid_ = LargeTable<double>(wholeGrid_.size());
      }
      return doubleWholeGrid_.span();
    }
  }

 private:
  ZonedGrid zoned_;
  ConstantHeadCells constantHead_;
  FaceFlowCache faces_;
  ZoneTermSums termSums_;
  LargeTable<float> wholeGrid_;
  LargeTable<double> doubleWholeGrid_;
};

}  // namespace varnostelk
