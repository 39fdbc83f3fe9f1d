#pragma once

#include <optional>
#include <string_view>
#include <type_traits>

#include "common/simd.h"

namespace varnostelk {

// The widths of vector registers that the inner loops have forms for, narrowest first. Every
// form gives the same results, bit for bit; only the speed differs.
//   scalar  one value at a time, in plain C++ (the form of a machine without SSE2)
//   sse2    128-bit registers
//   avx     256-bit registers where a loop has such a form, else sse2
//   avx512  512-bit registers where a loop has such a form, else avx
enum class VectorWidth { scalar, sse2, avx, avx512 };

inline constexpr VectorWidth allVectorWidths[] = {VectorWidth::scalar, VectorWidth::sse2,
                                                  VectorWidth::avx, VectorWidth::avx512};

std::string_view vectorWidthName(VectorWidth width);
std::optional<VectorWidth> vectorWidthNamed(std::string_view name);

// The widest form of this build that the processor and the system can run.
VectorWidth widestVectorWidth();
// Every width up to the widest can run.
inline bool canUseVectorWidth(VectorWidth width) { return width <= widestVectorWidth(); }

// The width the inner loops use: the widest, unless useVectorWidth chose another. It is read
// once for a record or a piece of one, never for each value.
VectorWidth vectorWidth();
// The width for the rest of the process, chosen at start-up (or by a test); false, and nothing
// changed, when it cannot run here.
bool useVectorWidth(VectorWidth width);

template <VectorWidth W>
using VectorWidthConstant = std::integral_constant<VectorWidth, W>;

// Calls body(VectorWidthConstant<W>{}) for the width in use, so that a loop compiled for each
// width is picked once for a whole piece of work. A build without SSE2 has the scalar forms
// only.
template <typename Body>
decltype(auto) withVectorWidth(Body&& body) {
#if defined(VARNOSTELK_SSE2)
  switch (vectorWidth()) {
    case VectorWidth::scalar:
      return body(VectorWidthConstant<VectorWidth::scalar>{});
    case VectorWidth::sse2:
      return body(VectorWidthConstant<VectorWidth::sse2>{});
#if defined(VARNOSTELK_AVX)
    case VectorWidth::avx:
      return body(VectorWidthConstant<VectorWidth::avx>{});
    case VectorWidth::avx512:
      return body(VectorWidthConstant<VectorWidth::avx512>{});
#else
    default:
      break;
#endif
  }
  return body(VectorWidthConstant<VectorWidth::sse2>{});
#else
  return body(VectorWidthConstant<VectorWidth::scalar>{});
#endif
}

}  // namespace varnostelk
