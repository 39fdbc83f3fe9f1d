#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "budget/zone_flow_tally.h"
#include "common/simd.h"
#include "common/vector_width.h"

namespace varnostelk {

// The part of a value that is inflow and the part that is outflow, as non-negative amounts:
// the value itself when it is above zero, else +0.0 (also for -0.0 and NaN). Adding +0.0 to a
// non-negative sum leaves it as it was, so adding both parts gives the same sums as adding only
// the non-zero one; the mask keeps the compiler from branching on the sign of every cell.
inline double positivePart(double value) {
  const std::uint64_t keep = 0 - static_cast<std::uint64_t>(value > 0.0);
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(value) & keep);
}
inline double negativePart(double value) { return positivePart(-value); }

// An (in, out) sum held in registers while a run of values is added to it. add(q) adds the
// positive part of q to `in` and the negative part to `out`; addReversed(q) adds them the other
// way round (flow whose sign counts from the other side of the face). Both sums get exactly the
// additions the two scalar forms give, in the same order. InOutSumOf<W> and TwoInOutSumsOf<W>
// (at the end) are the forms of vector width W.
#if defined(VARNOSTELK_SSE2)
// values[0] and values[1] in the low half of a register (no alignment asked).
inline __m128 loadTwo(const float* values) {
  return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(values)));
}

class InOutSum {
 public:
  explicit InOutSum(const FlowPair& start) : sums_(_mm_set_pd(start.out, start.in)) {}

  // A 4-byte value is widened exactly.
  void add(double value) { sums_ = _mm_add_pd(sums_, parts(value, _mm_set_pd(-0.0, 0.0))); }
  // add(values[0]) then add(values[1]), both converted at once.
  void addTwo(const float* values) { addBoth(_mm_cvtps_pd(loadTwo(values))); }
  void addTwo(const double* values) { addBoth(_mm_loadu_pd(values)); }
  void addReversed(double value) { sums_ = _mm_add_pd(sums_, parts(value, _mm_set_pd(0.0, -0.0))); }
  // add(value) when reversed is 0, addReversed(value) when it is 1, without a branch.
  void add(double value, std::uint32_t reversed) {
    const __m128d flip =
        _mm_castsi128_pd(_mm_set1_epi64x(static_cast<long long>(std::uint64_t{reversed} << 63)));
    sums_ = _mm_add_pd(sums_, parts(value, _mm_xor_pd(_mm_set_pd(-0.0, 0.0), flip)));
  }
  void storeTo(FlowPair& pair) const {
    _mm_storel_pd(&pair.in, sums_);
    _mm_storeh_pd(&pair.out, sums_);
  }

 private:
  // Lane 0 the value, lane 1 its negation (or the other way round), each kept when above zero
  // and else +0.0: MAXPD gives its second operand for NaN and for -0.0 against +0.0.
  static __m128d parts(double value, __m128d signs) {
    const __m128d both = _mm_set1_pd(value);
    return _mm_max_pd(_mm_xor_pd(both, signs), _mm_setzero_pd());
  }
  // add(both[0]) then add(both[1]).
  void addBoth(__m128d both) {
    const __m128d positive = _mm_max_pd(both, _mm_setzero_pd());
    const __m128d negative = _mm_max_pd(_mm_xor_pd(both, _mm_set1_pd(-0.0)), _mm_setzero_pd());
    sums_ = _mm_add_pd(sums_, _mm_unpacklo_pd(positive, negative));
    sums_ = _mm_add_pd(sums_, _mm_unpackhi_pd(positive, negative));
  }

  friend class TwoInOutSums;
  friend class FourInOutSums;
  friend class SignSplitSum;
  __m128d sums_;
};

// Two InOutSums held as (in, in) and (out, out), so that one value of each is added with one
// addition into each pair: add(a, b) is a.add(a) and b.add(b), in the same order.
class TwoInOutSums {
 public:
  TwoInOutSums(const InOutSum& a, const InOutSum& b)
      : in_(_mm_unpacklo_pd(a.sums_, b.sums_)), out_(_mm_unpackhi_pd(a.sums_, b.sums_)) {}

