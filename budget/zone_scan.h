#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/simd.h"

namespace varnostelk {

// Zone grids come as std::uint8_t or std::uint16_t zone numbers (the run's zone grid) or as
// std::int32_t (tests and benchmarks). These scans find where zone numbers change, several
// cells at a time.

// The first k in 0 .. count - 1 where a[k] != b[k] (count when there is none), for the cells
// from `a` and from `b` on.
template <typename Zone>
std::size_t firstDifference(const Zone* a, const Zone* b, std::size_t count) {
  std::size_t k = 0;
  if constexpr (sizeof(Zone) < 4 && std::endian::native == std::endian::little) {
    // Eight bytes at a time: the lowest differing byte names the first differing cell.
    constexpr std::size_t perWord = 8 / sizeof(Zone);
    for (; k + perWord <= count; k += perWord) {
      std::uint64_t wordA;
      std::uint64_t wordB;
      std::memcpy(&wordA, a + k, 8);
      std::memcpy(&wordB, b + k, 8);
      const std::uint64_t differ = wordA ^ wordB;
      if (differ != 0) {
        return k + static_cast<std::size_t>(std::countr_zero(differ)) / (8 * sizeof(Zone));
      }
    }
  }
#if defined(VARNOSTELK_SSE2)
  if constexpr (sizeof(Zone) == 4) {
    for (; k + 4 <= count; k += 4) {
      const __m128i fourA = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
      const __m128i fourB = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
      const auto same =
          static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(fourA, fourB))));
      if (same != 0xFu) return k + static_cast<std::size_t>(std::countr_one(same));
    }
  }
#endif
  while (k < count && a[k] == b[k]) ++k;
  return k;
}

// The end of the run of cells of zones[start]'s zone that begins at start, at most end.
template <typename Zone>
std::size_t endOfZoneRun(const Zone* zones, std::size_t start, std::size_t end) {
  const Zone zone = zones[start];
  std::size_t cell = start + 1;
  if constexpr (sizeof(Zone) < 4 && std::endian::native == std::endian::little) {
    constexpr std::size_t perWord = 8 / sizeof(Zone);
    constexpr std::uint64_t ones = sizeof(Zone) == 1 ? 0x0101010101010101u : 0x0001000100010001u;
    const std::uint64_t wanted = ones * static_cast<std::uint64_t>(zone);
    for (; cell + perWord <= end; cell += perWord) {
      std::uint64_t word;
      std::memcpy(&word, zones + cell, 8);
      const std::uint64_t differ = word ^ wanted;
      if (differ != 0) {
        return cell + static_cast<std::size_t>(std::countr_zero(differ)) / (8 * sizeof(Zone));
      }
    }
  }
#if defined(VARNOSTELK_SSE2)
  if constexpr (sizeof(Zone) == 4) {
    const __m128i wanted = _mm_set1_epi32(static_cast<int>(zone));
    for (; cell + 4 <= end; cell += 4) {
      const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(zones + cell));
      const auto same =
          static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, wanted))));
      if (same != 0xFu) return cell + static_cast<std::size_t>(std::countr_one(same));
    }
  }
#endif
  while (cell < end && zones[cell] == zone) ++cell;
  return cell;
}

}  // namespace varnostelk
