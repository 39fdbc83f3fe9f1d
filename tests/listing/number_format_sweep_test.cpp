// A randomized sweep of the I, F and G fields against references written from the field rules
// with the C library's correctly rounded conversions (snprintf), a path the formatter does not
// take. The sweep is the same on every run: a fixed seed, and values made from the engine's
// raw output rather than from distributions, whose results differ between libraries.
#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "listing/number_format.h"

namespace varnostelk {
namespace {

constexpr int sweepLength = 60000;

// Every mismatch names the field and the value exactly; the first few are reported in full.
class Mismatches {
 public:
  void check(const std::string& field, double value, const std::string& got,
             const std::string& expected) {
    if (got == expected) return;
    if (++count_ <= 10) {
      char exact[64];
      std::snprintf(exact, sizeof exact, "%a (%.17g)", value, value);
      ADD_FAILURE() << field << " of " << exact << ": got \"" << got << "\", expected \""
                    << expected << "\"";
    }
  }
  void checkInteger(const std::string& field, std::int64_t value, const std::string& got,
                    const std::string& expected) {
    if (got == expected) return;
    if (++count_ <= 10) {
      ADD_FAILURE() << field << " of " << value << ": got \"" << got << "\", expected \""
                    << expected << "\"";
    }
  }
  int count() const { return count_; }

 private:
  int count_ = 0;
};

std::string printed(const char* format, int precision, double value) {
  // 309 digits before the point at most, then the decimals.
  char text[400];
  std::snprintf(text, sizeof text, format, precision, value);
  return text;
}

std::string rightAligned(std::size_t width, const std::string& text) {
  if (text.size() > width) return std::string(width, '*');
  return std::string(width - text.size(), ' ') + text;
}

std::string referenceNonFinite(int width, double value) {
  const std::string word = std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
  if (word.size() + 1 > static_cast<std::size_t>(width)) {
    return std::string(static_cast<std::size_t>(width), '*');
  }
  return " " + word + std::string(static_cast<std::size_t>(width) - word.size() - 1, ' ');
}

// Fw.d: the magnitude rounded to d decimals, a point even without decimals, a sign only when
// the rounded text is not zero.
std::string referenceFixed(int width, int decimals, double value) {
  if (!std::isfinite(value)) return referenceNonFinite(width, value);
  std::string text = printed("%.*f", decimals, std::fabs(value));
  if (decimals == 0) text += '.';
  const bool roundsToZero = text.find_first_of("123456789") == std::string::npos;
  if (std::signbit(value) && !roundsToZero) text = "-" + text;
  return rightAligned(static_cast<std::size_t>(width), text);
}

// Gw.d: zero and values whose rounded form has 0 to d digits before the point in fixed form in
// w-4 columns and 4 blanks; the others as 0.DDDD and the exponent.
std::string referenceGeneral(int width, int digits, double value) {
  if (!std::isfinite(value)) return referenceNonFinite(width, value);
  const auto fixedForm = [&](const std::string& text) {
    if (width < 4 || text.size() > static_cast<std::size_t>(width - 4)) {
      return std::string(static_cast<std::size_t>(width), '*');
    }
    return rightAligned(static_cast<std::size_t>(width - 4), text) + "    ";
  };
  const double magnitude = std::fabs(value);
  if (magnitude == 0)
    return fixedForm("0." + std::string(static_cast<std::size_t>(digits - 1), '0'));

  // "D.DDDDe+XX": the d significant digits, rounded once, and the exponent of the first.
  const std::string scientific = printed("%.*e", digits - 1, magnitude);
  const std::size_t e = scientific.find('e');
  std::string significant = scientific.substr(0, 1);
  if (digits > 1) significant += scientific.substr(2, e - 2);
  const int k = std::atoi(scientific.c_str() + e + 1) + 1;
  const std::string sign = std::signbit(value) ? "-" : "";

  if (k >= 0 && k <= digits) {
    std::string text = printed("%.*f", digits - k, magnitude);
    if (k == digits) text += '.';
    return fixedForm(sign + text);
  }
  const int absoluteK = std::abs(k);
  char exponent[16];
  if (absoluteK <= 99) {
    std::snprintf(exponent, sizeof exponent, "E%c%02d", k < 0 ? '-' : '+', absoluteK);
  } else {
    std::snprintf(exponent, sizeof exponent, "%c%03d", k < 0 ? '-' : '+', absoluteK);
  }
  return rightAligned(static_cast<std::size_t>(width), sign + "0." + significant + exponent);
}

// Iw.m: at least m digits (none for a zero when m is 0), "-" in front of a negative value.
std::string referenceInteger(int width, int minDigits, std::int64_t value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*" PRId64, minDigits, value);
  return rightAligned(static_cast<std::size_t>(width), text);
}

// Values of every kind a listing meets: any bit pattern, decimal values and their neighbours,
// exact binary ties at a decimal place, values just below a power of ten whose rounding makes
// a new leading digit, short reals, small integers and zeros.
class ValueSource {
 public:
  double next() {
    double value = 0;
    switch (below(7)) {
      case 0:
        value = anyFinite();
        break;
      case 1:
        value = nudged(static_cast<double>(below(1000000000)) * std::pow(10.0, between(-14, 12)));
        break;
      case 2:
        value = std::ldexp(static_cast<double>(engine_() >> between(12, 63)), -between(0, 30));
        break;
      case 3: {
        const double power = std::pow(10.0, between(-12, 12));
        value = nudged(power - power * 5.0 * std::pow(10.0, -between(2, 10)));
        break;
      }
      case 4:
        value = static_cast<double>(shortReal());
        break;
      case 5:
        value = static_cast<double>(between(-100000, 100000));
        break;
      default:
        value = below(2) == 0 ? 0.0 : -0.0;
        break;
    }
    return below(2) == 0 ? value : -value;
  }

