#include "budget/zoned_grid.h"

#include <algorithm>

#include "budget/zone_scan.h"

namespace varnostelk {

namespace {

// The first face from `face` on (at most `end`) between cells of different zones; zones
// starts at the block.
template <typename Zone>
std::size_t nextZoneBoundary(const Zone* zones, std::size_t stride, std::size_t face,
                             std::size_t end) {
  return face + firstDifference(zones + face, zones + face + stride, end - face);
}

// Calls visit(run) for the runs of faces between zones in cell order, until it returns false;
// false then.
template <typename Zone, typename Visit>
bool forEachZoneBoundary(const FaceWalk& walk, const Zone* zones, Visit&& visit) {
  const std::size_t stride = walk.stride;
  const std::size_t faces = walk.facesPerBlock();
  for (std::size_t block = 0; block < walk.blockCount; ++block) {
    const std::size_t base = block * walk.blockSize;
    const Zone* blockZones = zones + base;
    std::size_t face = 0;
    while ((face = nextZoneBoundary(blockZones, stride, face, faces)) < faces) {
      const Zone zone = blockZones[face];
      const Zone upperZone = blockZones[face + stride];
      std::size_t end = face + 1;
      while (end < faces && blockZones[end] == zone && blockZones[end + stride] == upperZone) {
        ++end;
      }
      if (!visit(ZoneBoundaryRun{
              static_cast<std::uint32_t>(base + face), static_cast<std::uint32_t>(end - face),
              static_cast<std::uint16_t>(zone), static_cast<std::uint16_t>(upperZone)})) {
        return false;
      }
      face = end;
    }
  }
  return true;
}

// False when the runs would take more than limitBytes. They are counted first: a vector that
// doubles as it fills holds its old and new room at once, half again the runs' own memory.
template <typename Zone>
bool findZoneBoundaries(const FaceWalk& walk, const Zone* zones, std::size_t limitBytes,
                        std::vector<ZoneBoundaryRun>& boundaries) {
  std::vector<ZoneBoundaryRun>().swap(boundaries);
  const std::size_t limit = limitBytes / sizeof(ZoneBoundaryRun);
  std::size_t count = 0;
  if (!forEachZoneBoundary(walk, zones, [&](const ZoneBoundaryRun&) { return ++count <= limit; })) {
    return false;
  }
  boundaries.reserve(count);
  forEachZoneBoundary(walk, zones, [&](const ZoneBoundaryRun& run) {
    boundaries.push_back(run);
    return true;
  });
  return true;
}

}  // namespace

ZonedGrid::ZonedGrid(ZoneNumbers zones, const GridSize& grid, ZonedGridLimits limits)
    : zones_(zones),
      grid_(grid),
      faceLimitBytes_(limits.faceBytes > 0
                          ? limits.faceBytes
                          : static_cast<std::size_t>(grid.cellCount) * sizeof(float) +
                                (std::size_t{4} << 20)) {
  const std::size_t runLimit =
      limits.zoneRuns > 0
          ? limits.zoneRuns
          : std::min(std::max<std::size_t>(4096, zones.size() / 32), std::size_t{1} << 20);
  zones.visit([&](const auto* numbers) {
    runs_ = findZoneRuns(std::span(numbers, zones.size()), runLimit);
    const TermKind kinds[3] = {TermKind::flowRightFace, TermKind::flowFrontFace,
                               TermKind::flowLowerFace};
    std::size_t bytesLeft = faceLimitBytes_;
    for (const TermKind kind : kinds) {
      const FaceWalk walk = faceWalkFor(kind, grid);
      if (walk.cellsAlong < 2) continue;
      const std::size_t d = directionIndex(kind);
      if (!findZoneBoundaries(walk, numbers, bytesLeft, boundaries_[d])) {
        forgetBoundaries();
        return;
      }
      boundariesKept_[d] = true;
      bytesLeft -= boundaries_[d].size() * sizeof(ZoneBoundaryRun);
    }
  });
}

void ZonedGrid::forgetBoundaries() {
  for (std::size_t d = 0; d < 3; ++d) {
    boundariesKept_[d] = false;
    std::vector<ZoneBoundaryRun>().swap(boundaries_[d]);
  }
}

const std::vector<ZoneBoundaryRun>* ZonedGrid::boundaries(TermKind kind) const {
  const std::size_t d = directionIndex(kind);
  return boundariesKept_[d] ? &boundaries_[d] : nullptr;
}

}  // namespace varnostelk
