#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "budget/constant_head_cells.h"
#include "common/simd.h"

namespace varnostelk {

// Bit k set when flags[k] is not 0, k = 0..31.
inline std::uint32_t flaggedBits(const ConstantHeadFlag* flags) {
#if defined(VARNOSTELK_SSE2)
  const __m128i zero = _mm_setzero_si128();
  const auto low = static_cast<std::uint32_t>(_mm_movemask_epi8(
      _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(flags)), zero)));
  const auto high = static_cast<std::uint32_t>(_mm_movemask_epi8(
      _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(flags + 16)), zero)));
  return ~(low | high << 16);
#else
  std::uint32_t flagged = 0;
  for (std::size_t k = 0; k < 32; ++k) flagged |= static_cast<std::uint32_t>(flags[k] != 0) << k;
  return flagged;
#endif
}

// Calls visit(cell) for every flagged cell of 0 .. cellCount - 1 in increasing order, looking
// at the flags 32 at a time: constant-head cells are few.
template <typename Visit>
void forEachFlaggedCell(const ConstantHeadFlag* flags, std::size_t cellCount, Visit&& visit) {
  std::size_t cell = 0;
  for (; cell + 32 <= cellCount; cell += 32) {
    for (std::uint32_t bits = flaggedBits(flags + cell); bits != 0; bits &= bits - 1) {
      visit(cell + static_cast<std::size_t>(std::countr_zero(bits)));
    }
  }
  for (; cell < cellCount; ++cell) {
    if (flags[cell] != 0) visit(cell);
  }
}

}  // namespace varnostelk