  std::int64_t integer() {
    switch (below(4)) {
      case 0:
        return std::numeric_limits<std::int64_t>::min() + below(3);
      case 1:
        return std::numeric_limits<std::int64_t>::max() - below(3);
      default: {
        const std::uint64_t magnitude = engine_() >> between(0, 63);
        const auto value = static_cast<std::int64_t>(magnitude >> 1);
        return below(2) == 0 ? value : -value;
      }
    }
  }

  int between(int low, int high) { return low + static_cast<int>(below(high - low + 1)); }

 private:
  std::uint64_t below(std::int64_t bound) { return engine_() % static_cast<std::uint64_t>(bound); }

  double anyFinite() {
    for (;;) {
      const double value = std::bit_cast<double>(engine_());
      if (std::isfinite(value)) return value;
    }
  }

  float shortReal() {
    for (;;) {
      const float value = std::bit_cast<float>(static_cast<std::uint32_t>(engine_()));
      if (std::isfinite(value)) return value;
    }
  }

  // The value or one of its nearest neighbours, up to three steps away.
  double nudged(double value) {
    const int steps = between(-3, 3);
    const double towards = steps < 0 ? -std::numeric_limits<double>::infinity()
                                     : std::numeric_limits<double>::infinity();
    for (int step = 0; step < std::abs(steps); ++step) value = std::nextafter(value, towards);
    return value;
  }

