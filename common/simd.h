#pragma once

// The SSE2 forms of the inner loops, or their scalar forms: both give the same results, bit for
// bit. The loops of the sums have both forms in every build and the run picks one
// (common/vector_width.h); the other loops (scans of zeros, zone numbers, flags and text) take
// their SSE2 forms where there are any. A build with VARNOSTELK_SCALAR defined has the scalar
// forms alone, as a machine without SSE2 would, so that the tests check those too.
#if defined(__SSE2__) && !defined(VARNOSTELK_SCALAR)
#define VARNOSTELK_SSE2 1
#include <emmintrin.h>
#endif

// Loops that have a form in 256-bit AVX registers, or in 512-bit AVX-512 ones, as well,
// compiled for those instructions on their own and taken when the run's width allows them.
// They do exactly the operations of the SSE2 forms, element for element.
#if defined(VARNOSTELK_SSE2) && defined(__GNUC__) && defined(__x86_64__)
#define VARNOSTELK_AVX 1
#include <immintrin.h>
#endif
