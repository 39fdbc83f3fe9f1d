#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "budget/zone_flow_tally.h"
#include "budget/zone_runs.h"
#include "common/vector_width.h"

namespace varnostelk {

// The sums of one ordinary grid-form term per zone while its values arrive in pieces, in cell
// order. Each zone's inflow and outflow receive the values of its cells in cell order, as
// adding cell after cell into the tally would; zeros are passed over (adding +0.0 changes no
// sum), so sparse grids cost little. Nothing reaches the tally before storeTo. One object
// serves record after record (start begins each).
//
// A piece that is mostly zero is summed visiting only its non-zero values; any other piece is
// summed zone by zone, four zones side by side, along the runs of each zone (found once for
// the zone grid) or, without runs, run after run of the zone grid. Each piece is summed in the
// loops of the run's vector width.
class ZoneTermSums {
 public:
  // runs: those of the zone grid with their end mark, or none when there are too many.
  explicit ZoneTermSums(std::span<const ZoneRun> runs);

  // Begins a record: the sums start from the slot's sums in the tally.
  void start(const ZoneFlowTally& tally, std::int32_t slot);

  // Adds the cells firstCell .. firstCell + values.size() - 1 (index 0 = cell 1); zones is the
  // whole zone grid (std::uint8_t, std::uint16_t or std::int32_t zone numbers), whose runs are
  // those given when made. Pieces come in cell order. Value is float or double, the precision
  // of the budget file: only the loads differ.
  template <typename Zone, typename Value>
  void add(const Zone* zones, std::size_t firstCell, std::span<const Value> values);

  void storeTo(ZoneFlowTally& tally, std::int32_t slot) const;

 private:
  // Cells start .. end - 1 of one zone.
  struct CellRange {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
  };
  template <typename Value>
  class ZoneLanes;

  // add() in the loops of vector width W.
  template <VectorWidth W, typename Zone, typename Value>
  void addPiece(const Zone* zones, std::size_t firstCell, std::span<const Value> values);
  template <VectorWidth W, typename Value>
  void addByZoneRuns(std::size_t firstCell, std::span<const Value> values);

  std::span<const ZoneRun> runs_;
  // The runs of each zone 1.. in cell order: those of zone z are
  // zoneRuns_[zoneFirstRun_[z] .. zoneFirstRun_[z + 1] - 1].
  std::vector<CellRange> zoneRuns_;
  std::vector<std::uint32_t> zoneFirstRun_;
  // Per record: each zone's first run not yet summed whole.
  std::vector<std::uint32_t> nextRun_;
  // Per piece: the cells and runs of each zone in it, and the zones that have any.
  std::vector<std::uint32_t> cellsInPiece_;
  std::vector<std::uint32_t> runsInPiece_;
  std::vector<std::uint32_t> zonesInPiece_;
  // Zones 0..; those above the tally's highest zone are not stored.
  std::vector<FlowPair> sums_;
};

}  // namespace varnostelk
