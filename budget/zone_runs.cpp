#include "budget/zone_runs.h"

#include <bit>

#include "common/simd.h"

namespace varnostelk {

std::size_t endOfZoneRun(const std::int32_t* zones, std::size_t start, std::size_t end) {
  const std::int32_t zone = zones[start];
  std::size_t cell = start + 1;
#if defined(VARNOSTELK_SSE2)
  const __m128i wanted = _mm_set1_epi32(zone);
  for (; cell + 4 <= end; cell += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(zones + cell));
    const auto same =
        static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, wanted))));
    if (same != 0xFu) return cell + static_cast<std::size_t>(std::countr_one(same));
  }
#endif
  while (cell < end && zones[cell] == zone) ++cell;
  return cell;
}

std::vector<ZoneRun> findZoneRuns(std::span<const std::int32_t> zoneGrid, std::size_t limit) {
  std::vector<ZoneRun> runs;
  for (std::size_t cell = 0; cell < zoneGrid.size();
       cell = endOfZoneRun(zoneGrid.data(), cell, zoneGrid.size())) {
    if (runs.size() == limit) return {};
    runs.push_back({static_cast<std::uint32_t>(cell), zoneGrid[cell]});
  }
  runs.push_back({static_cast<std::uint32_t>(zoneGrid.size()), 0});
  return runs;
}

}  // namespace varnostelk