  // a[0] and b[0] added, then a[1] and b[1].
  void addTwoEach(const float* a, const float* b) {
    const __m128 mixed = _mm_unpacklo_ps(loadTwo(a), loadTwo(b));
    addBoth(_mm_cvtps_pd(mixed));
    addBoth(_mm_cvtps_pd(_mm_movehl_ps(mixed, mixed)));
  }
  void addTwoEach(const double* a, const double* b) {
    const __m128d twoA = _mm_loadu_pd(a);
    const __m128d twoB = _mm_loadu_pd(b);
    addBoth(_mm_unpacklo_pd(twoA, twoB));
    addBoth(_mm_unpackhi_pd(twoA, twoB));
  }
  void add(double a, double b) { addBoth(_mm_set_pd(b, a)); }
  void storeTo(InOutSum& a, InOutSum& b) const {
    a.sums_ = _mm_unpacklo_pd(in_, out_);
    b.sums_ = _mm_unpackhi_pd(in_, out_);
  }

 private:
  // Parts as InOutSum takes them: MAXPD gives its second operand for NaN and for -0.0.
  void addBoth(__m128d values) {
    in_ = _mm_add_pd(in_, _mm_max_pd(values, _mm_setzero_pd()));
    out_ = _mm_add_pd(out_, _mm_max_pd(_mm_xor_pd(values, _mm_set1_pd(-0.0)), _mm_setzero_pd()));
  }

  __m128d in_;
  __m128d out_;
};

#if defined(VARNOSTELK_AVX)
// Four InOutSums held as (in, in, in, in) and (out, out, out, out) in AVX registers.
class FourInOutSums {
 public:
  // Adds values[k][0 .. count - 1] in order into sums[k], k = 0..3, as InOutSum::add would.
  // Value is float or double.
  template <typename Value>
  __attribute__((target("avx"))) static void add(const std::array<const Value*, 4>& values,
                                                 std::array<InOutSum, 4>& sums, std::size_t count) {
    const __m128d inAB = _mm_unpacklo_pd(sums[0].sums_, sums[1].sums_);
    const __m128d outAB = _mm_unpackhi_pd(sums[0].sums_, sums[1].sums_);
    const __m128d inCD = _mm_unpacklo_pd(sums[2].sums_, sums[3].sums_);
    const __m128d outCD = _mm_unpackhi_pd(sums[2].sums_, sums[3].sums_);
    __m256d in = _mm256_insertf128_pd(_mm256_castpd128_pd256(inAB), inCD, 1);
    __m256d out = _mm256_insertf128_pd(_mm256_castpd128_pd256(outAB), outCD, 1);
    const Value* a = values[0];
    const Value* b = values[1];
    const Value* c = values[2];
    const Value* d = values[3];
    std::size_t n = 0;
    for (; n + 2 <= count; n += 2) {
      if constexpr (sizeof(Value) == 4) {
        const __m128 ab = _mm_unpacklo_ps(loadTwo(a + n), loadTwo(b + n));  // a0 b0 a1 b1
        const __m128 cd = _mm_unpacklo_ps(loadTwo(c + n), loadTwo(d + n));  // c0 d0 c1 d1
        addFour(in, out, _mm256_cvtps_pd(_mm_movelh_ps(ab, cd)));           // a0 b0 c0 d0
        addFour(in, out, _mm256_cvtps_pd(_mm_movehl_ps(cd, ab)));           // a1 b1 c1 d1
      } else {
        const __m128d twoA = _mm_loadu_pd(a + n);
        const __m128d twoB = _mm_loadu_pd(b + n);
        const __m128d twoC = _mm_loadu_pd(c + n);
        const __m128d twoD = _mm_loadu_pd(d + n);
        addFour(in, out,
                _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_unpacklo_pd(twoA, twoB)),
                                     _mm_unpacklo_pd(twoC, twoD), 1));
        addFour(in, out,
                _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_unpackhi_pd(twoA, twoB)),
                                     _mm_unpackhi_pd(twoC, twoD), 1));
      }
    }
    if (n < count) {
      addFour(in, out,
              _mm256_set_pd(static_cast<double>(d[n]), static_cast<double>(c[n]),
                            static_cast<double>(b[n]), static_cast<double>(a[n])));
    }
    const __m128d inLow = _mm256_castpd256_pd128(in);
    const __m128d inHigh = _mm256_extractf128_pd(in, 1);
    const __m128d outLow = _mm256_castpd256_pd128(out);
    const __m128d outHigh = _mm256_extractf128_pd(out, 1);
    sums[0].sums_ = _mm_unpacklo_pd(inLow, outLow);
    sums[1].sums_ = _mm_unpackhi_pd(inLow, outLow);
    sums[2].sums_ = _mm_unpacklo_pd(inHigh, outHigh);
    sums[3].sums_ = _mm_unpackhi_pd(inHigh, outHigh);
  }

 private:
  // One value of each sum; MAXPD and MINPD give their second operand for NaN and when both
  // are zeros, as in InOutSum. Taking away min(x, +0.0) is adding max(-x, +0.0): the same
  // operation (a - b is a + (-b)), one instruction shorter.
  __attribute__((target("avx"))) static void addFour(__m256d& in, __m256d& out, __m256d x) {
    in = _mm256_add_pd(in, _mm256_max_pd(x, _mm256_setzero_pd()));
    out = _mm256_sub_pd(out, _mm256_min_pd(x, _mm256_setzero_pd()));
  }
};

