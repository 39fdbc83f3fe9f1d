/*
 * Finds the widest vector form that this build and processor can run, and keeps the width in use
 * for the whole process, which starts at that widest. Only useVectorWidth changes it, after
 * checking that the new width can run.
 */
#include "common/vector_width.h"

namespace varnostelk {

namespace {

VectorWidth widestOfThisMachine() {
#if defined(VARNOSTELK_AVX)
  // AVX is asked for as well, since a loop without a 512-bit form takes its 256-bit one.
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx")) {
    return VectorWidth::avx512;
  }
  if (__builtin_cpu_supports("avx")) return VectorWidth::avx;
#endif
#if defined(VARNOSTELK_SSE2)
  return VectorWidth::sse2;
#else
  return VectorWidth::scalar;
#endif
}

VectorWidth& chosenWidth() {
  // Set at the first call, so a choice made later replaces the widest.
  static VectorWidth width = widestVectorWidth();
  return width;
}

}  // namespace

std::string_view vectorWidthName(VectorWidth width) {
  switch (width) {
    case VectorWidth::scalar:
      return "scalar";
    case VectorWidth::sse2:
      return "sse2";
    case VectorWidth::avx:
      return "avx";
    case VectorWidth::avx512:
      return "avx512";
  }
  return "scalar";
}

std::optional<VectorWidth> vectorWidthNamed(std::string_view name) {
  for (const VectorWidth width : allVectorWidths) {
    if (vectorWidthName(width) == name) return width;
  }
  return std::nullopt;
}

VectorWidth widestVectorWidth() {
  static const VectorWidth widest = widestOfThisMachine();
  return widest;
}

VectorWidth vectorWidth() { return chosenWidth(); }

bool useVectorWidth(VectorWidth width) {
  if (!canUseVectorWidth(width)) return false;
  chosenWidth() = width;
  return true;
}

}  // namespace varnostelk