  std::mt19937_64 engine_{20261221};
};

void checkFixed(Mismatches& mismatches, int width, int decimals, double value) {
  std::string got;
  appendFixed(got, width, decimals, value);
  mismatches.check("F" + std::to_string(width) + "." + std::to_string(decimals), value, got,
                   referenceFixed(width, decimals, value));
}

TEST(NumberFormatSweep, FixedMatchesTheCLibrarysRounding) {
  ValueSource values;
  Mismatches mismatches;
  for (int i = 0; i < sweepLength; ++i) {
    const double value = values.next();
    const int width = values.between(1, 32);
    checkFixed(mismatches, width, values.between(0, 15), value);
  }
  EXPECT_EQ(mismatches.count(), 0);
}

// Values that 32-bit reals hold, as the percent discrepancy is: decimal values near a half of
// the last place, exact binary halves and quarters, and values of any size.
TEST(NumberFormatSweep, FixedOfShortRealsMatchesTheCLibrarysRounding) {
  ValueSource values;
  Mismatches mismatches;
  for (int i = 0; i < sweepLength; ++i) {
    const int decimals = values.between(0, 14);
    double value = 0;
    switch (values.between(0, 2)) {
      case 0:
        value = (values.between(-100000000, 100000000) + 0.5) * std::pow(10.0, -decimals);
        break;
      case 1:
        value = std::ldexp(static_cast<double>(values.between(-(1 << 23), 1 << 23)),
                           -values.between(0, 20));
        break;
      default:
        value = values.next();
        break;
    }
    value = static_cast<double>(static_cast<float>(value));
    if (std::isfinite(value)) checkFixed(mismatches, values.between(4, 40), decimals, value);
  }
  EXPECT_EQ(mismatches.count(), 0);
}

TEST(NumberFormatSweep, GeneralMatchesTheCLibrarysRounding) {
  ValueSource values;
  Mismatches mismatches;
  for (int i = 0; i < sweepLength; ++i) {
    const double value = values.next();
    const int digits = values.between(1, 12);
    // From a field too narrow for any value to one with room to spare.
    const int width = digits + values.between(3, 12);
    std::string got;
    appendGeneral(got, width, digits, value);
    mismatches.check("G" + std::to_string(width) + "." + std::to_string(digits), value, got,
                     referenceGeneral(width, digits, value));
  }
  EXPECT_EQ(mismatches.count(), 0);
}

// The field the reports use, on its own: G14.5 never writes asterisks for a finite value.
TEST(NumberFormatSweep, G14_5NeverOverflows) {
  ValueSource values;
  Mismatches mismatches;
  for (int i = 0; i < sweepLength; ++i) {
    const double value = values.next();
    std::string got;
    appendGeneral(got, 14, 5, value);
    mismatches.check("G14.5", value, got, referenceGeneral(14, 5, value));
    if (got.find('*') != std::string::npos) mismatches.check("G14.5", value, got, "no asterisks");
  }
  EXPECT_EQ(mismatches.count(), 0);
}

// Where a quick rounding could go wrong: values a few units in the last place from a half
// between two d-digit numbers, and from a power of ten, of every size the budgets write.
TEST(NumberFormatSweep, GeneralNearHalvesAndPowersOfTen) {
  Mismatches mismatches;
  const auto checkAround = [&](double center) {
    double value = center;
    for (int step = 0; step < 3; ++step) value = std::nextafter(value, 0.0);
    for (int step = 0; step < 7; ++step, value = std::nextafter(value, HUGE_VAL)) {
      for (const int digits : {1, 5, 9}) {
        std::string got;
        appendGeneral(got, digits + 9, digits, value);
        mismatches.check("G" + std::to_string(digits + 9) + "." + std::to_string(digits), value,
                         got, referenceGeneral(digits + 9, digits, value));
      }
    }
  };
  for (int power = -32; power <= 32; ++power) {
    const double scale = std::pow(10.0, power);
    checkAround(scale);
    for (const double leading : {1.00005, 1.23455, 5.00005, 9.99995, 1.25, 4.5, 9.5}) {
      checkAround(leading * scale);
    }
  }
  EXPECT_EQ(mismatches.count(), 0);
}

TEST(NumberFormatSweep, IntegerMatchesTheCLibrary) {
  ValueSource values;
  Mismatches mismatches;
  for (int i = 0; i < sweepLength; ++i) {
    const std::int64_t value = values.integer();
    const int width = values.between(1, 22);
    const int minDigits = values.between(0, 22);
    std::string got;
    appendInteger(got, width, minDigits, value);
    mismatches.checkInteger("I" + std::to_string(width) + "." + std::to_string(minDigits), value,
                            got, referenceInteger(width, minDigits, value));
    std::string plain;
    appendInteger(plain, width, value);
    mismatches.checkInteger("I" + std::to_string(width), value, plain,
                            referenceInteger(width, 1, value));
  }
  EXPECT_EQ(mismatches.count(), 0);
}

}  // namespace
}  // namespace varnostelk
