#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "budget/face_walk.h"
#include "budget/term_labels.h"
#include "budget/zone_runs.h"
#include "common/grid_size.h"
#include "common/zone_grid.h"

namespace varnostelk {

// Consecutive faces of one direction (by the index of their lower cell) between the same two
// zones.
struct ZoneBoundaryRun {
  std::uint32_t firstCell = 0;
  std::uint32_t count = 0;
  std::uint16_t zone = 0;       // of the lower cells
  std::uint16_t upperZone = 0;  // of their upper neighbours
};

// The zone number of every cell (index 0 = cell 1) as the zone grid holds them: one byte, two
// bytes (the run's zone grid) or four (tests and benchmarks) a cell. visit(f) calls f with a
// pointer to the numbers, so that the loops over cells are compiled for each width.
class ZoneNumbers {
 public:
  ZoneNumbers(std::span<const std::int32_t> zones)
      : numbers_(zones.data()), size_(zones.size()), width_(4) {}
  ZoneNumbers(const std::vector<std::int32_t>& zones)
      : ZoneNumbers(std::span<const std::int32_t>(zones)) {}
  ZoneNumbers(const ZoneGrid& zones) : size_(zones.size()), width_(zones.bytesPerCell()) {
    zones.visit([this](auto numbers) { numbers_ = numbers.data(); });
  }

  std::size_t size() const { return size_; }
  template <typename Visit>
  decltype(auto) visit(Visit&& visit) const {
    if (width_ == 1) return visit(static_cast<const std::uint8_t*>(numbers_));
    if (width_ == 2) return visit(static_cast<const std::uint16_t*>(numbers_));
    return visit(static_cast<const std::int32_t*>(numbers_));
  }

 private:
  const void* numbers_ = nullptr;
  std::size_t size_ = 0;
  std::size_t width_ = 4;
};

// Room for what is found from the zone grid: 0 for the usual (zone runs at most
// max(4096, cells / 32) and no more than 2^20; the faces of all three directions, and
// everything kept for them per record, together at most as many bytes as a grid of values and
// 4 MB more). Kept faces are worth keeping while they take about the memory of the whole
// record that the records of a direction are otherwise held in: a record walked through its
// kept faces costs about two thirds of one walked whole where zones come in small blocks.
struct ZonedGridLimits {
  std::size_t zoneRuns = 0;
  std::size_t faceBytes = 0;
};

// The zone grid of a run once it is final, with what is found from it once for every record:
// its runs of cells of one zone, and in every direction the runs of faces between different
// zones. Either is left out when it would take too much room; records then go over the zone
// grid itself. The zone grid must outlive this object and not change.
class ZonedGrid {
 public:
  ZonedGrid(ZoneNumbers zones, const GridSize& grid, ZonedGridLimits limits = {});

  const ZoneNumbers& zones() const { return zones_; }
  const GridSize& grid() const { return grid_; }
  // The zone runs with their end mark, or an empty span when there are too many.
  std::span<const ZoneRun> runs() const { return runs_; }
  // The faces between zones in the direction of a face-flow kind, or nullptr when there are
  // too many.
  const std::vector<ZoneBoundaryRun>* boundaries(TermKind kind) const;
  // For the faces of all directions together.
  std::size_t faceLimitBytes() const { return faceLimitBytes_; }
  // The faces are left out in every direction from here on, and their memory given back.
  void forgetBoundaries();

 private:
  ZoneNumbers zones_;
  GridSize grid_;
  std::size_t faceLimitBytes_;
  std::vector<ZoneRun> runs_;
  std::array<std::vector<ZoneBoundaryRun>, 3> boundaries_;
  std::array<bool, 3> boundariesKept_{};
};

// 0, 1 and 2 for the three face-flow kinds.
inline std::size_t directionIndex(TermKind kind) {
  return kind == TermKind::flowRightFace ? 0 : kind == TermKind::flowFrontFace ? 1 : 2;
}

}  // namespace varnostelk
