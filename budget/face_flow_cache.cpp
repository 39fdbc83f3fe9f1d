#include "budget/face_flow_cache.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "budget/flow_parts.h"
#include "common/simd.h"

namespace varnostelk {

namespace {

// The first face from `face` on (at most `end`) between cells of different zones; zones
// starts at the block.
std::size_t nextZoneBoundary(const std::int32_t* zones, std::size_t stride, std::size_t face,
                             std::size_t end) {
#if defined(VARNOSTELK_SSE2)
  for (; face + 4 <= end; face += 4) {
    const __m128i lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(zones + face));
    const __m128i upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(zones + face + stride));
    const auto same =
        static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(lower, upper))));
    if (same != 0xFu) return face + static_cast<std::size_t>(std::countr_one(same));
  }
#endif
  while (face < end && zones[face] == zones[face + stride]) ++face;
  return face;
}

}  // namespace

bool DirectionFaces::findZoneBoundaries(const FaceWalk& walk, const std::int32_t* zones,
                                        std::size_t limitBytes) {
  boundaries_.clear();
  const std::size_t limit = limitBytes / sizeof(BoundaryRun);
  const std::size_t stride = walk.stride;
  const std::size_t faces = walk.facesPerBlock();
  for (std::size_t block = 0; block < walk.blockCount; ++block) {
    const std::size_t base = block * walk.blockSize;
    const std::int32_t* blockZones = zones + base;
    std::size_t face = 0;
    while ((face = nextZoneBoundary(blockZones, stride, face, faces)) < faces) {
      const std::int32_t zone = blockZones[face];
      const std::int32_t upperZone = blockZones[face + stride];
      std::size_t end = face + 1;
      while (end < faces && blockZones[end] == zone && blockZones[end + stride] == upperZone) {
        ++end;
      }
      if (boundaries_.size() == limit) return false;
      boundaries_.push_back(
          {static_cast<std::uint32_t>(base + face), static_cast<std::uint32_t>(end - face),
           static_cast<std::uint8_t>(zone), static_cast<std::uint8_t>(upperZone)});
      face = end;
    }
  }
  return true;
}

void DirectionFaces::keepBoundaryFaces(const BoundaryRun& run, std::uint32_t firstCell,
                                       std::uint32_t count) {
  const std::uint32_t keptStart =
      ranges_.empty() ? 0 : ranges_.back().keptStart + ranges_.back().count;
  if (!ranges_.empty() && ranges_.back().firstCell + ranges_.back().count == firstCell) {
    ranges_.back().count += count;
  } else {
    ranges_.push_back({firstCell, count, keptStart});
  }
  // Pass 1 takes the faces whose upper cell lies in the lower-numbered zone.
  const bool fromUpper = run.upperZone < run.zone;
  std::vector<ExchangeRun>& pass = exchangePasses_[fromUpper ? 0 : 1];
  const std::uint8_t lo = fromUpper ? run.upperZone : run.zone;
  const std::uint8_t hi = fromUpper ? run.zone : run.upperZone;
  if (!pass.empty() && pass.back().lo == lo && pass.back().hi == hi &&
      pass.back().keptStart + pass.back().count == keptStart) {
    pass.back().count += count;
  } else {
    pass.push_back({keptStart, count, lo, hi});
  }
}

std::size_t DirectionFaces::exchangeBytes() const {
  const std::size_t keptCount =
      ranges_.empty() ? 0 : ranges_.back().keptStart + ranges_.back().count;
  return boundaries_.size() * sizeof(BoundaryRun) + ranges_.size() * sizeof(KeptRange) +
         (exchangePasses_[0].size() + exchangePasses_[1].size()) * sizeof(ExchangeRun) +
         keptCount * sizeof(float);
}

bool DirectionFaces::findForFlags(const FaceWalk& walk, const std::int32_t* zones,
                                  const ZoneFlowTally& tally, std::size_t limitBytes) {
  ranges_.clear();
  for (auto& pass : exchangePasses_) pass.clear();
  const std::int32_t* flags = tally.constantHeadFlags.data();
  const bool anyFlagged = tally.constantHeadCellCount > 0;
  const std::size_t stride = walk.stride;
  for (const BoundaryRun& run : boundaries_) {
    if (!anyFlagged) {
      keepBoundaryFaces(run, run.firstCell, run.count);
    } else {
      // A face between two constant-head cells counts nowhere.
      std::uint32_t start = run.firstCell;
      const std::uint32_t end = run.firstCell + run.count;
      for (std::uint32_t face = start; face < end; ++face) {
        if (flags[face] != 0 && flags[face + stride] != 0) {
          if (face > start) keepBoundaryFaces(run, start, face - start);
          start = face + 1;
        }
      }
      if (end > start) keepBoundaryFaces(run, start, end - start);
    }
    if (exchangeBytes() > limitBytes) return false;
  }
  kept_.resize(ranges_.empty() ? 0 : ranges_.back().keptStart + ranges_.back().count);
  return findConstantHeadFaces(walk, zones, tally, limitBytes - exchangeBytes());
}

