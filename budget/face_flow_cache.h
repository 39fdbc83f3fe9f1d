#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "budget/face_walk.h"
#include "budget/term_labels.h"
#include "budget/zone_flow_tally.h"
#include "common/grid_size.h"

namespace varnostelk {

// The faces of one direction that a face-flow record can add anything across: faces between
// cells of different zones (unless both are constant-head) for passes 1 and 2, and faces
// between a constant-head cell of a zone and a cell that is not constant-head for pass 3. The
// faces between zones are found once for the zone grid, as runs of consecutive faces; those
// of the constant-head cells again whenever the flags change, from the list of flagged cells.
// A record then costs one read of its values, keeping those at these faces, and exactly the
// additions of the three passes, in their order.
class DirectionFaces {
 public:
  // False when the runs of faces between zones in this direction would take more than
  // limitBytes.
  bool findZoneBoundaries(const FaceWalk& walk, const std::int32_t* zones, std::size_t limitBytes);
  // False when everything kept for the direction would take more than limitBytes.
  bool findForFlags(const FaceWalk& walk, const std::int32_t* zones, const ZoneFlowTally& tally,
                    std::size_t limitBytes);

  // Keeps the values of a record at the faces while the values arrive in cell order; cells
  // that no piece covers have the value 0.
  void startGathering();
  void gather(std::size_t firstCell, std::span<const float> values);
  void finishGathering();

  // Passes 1 and 2 into the zone exchange matrix, then pass 3 into the constant-head slot.
  void addTo(ZoneFlowTally& tally) const;

 private:
  // Consecutive faces (by the index of their lower cell) between the same two zones.
  struct BoundaryRun {
    std::uint32_t firstCell = 0;
    std::uint32_t count = 0;
    std::uint8_t zone = 0;       // of the lower cells
    std::uint8_t upperZone = 0;  // of their upper neighbours
  };
  // Values kept end to end in cell order: those of cells firstCell .. firstCell + count - 1
  // from kept index keptStart on.
  struct KeptRange {
    std::uint32_t firstCell = 0;
    std::uint32_t count = 0;
    std::uint32_t keptStart = 0;
  };
  // Kept values keptStart .. keptStart + count - 1 added into exchange (lo, hi).
  struct ExchangeRun {
    std::uint32_t keptStart = 0;
    std::uint32_t count = 0;
    std::uint8_t lo = 0;
    std::uint8_t hi = 0;
  };
  // Pass 3: `count` consecutive additions into the constant-head sum of `zone`.
  struct ZoneRun {
    std::uint32_t count = 0;
    std::uint8_t zone = 0;
  };
  static constexpr std::uint32_t reversedBit = std::uint32_t{1} << 31;

  void keepBoundaryFaces(const BoundaryRun& run, std::uint32_t firstCell, std::uint32_t count);
  bool findConstantHeadFaces(const FaceWalk& walk, const std::int32_t* zones,
                             const ZoneFlowTally& tally, std::size_t limitBytes);
  std::size_t exchangeBytes() const;

  std::vector<BoundaryRun> boundaries_;
  std::vector<KeptRange> ranges_;
  std::vector<float> kept_;
  std::array<std::vector<ExchangeRun>, 2> exchangePasses_;  // pass 1, pass 2 (reversed)
  std::vector<std::uint32_t> flaggedCells_;                 // scratch, ascending
  std::vector<std::uint32_t> constantHeadPositions_;        // ascending, each once
  std::vector<float> constantHeadKept_;
  std::vector<std::uint32_t> constantHeadAdditions_;  // kept index, reversedBit for the lower face
  std::vector<ZoneRun> constantHeadRuns_;
  std::size_t nextRange_ = 0;
  std::size_t rangeDone_ = 0;  // cells of ranges_[nextRange_] already kept
  std::size_t nextConstantHeadPosition_ = 0;
};

// The faces of every direction, found when a face-flow record first needs them and kept until
// the zone grid, the grid or the constant-head flags change. The zone grid must not be
// changed in place while the cache is used (clear() forgets everything).
class FaceFlowCache {
 public:
  // What a direction keeps takes at most as many bytes as a grid of values (1 MB at least),
  // or fixedLimitBytes when that is given; beyond that its records go over the whole grid.
  explicit FaceFlowCache(std::size_t fixedLimitBytes = 0) : fixedLimitBytes_(fixedLimitBytes) {}

  // The faces of the direction of a face-flow kind, or nullptr when there are too many.
  DirectionFaces* facesFor(TermKind kind, std::span<const std::int32_t> zoneGrid,
                           const GridSize& grid, const ZoneFlowTally& tally);
  void clear();

 private:
  struct Direction {
    bool zonesFound = false;
    bool zonesUsable = false;
    bool flagsFound = false;
    bool flagsUsable = false;
    const std::int32_t* zones = nullptr;
    std::size_t zoneCount = 0;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::int32_t layers = 0;
    std::uint64_t flagsVersion = 0;
    DirectionFaces faces;
  };

  std::size_t fixedLimitBytes_;
  std::array<Direction, 3> directions_;
};

}  // namespace varnostelk
