#pragma once

// The SSE2 forms of the inner loops, or their scalar forms: both give the same sums, bit for
// bit. A build with VARNOSTELK_SCALAR defined compiles the scalar forms on a machine with SSE2,
// so that the tests check them too.
#if defined(__SSE2__) && !defined(VARNOSTELK_SCALAR)
#define VARNOSTELK_SSE2 1
#include <emmintrin.h>
#endif
