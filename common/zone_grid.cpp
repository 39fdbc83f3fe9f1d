#include "common/zone_grid.h"

#include <algorithm>

#include "common/simd.h"

namespace varnostelk {

namespace {

std::uint8_t narrowZone(std::int32_t zone) {
  return static_cast<std::uint8_t>(std::max<std::int32_t>(zone, 0));
}
std::uint16_t wideZone(std::int32_t zone) {
  return static_cast<std::uint16_t>(std::clamp<std::int32_t>(zone, 0, UINT16_MAX));
}

}  // namespace

void ZoneGrid::store(std::size_t firstCell, std::span<const std::int32_t> zones) {
  if (!wide_) {
    // Whether any zone needs two bytes, as comparisons or-ed together without an early exit,
    // which the compiler does many cells at a time.
    std::uint32_t beyondOneByte = 0;
    for (const std::int32_t zone : zones) {
      beyondOneByte |= static_cast<std::uint32_t>(zone > UINT8_MAX);
    }
    if (beyondOneByte != 0) widen();
  }
  if (wide_) {
    std::transform(zones.begin(), zones.end(), wideZones_.begin() + firstCell, wideZone);
    return;
  }
  const std::int32_t* from = zones.data();
  std::uint8_t* to = narrow_.data() + firstCell;
  std::size_t k = 0;
#if defined(VARNOSTELK_SSE2)
  // Sixteen at a time: packing with saturation turns a negative number into 0, as narrowZone
  // does, and every other one here fits a byte.
  for (; k + 16 <= zones.size(); k += 16) {
    const auto* in = reinterpret_cast<const __m128i*>(from + k);
    const __m128i low = _mm_packs_epi32(_mm_loadu_si128(in), _mm_loadu_si128(in + 1));
    const __m128i high = _mm_packs_epi32(_mm_loadu_si128(in + 2), _mm_loadu_si128(in + 3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), _mm_packus_epi16(low, high));
  }
#endif
  for (; k < zones.size(); ++k) to[k] = narrowZone(from[k]);
}

void ZoneGrid::fill(std::size_t firstCell, std::size_t count, std::int32_t zone) {
  if (!wide_ && zone > UINT8_MAX) widen();
  if (wide_) {
    std::fill_n(wideZones_.begin() + firstCell, count, wideZone(zone));
  } else {
    std::fill_n(narrow_.begin() + firstCell, count, narrowZone(zone));
  }
}

void ZoneGrid::widen() {
  wideZones_ = LargeTable<std::uint16_t>(size_);
  std::copy(narrow_.begin(), narrow_.end(), wideZones_.begin());
  narrow_ = LargeTable<std::uint8_t>();
  wide_ = true;
}

}  // namespace varnostelk
