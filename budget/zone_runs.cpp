#include "budget/zone_runs.h"

#include <algorithm>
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

std::span<const ZoneRuns::Run> ZoneRuns::runsOf(std::span<const std::int32_t> zoneGrid) {
  if (!found_ || zones_ != zoneGrid.data() || zoneCount_ != zoneGrid.size()) {
    found_ = true;
    zones_ = zoneGrid.data();
    zoneCount_ = zoneGrid.size();
    runs_.clear();
    const std::size_t limit =
        fixedLimit_ > 0 ? fixedLimit_ : std::max<std::size_t>(4096, zoneGrid.size() / 16);
    usable_ = true;
    for (std::size_t cell = 0; cell < zoneGrid.size();
         cell = endOfZoneRun(zoneGrid.data(), cell, zoneGrid.size())) {
      if (runs_.size() == limit) {
        usable_ = false;
        runs_.clear();
        break;
      }
      runs_.push_back({static_cast<std::uint32_t>(cell), zoneGrid[cell]});
    }
    if (usable_) runs_.push_back({static_cast<std::uint32_t>(zoneGrid.size()), 0});
  }
  if (!usable_) return {};
  return runs_;
}

void ZoneRuns::clear() { found_ = false; }

}  // namespace varnostelk