bool DirectionFaces::findConstantHeadFaces(const FaceWalk& walk, const std::int32_t* zones,
                                           const ZoneFlowTally& tally, std::size_t limitBytes) {
  constantHeadPositions_.clear();
  constantHeadKept_.clear();
  constantHeadAdditions_.clear();
  constantHeadRuns_.clear();
  if (tally.constantHeadCellCount <= 0) return true;
  // A flagged cell takes its place in the sorted list and at most two additions, each with a
  // kept value, its position and a share of a run.
  constexpr std::size_t bytesPerFlaggedCell = 4 + 2 * (4 + 4 + 4 + sizeof(ZoneRun));
  if (static_cast<std::size_t>(tally.constantHeadCellCount) > limitBytes / bytesPerFlaggedCell) {
    return false;
  }

  // The flagged cells in cell order, the order of pass 3.
  const std::int32_t* flags = tally.constantHeadFlags.data();
  flaggedCells_.clear();
  if (tally.constantHeadCellsListed) {
    flaggedCells_.assign(tally.constantHeadCells.begin(), tally.constantHeadCells.end());
    std::sort(flaggedCells_.begin(), flaggedCells_.end());
  } else {
    const std::size_t cellCount = walk.blockSize * walk.blockCount;
    for (std::size_t cell = 0; cell < cellCount; ++cell) {
      if (flags[cell] != 0) flaggedCells_.push_back(static_cast<std::uint32_t>(cell));
    }
  }

  const std::size_t stride = walk.stride;
  const std::size_t faces = walk.facesPerBlock();
  const auto add = [this](std::uint8_t zone, std::uint32_t addition) {
    constantHeadAdditions_.push_back(addition);
    if (!constantHeadRuns_.empty() && constantHeadRuns_.back().zone == zone) {
      ++constantHeadRuns_.back().count;
    } else {
      constantHeadRuns_.push_back({1, zone});
    }
  };
  for (const std::uint32_t cell : flaggedCells_) {
    const std::int32_t zone = zones[cell];
    if (zone == 0) continue;
    const std::size_t position = cell % walk.blockSize;
    // The upper face of the cell, then its lower face, whose value is the lower neighbour's.
    if (position < faces && flags[cell + stride] == 0) {
      add(static_cast<std::uint8_t>(zone), cell);
    }
    if (position >= stride && flags[cell - stride] == 0) {
      add(static_cast<std::uint8_t>(zone), static_cast<std::uint32_t>(cell - stride) | reversedBit);
    }
  }
  for (const std::uint32_t addition : constantHeadAdditions_) {
    constantHeadPositions_.push_back(addition & ~reversedBit);
  }
  std::sort(constantHeadPositions_.begin(), constantHeadPositions_.end());
  constantHeadPositions_.erase(
      std::unique(constantHeadPositions_.begin(), constantHeadPositions_.end()),
      constantHeadPositions_.end());
  for (std::uint32_t& addition : constantHeadAdditions_) {
    const auto at = std::lower_bound(constantHeadPositions_.begin(), constantHeadPositions_.end(),
                                     addition & ~reversedBit);
    addition =
        static_cast<std::uint32_t>(at - constantHeadPositions_.begin()) | (addition & reversedBit);
  }
  constantHeadKept_.resize(constantHeadPositions_.size());
  return true;
}

void DirectionFaces::startGathering() {
  nextRange_ = 0;
  rangeDone_ = 0;
  nextConstantHeadPosition_ = 0;
}

void DirectionFaces::gather(std::size_t firstCell, std::span<const float> values) {
  const std::size_t end = firstCell + values.size();
  float* kept = kept_.data();
  while (nextRange_ < ranges_.size()) {
    const KeptRange& range = ranges_[nextRange_];
    std::size_t cell = range.firstCell + rangeDone_;
    const std::size_t rangeEnd = std::size_t{range.firstCell} + range.count;
    if (cell >= end) break;
    if (cell < firstCell) {
      // Cells before this piece that no piece covered.
      const std::size_t gapEnd = std::min(rangeEnd, firstCell);
      std::fill(kept + range.keptStart + rangeDone_,
                kept + range.keptStart + (gapEnd - range.firstCell), 0.0f);
      rangeDone_ = gapEnd - range.firstCell;
      cell = gapEnd;
    }
    if (cell < rangeEnd && cell >= firstCell) {
      const std::size_t copyEnd = std::min(rangeEnd, end);
      std::memcpy(kept + range.keptStart + rangeDone_, values.data() + (cell - firstCell),
                  (copyEnd - cell) * sizeof(float));
      rangeDone_ = copyEnd - range.firstCell;
    }
    if (range.firstCell + rangeDone_ < rangeEnd) break;
    ++nextRange_;
    rangeDone_ = 0;
  }

  const std::size_t count = constantHeadPositions_.size();
  const std::uint32_t* positions = constantHeadPositions_.data();
  float* constantHeadKept = constantHeadKept_.data();
  std::size_t k = nextConstantHeadPosition_;
  for (; k < count && positions[k] < firstCell; ++k) constantHeadKept[k] = 0.0f;
  for (; k < count && positions[k] < end; ++k) {
    constantHeadKept[k] = values[positions[k] - firstCell];
  }
  nextConstantHeadPosition_ = k;
}

