#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "budget/zone_flow_tally.h"
#include "budget/zone_runs.h"

namespace varnostelk {

// The sums of one ordinary grid-form term per zone while its values arrive in pieces, in cell
// order. Each zone's inflow and outflow receive the values of its cells in cell order, as
// adding cell after cell into the tally would; zeros are passed over (adding +0.0 changes no
// sum), so sparse grids cost little. Nothing reaches the tally before storeTo. One object
// serves record after record (start begins each); its scratch grows only to the most zone
// runs one piece has held.
class ZoneTermSums {
 public:
  // Begins a record: the sums start from the slot's sums in the tally.
  void start(const ZoneFlowTally& tally, std::int32_t slot);

  // Adds the cells firstCell .. firstCell + values.size() - 1 (index 0 = cell 1); zones is the
  // whole zone grid (std::uint8_t, std::uint16_t or std::int32_t zone numbers).
  template <typename Zone>
  void add(const Zone* zones, std::size_t firstCell, std::span<const float> values);
  // The same with the zone grid given as its runs (with their end mark).
  void add(std::span<const ZoneRun> runs, std::size_t firstCell, std::span<const float> values);

  void storeTo(ZoneFlowTally& tally, std::int32_t slot) const;

  // The cells of one zone run that lie in the current piece.
  struct Segment {
    std::uint32_t offset = 0;  // in the piece
    std::uint32_t count = 0;
  };

 private:
  void addSideBySide(const float* values);

  // Zones 0..highestZone of the tally.
  std::vector<FlowPair> sums_;
  // The segments of the current piece grouped by zone, each zone's in cell order.
  std::vector<Segment> segments_;
  std::vector<std::uint32_t> zoneStart_;  // zones 0..highestZone + 1
  std::vector<std::uint32_t> nextSegment_;
};

}  // namespace varnostelk
