// A long sequence of one zone summed as two sequences, one of each sign, gives the sums of
// adding its values one after another, bit for bit: for every length around the block and
// vector sizes, for signs that alternate, come in long runs of one sign or are all alike, and
// for zeros of either sign, NaN, infinities and values far apart in size.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "budget/flow_parts.h"

namespace varnostelk {
namespace {

#if defined(VARNOSTELK_AVX)

struct SignPattern {
  std::string name;
  // The sign of value k: true for a positive value.
  std::function<bool(std::size_t, std::mt19937&)> positive;
};

std::vector<SignPattern> patterns() {
  return {
      {"random", [](std::size_t, std::mt19937& r) { return (r() & 1) != 0; }},
      {"alternating", [](std::size_t k, std::mt19937&) { return k % 2 == 0; }},
      {"all positive", [](std::size_t, std::mt19937&) { return true; }},
      {"all negative", [](std::size_t, std::mt19937&) { return false; }},
      // Runs of one sign longer than the values that may wait for the other sign.
      {"long runs", [](std::size_t k, std::mt19937&) { return (k / 700) % 2 == 0; }},
      {"mostly positive", [](std::size_t, std::mt19937& r) { return r() % 10 != 0; }},
  };
}

void expectSameBits(const FlowPair& got, const FlowPair& expected) {
  EXPECT_EQ(std::bit_cast<std::uint64_t>(got.in), std::bit_cast<std::uint64_t>(expected.in));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(got.out), std::bit_cast<std::uint64_t>(expected.out));
}

TEST(SignSplitSum, GivesTheSumsOfAddingInOrder) {
  if (!canUseVectorWidth(VectorWidth::avx512)) GTEST_SKIP() << "no AVX-512 on this processor";
  std::mt19937 random(20261221);
  const float special[] = {0.0f,
                           -0.0f,
                           std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::denorm_min(),
                           -std::numeric_limits<float>::max()};
  for (const SignPattern& pattern : patterns()) {
    for (const std::size_t count :
         {std::size_t{1}, std::size_t{15}, std::size_t{16}, std::size_t{17}, std::size_t{128},
          std::size_t{255}, std::size_t{256}, std::size_t{257}, std::size_t{511}, std::size_t{513},
          std::size_t{1000}, std::size_t{4099}}) {
      for (const bool withSpecials : {false, true}) {
        SCOPED_TRACE(pattern.name + ", " + std::to_string(count) +
                     (withSpecials ? " values, with specials" : " values"));
        std::vector<float> values(count);
        for (std::size_t k = 0; k < count; ++k) {
          const float magnitude =
              std::ldexp(std::uniform_real_distribution<float>(0.5f, 1.0f)(random),
                         std::uniform_int_distribution<int>(-40, 40)(random));
          values[k] = pattern.positive(k, random) ? magnitude : -magnitude;
          if (withSpecials && random() % 5 == 0) values[k] = special[random() % std::size(special)];
        }
        const FlowPair start{0.25, 1e10};
        InOutSum inOrder(start);
        for (const float value : values) inOrder.add(value);
        InOutSum split(start);
        SignSplitSum::add(split, values.data(), values.size());
        FlowPair expected;
        FlowPair got;
        inOrder.storeTo(expected);
        split.storeTo(got);
        expectSameBits(got, expected);
      }
    }
  }
}

#endif

}  // namespace
}  // namespace varnostelk