void DirectionFaces::finishGathering() {
  if (nextRange_ < ranges_.size()) {
    const KeptRange& range = ranges_[nextRange_];
    std::fill(kept_.begin() + range.keptStart + static_cast<std::ptrdiff_t>(rangeDone_),
              kept_.end(), 0.0f);
  }
  nextRange_ = ranges_.size();
  std::fill(constantHeadKept_.begin() + static_cast<std::ptrdiff_t>(nextConstantHeadPosition_),
            constantHeadKept_.end(), 0.0f);
  nextConstantHeadPosition_ = constantHeadKept_.size();
}

void DirectionFaces::addTo(ZoneFlowTally& tally) const {
  const float* kept = kept_.data();
  for (const ExchangeRun& run : exchangePasses_[0]) {
    FlowPair& target = tally.zoneExchangeMatrix[run.lo][run.hi];
    InOutSum sum(target);
    const float* values = kept + run.keptStart;
    for (std::uint32_t n = 0; n < run.count; ++n) sum.add(values[n]);
    sum.storeTo(target);
  }
  for (const ExchangeRun& run : exchangePasses_[1]) {
    FlowPair& target = tally.zoneExchangeMatrix[run.lo][run.hi];
    InOutSum sum(target);
    const float* values = kept + run.keptStart;
    for (std::uint32_t n = 0; n < run.count; ++n) sum.addReversed(values[n]);
    sum.storeTo(target);
  }
  const std::int32_t slot = tally.constantHeadSlot;
  const float* constantHeadKept = constantHeadKept_.data();
  const std::uint32_t* addition = constantHeadAdditions_.data();
  for (const ZoneRun& run : constantHeadRuns_) {
    FlowPair& target = tally.zoneTermFlows[run.zone][slot];
    InOutSum sum(target);
    for (std::uint32_t n = 0; n < run.count; ++n, ++addition) {
      sum.add(constantHeadKept[*addition & ~reversedBit], *addition >> 31);
    }
    sum.storeTo(target);
  }
}

DirectionFaces* FaceFlowCache::facesFor(TermKind kind, std::span<const std::int32_t> zoneGrid,
                                        const GridSize& grid, const ZoneFlowTally& tally) {
  const std::size_t index = kind == TermKind::flowRightFace   ? 0
                            : kind == TermKind::flowFrontFace ? 1
                                                              : 2;
  Direction& direction = directions_[index];
  const FaceWalk walk = faceWalkFor(kind, grid);
  const std::size_t limit =
      fixedLimitBytes_ > 0 ? fixedLimitBytes_
                           : std::max(std::size_t{1} << 20,
                                      static_cast<std::size_t>(grid.cellCount) * sizeof(float));
  const bool sameZones = direction.zonesFound && direction.zones == zoneGrid.data() &&
                         direction.zoneCount == zoneGrid.size() &&
                         direction.columns == grid.columns && direction.rows == grid.rows &&
                         direction.layers == grid.layers;
  if (!sameZones) {
    direction.zonesFound = true;
    direction.zones = zoneGrid.data();
    direction.zoneCount = zoneGrid.size();
    direction.columns = grid.columns;
    direction.rows = grid.rows;
    direction.layers = grid.layers;
    direction.zonesUsable = direction.faces.findZoneBoundaries(walk, zoneGrid.data(), limit);
    direction.flagsFound = false;
  }
  if (!direction.zonesUsable) return nullptr;
  if (!direction.flagsFound || direction.flagsVersion != tally.constantHeadFlagsVersion) {
    direction.flagsFound = true;
    direction.flagsVersion = tally.constantHeadFlagsVersion;
    direction.flagsUsable = direction.faces.findForFlags(walk, zoneGrid.data(), tally, limit);
  }
  return direction.flagsUsable ? &direction.faces : nullptr;
}

void FaceFlowCache::clear() {
  for (Direction& direction : directions_) direction.zonesFound = false;
}

}  // namespace varnostelk