// One sequence of values added into an InOutSum as add() would, its inflow and outflow taken
// as two sequences side by side: the values above zero in order into `in`, the magnitudes of
// those below zero in order into `out`. Adding +0.0 to a sum of parts changes nothing, so
// leaving out the other part gives the same sums, and each sum waits for about half the
// additions. Taken when one zone's values are summed alone, at the latency of one addition
// each; AVX-512 puts the values of each sign together.
class SignSplitSum {
 public:
  // Sequences shorter than this are added as they come.
  static constexpr std::size_t worthFrom = 128;

  __attribute__((target("avx512f"))) static void add(InOutSum& sum, const float* values,
                                                     std::size_t count) {
    // Values of either sign wait in these until the other sign has as many, at most a block.
    alignas(64) float positives[2 * block + 16];
    alignas(64) float negatives[2 * block + 16];
    std::size_t positiveCount = 0;
    std::size_t negativeCount = 0;
    __m128d sums = sum.sums_;
    const __m512 zero = _mm512_setzero_ps();
    for (std::size_t done = 0; done < count;) {
      const std::size_t n = std::min(block, count - done);
      for (std::size_t k = 0; k < n; k += 16) {
        const auto inPiece = static_cast<__mmask16>(n - k >= 16 ? 0xFFFFu : (1u << (n - k)) - 1);
        const __m512 x = _mm512_maskz_loadu_ps(inPiece, values + done + k);
        // Ordered compares: NaN is neither, as its parts are +0.0.
        const __mmask16 above = _mm512_mask_cmp_ps_mask(inPiece, x, zero, _CMP_GT_OQ);
        const __mmask16 below = _mm512_mask_cmp_ps_mask(inPiece, x, zero, _CMP_LT_OQ);
        _mm512_storeu_ps(positives + positiveCount, _mm512_maskz_compress_ps(above, x));
        _mm512_storeu_ps(negatives + negativeCount,
                         _mm512_maskz_compress_ps(below, _mm512_sub_ps(zero, x)));
        positiveCount += static_cast<std::size_t>(__builtin_popcount(above));
        negativeCount += static_cast<std::size_t>(__builtin_popcount(below));
      }
      done += n;
      // One value of each sign, in and out, with one addition.
      const std::size_t pairs = std::min(positiveCount, negativeCount);
      std::size_t p = 0;
      for (; p + 2 <= pairs; p += 2) {
        const __m128 mixed = _mm_unpacklo_ps(loadTwo(positives + p), loadTwo(negatives + p));
        sums = _mm_add_pd(sums, _mm_cvtps_pd(mixed));
        sums = _mm_add_pd(sums, _mm_cvtps_pd(_mm_movehl_ps(mixed, mixed)));
      }
      if (p < pairs) sums = _mm_add_pd(sums, _mm_set_pd(negatives[p], positives[p]));
      const bool last = done == count;
      positiveCount = keepWaiting(positives, pairs, positiveCount, last, sums, false);
      negativeCount = keepWaiting(negatives, pairs, negativeCount, last, sums, true);
    }
    sum.sums_ = sums;
  }

