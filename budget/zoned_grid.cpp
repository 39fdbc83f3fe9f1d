#include "budget/zoned_grid.h"

#include <algorithm>
#include <bit>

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

// False when the runs would take more than limitBytes.
bool findZoneBoundaries(const FaceWalk& walk, const std::int32_t* zones, std::size_t limitBytes,
                        std::vector<ZoneBoundaryRun>& boundaries) {
  boundaries.clear();
  const std::size_t limit = limitBytes / sizeof(ZoneBoundaryRun);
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
      if (boundaries.size() == limit) {
        boundaries.clear();
        return false;
      }
      boundaries.push_back({static_cast<std::uint32_t>(base + face),
                            static_cast<std::uint32_t>(end - face), static_cast<std::uint8_t>(zone),
                            static_cast<std::uint8_t>(upperZone)});
      face = end;
    }
  }
  return true;
}

}  // namespace

ZonedGrid::ZonedGrid(std::span<const std::int32_t> zones, const GridSize& grid,
                     ZonedGridLimits limits)
    : zones_(zones),
      grid_(grid),
      faceLimitBytes_(limits.faceBytes > 0
                          ? limits.faceBytes
                          : std::max(std::size_t{1} << 20,
                                     static_cast<std::size_t>(grid.cellCount) * sizeof(float))) {
  runs_ = findZoneRuns(zones, limits.zoneRuns > 0 ? limits.zoneRuns
                                                  : std::max<std::size_t>(4096, zones.size() / 16));
  const TermKind kinds[3] = {TermKind::flowRightFace, TermKind::flowFrontFace,
                             TermKind::flowLowerFace};
  for (const TermKind kind : kinds) {
    const FaceWalk walk = faceWalkFor(kind, grid);
    if (walk.cellsAlong < 2) continue;
    const std::size_t d = directionIndex(kind);
    boundariesKept_[d] = findZoneBoundaries(walk, zones.data(), faceLimitBytes_, boundaries_[d]);
  }
}

const std::vector<ZoneBoundaryRun>* ZonedGrid::boundaries(TermKind kind) const {
  const std::size_t d = directionIndex(kind);
  return boundariesKept_[d] ? &boundaries_[d] : nullptr;
}

}  // namespace varnostelk
