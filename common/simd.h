#pragma once

// The SSE2 forms of the inner loops, or their scalar forms: both give the same sums, bit for
// bit. A build with VARNOSTELK_SCALAR defined compiles the scalar forms on a machine with SSE2,
// so that the tests check them too.
#if defined(__SSE2__) && !defined(VARNOSTELK_SCALAR)
#define VARNOSTELK_SSE2 1
#include <emmintrin.h>
#endif

// Loops that have a form in 256-bit AVX registers as well, compiled for AVX on their own and
// taken when the processor and the system have AVX (and a test has not turned them off). They
// do exactly the operations of the SSE2 forms, element for element.
#if defined(VARNOSTELK_SSE2) && defined(__GNUC__) && defined(__x86_64__)
#define VARNOSTELK_AVX 1
#include <immintrin.h>
namespace varnostelk {
inline bool& wideRegistersAllowed() {
  static bool allowed = __builtin_cpu_supports("avx");
  return allowed;
}
}  // namespace varnostelk
#endif