 private:
  static constexpr std::size_t block = 256;

  // Of values[used .. count - 1], those that have waited longer than a block (all of them at
  // the end) are added alone into `out` or `in`, +0.0 into the other; the rest move to the
  // front. Returns how many wait.
  static std::size_t keepWaiting(float* values, std::size_t used, std::size_t count, bool last,
                                 __m128d& sums, bool intoOut) {
    const std::size_t waiting = count - used;
    const std::size_t alone = last ? waiting : (waiting > block ? waiting - block : 0);
    for (std::size_t k = used; k < used + alone; ++k) {
      const double value = values[k];
      sums = _mm_add_pd(sums, intoOut ? _mm_set_pd(value, 0.0) : _mm_set_pd(0.0, value));
    }
    std::copy(values + used + alone, values + count, values);
    return waiting - alone;
  }
};
#endif
#endif

// The scalar forms, in every build.
class ScalarInOutSum {
 public:
  explicit ScalarInOutSum(const FlowPair& start) : in_(start.in), out_(start.out) {}

  void add(double value) {
    in_ += positivePart(value);
    out_ += negativePart(value);
  }
  template <typename Value>
  void addTwo(const Value* values) {
    add(values[0]);
    add(values[1]);
  }
  void addReversed(double value) {
    out_ += positivePart(value);
    in_ += negativePart(value);
  }
  void add(double value, std::uint32_t reversed) {
    if (reversed != 0) {
      addReversed(value);
    } else {
      add(value);
    }
  }
  void storeTo(FlowPair& pair) const {
    pair.in = in_;
    pair.out = out_;
  }

 private:
  double in_;
  double out_;
};

class ScalarTwoInOutSums {
 public:
  ScalarTwoInOutSums(const ScalarInOutSum& a, const ScalarInOutSum& b) : a_(a), b_(b) {}

  template <typename Value>
  void addTwoEach(const Value* a, const Value* b) {
    add(a[0], b[0]);
    add(a[1], b[1]);
  }
  void add(double a, double b) {
    a_.add(a);
    b_.add(b);
  }
  void storeTo(ScalarInOutSum& a, ScalarInOutSum& b) const {
    a = a_;
    b = b_;
  }

 private:
  ScalarInOutSum a_;
  ScalarInOutSum b_;
};

#if !defined(VARNOSTELK_SSE2)
using InOutSum = ScalarInOutSum;
using TwoInOutSums = ScalarTwoInOutSums;
#endif

// The forms of width W: the scalar ones, or those in SSE2 registers (which the loops of wider
// registers start from).
template <VectorWidth W>
using InOutSumOf = std::conditional_t<W == VectorWidth::scalar, ScalarInOutSum, InOutSum>;
template <VectorWidth W>
using TwoInOutSumsOf =
    std::conditional_t<W == VectorWidth::scalar, ScalarTwoInOutSums, TwoInOutSums>;

}  // namespace varnostelk
