#include "listing/number_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace varnostelk {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// The expected text is the whole field, so its length must equal the width the test asks for.
struct RealCase {
  double value;
  const char* expected;
};

std::string general(int width, int digits, double value) {
  std::string out;
  appendGeneral(out, width, digits, value);
  return out;
}

std::string fixed(int width, int decimals, double value) {
  std::string out;
  appendFixed(out, width, decimals, value);
  return out;
}

// Uses the overload without a minimum digit count; a zero therefore prints as one digit and not as
// blanks.
std::string integer(int width, std::int64_t value) {
  std::string out;
  appendInteger(out, width, value);
  return out;
}

// The form depends on k, the number of digits before the point after rounding to five significant
// digits. With k from 0 to 5 the number is fixed, in 10 columns followed by 4 blanks: 1234.567 has
// k = 4, leaving one decimal, 1234.6. Otherwise it is 0.DDDDD with an exponent: 99999.5 rounds to
// 100000, so k = 6 and the result is 0.10000E+06.
TEST(GeneralFormat, G14_5) {
  const RealCase cases[] = {
      // The worked values of the report's G14.5 fields.
      {0.0, "    0.0000    "},
      {7.0, "    7.0000    "},
      {25.0, "    25.000    "},
      {1234.567, "    1234.6    "},
      {-1234.567, "   -1234.6    "},
      {0.1, "   0.10000    "},
      {-0.5, "  -0.50000    "},
      {99999.49, "    99999.    "},
      {99999.5, "   0.10000E+06"},
      {123456789.0, "   0.12346E+09"},
      {-123456.0, "  -0.12346E+06"},
      {0.09999949, "   0.99999E-01"},
      {1.0E-05, "   0.10000E-04"},
      {-0.001234, "  -0.12340E-02"},
      {1.0E+100, "   0.10000+101"},
      {-1.0E-100, "  -0.10000E-99"},
      {1.03125, "    1.0312    "},
      {10001.5, "    10002.    "},
      // Exact ties go to the even digit; values just off a tie do not.
      {10000.5, "    10000.    "},
      {std::nextafter(10000.5, 0.0), "    10000.    "},
      {std::nextafter(10000.5, 1e9), "    10001.    "},
      {0.125, "   0.12500    "},
      {1.00005, "    1.0001    "},  // held just above the tie
      // A carry into a new leading digit changes k, and with it the form.
      {9.99995, "    10.000    "},
      {-9.99995, "   -10.000    "},
      {0.0999996, "   0.10000    "},
      {0.0999994, "   0.99999E-01"},
      {99999.0, "    99999.    "},
      {100000.0, "   0.10000E+06"},
      // Zero of either sign has no sign.
      {-0.0, "    0.0000    "},
      // Exponents beyond two digits drop the letter.
      {1.0E+98, "   0.10000E+99"},
      {1.0E+99, "   0.10000+100"},
      {9.9999e98, "   0.99999E+99"},
      {9.99996e98, "   0.10000+100"},
      {1.0E-99, "   0.10000E-98"},
      {1.0E-300, "   0.10000-299"},
      {-2.5E-300, "  -0.25000-299"},
      {std::numeric_limits<double>::max(), "   0.17977+309"},
      {std::numeric_limits<double>::denorm_min(), "   0.49407-323"},
      // Not numbers.
      {nan, " NaN          "},
      {infinity, " Infinity     "},
      {-infinity, " -Infinity    "},
  };
  for (const RealCase& c : cases) {
    EXPECT_EQ(general(14, 5, c.value), c.expected) << "value " << c.value;
  }
}

TEST(GeneralFormat, OtherWidthsAndDigits) {
  EXPECT_EQ(general(12, 3, -1234.0), "  -0.123E+04");
  // One significant digit is used up before the point, so no decimals follow, but the point stays.
  EXPECT_EQ(general(9, 1, 7.0), "   7.    ");
  // 17 rounds to 2 in one digit but has k = 2, more than the one digit allowed, hence the exponent
  // form.
  EXPECT_EQ(general(9, 1, 17.0), "  0.2E+02");
  EXPECT_EQ(general(9, 1, 0.0), "   0.    ");
  // Fields too narrow for any form are asterisks.
  EXPECT_EQ(general(9, 5, 1.0), "*********");
  // 0.12346E+06 takes 11 columns.
  EXPECT_EQ(general(10, 5, 123456.0), "**********");
  // -0.50000 is 8 characters long, yet the 4 trailing blanks belong to the form and leave it only
  // 4 columns.
  EXPECT_EQ(general(8, 5, -0.5), "********");
  // Words for non-numbers need a blank in front: NaN takes 4 columns and Infinity 9, as the next
  // two lines show.
  EXPECT_EQ(general(3, 1, nan), "***");
  EXPECT_EQ(general(8, 2, infinity), "********");
  EXPECT_EQ(general(9, 2, infinity), " Infinity");
}

// Exact ties go to the even digit: 0.125 gives 0.12 and 0.375 gives 0.38. A negative value that
// rounds to zero loses its sign. The large values probe the edge of the field:
// 99999999999999984.00 fills all 20 columns, while 1.0e17 needs 21; for negative values the sign
// takes a column, so the limit comes one digit earlier.
TEST(FixedFormat, F20_2) {
  const RealCase cases[] = {
      {0.0, "                0.00"},
      {-0.0, "                0.00"},
      {-0.004, "                0.00"},
      {-0.005, "               -0.01"},  // held just above the tie
      {-0.006, "               -0.01"},
      {0.125, "                0.12"},
      {0.375, "                0.38"},
      {2.675, "                2.67"},  // held below the tie
      {1234.5, "             1234.50"},
      {-1234.567, "            -1234.57"},
      {99999999999999984.0, "99999999999999984.00"},
      {1.0e17, "********************"},
      {-9999999999999998.0, "-9999999999999998.00"},
      {-1.0e16, "********************"},
      {1.0e300, "********************"},
      {nan, " NaN                "},
      {infinity, " Infinity           "},
      {-infinity, " -Infinity          "},
  };
  for (const RealCase& c : cases) {
    EXPECT_EQ(fixed(20, 2, c.value), c.expected) << "value " << c.value;
  }
}

TEST(FixedFormat, ShortRealsUseTheirOwn32BitValue) {
  EXPECT_EQ(fixed(20, 2, 12.345f), "               12.35");
  // The nearest 32-bit value is about 99.995003, above the tie, so it rounds up and the carry adds
  // a digit before the point.
  EXPECT_EQ(fixed(20, 2, 99.995f), "              100.00");
  EXPECT_EQ(fixed(20, 2, -0.004f), "                0.00");
  // 0.1f is slightly above 0.1, 0.3f slightly above 0.3.
  EXPECT_EQ(fixed(12, 9, 0.1f), " 0.100000001");
  EXPECT_EQ(general(14, 5, 0.3f), "   0.30000    ");
}

TEST(FixedFormat, OtherWidthsAndDecimals) {
  // The value has to be rounded once, from all its digits. Going through 0.75 would make it 0.8.
  EXPECT_EQ(fixed(5, 1, 0.748046875), "  0.7");
  // Without decimals the point is still written, and ties again go to even: 12.5 down to 12, 13.5
  // up to 14.
  EXPECT_EQ(fixed(6, 0, 12.5), "   12.");
  EXPECT_EQ(fixed(6, 0, 13.5), "   14.");
  EXPECT_EQ(fixed(6, 0, -0.4), "    0.");
  EXPECT_EQ(fixed(4, 3, 0.5), "****");  // the leading zero is never dropped
  EXPECT_EQ(fixed(5, 3, 0.5), "0.500");
  EXPECT_EQ(fixed(3, 2, nan), "***");
  EXPECT_EQ(fixed(4, 2, nan), " NaN");
  // A huge decimal count must end in asterisks of the field's width, not in an overlong text.
  EXPECT_EQ(fixed(20, 1000, 1.0), std::string(20, '*'));
  // The smallest subnormal, written in full: 323 zeros, then its digits 4 9 (4...).
  std::string tiny = fixed(330, 325, std::bit_cast<double>(std::uint64_t{1}));
  // The text is 2 + 325 = 327 characters, leaving 3 blanks in a field of 330.
  EXPECT_EQ(tiny.substr(0, 5), "   0.");
  EXPECT_EQ(tiny.substr(5, 323), std::string(323, '0'));
  EXPECT_EQ(tiny.substr(328), "49");
}

// The minus sign takes a column, so three columns hold -99 but not -100, though they hold 999.
TEST(IntegerFormat, I3) {
  const struct {
    std::int64_t value;
    const char* expected;
  } cases[] = {
      {0, "  0"},   {7, "  7"},   {25, " 25"},   {999, "999"},
      {-10, "-10"}, {-99, "-99"}, {1000, "***"}, {-100, "***"},
  };
  for (const auto& c : cases) EXPECT_EQ(integer(3, c.value), c.expected) << c.value;
}

// Each width is met from both sides, exactly full and one digit too many, as well as with room
// left to pad.
TEST(IntegerFormat, NumbersOfUpToThreeDigitsInFieldsOfEveryWidth) {
  const struct {
    int width;
    std::int64_t value;
    const char* expected;
  } cases[] = {
      {1, 5, "5"},       {1, 10, "*"},      {2, 99, "99"},    {2, 100, "**"},
      {4, 1000, "1000"}, {5, 999, "  999"}, {6, 0, "     0"},
  };
  for (const auto& c : cases) EXPECT_EQ(integer(c.width, c.value), c.expected) << c.value;
}

TEST(IntegerFormat, ExtremesAndMinimumDigits) {
  EXPECT_EQ(integer(11, std::numeric_limits<std::int32_t>::min()), "-2147483648");
  EXPECT_EQ(integer(10, std::numeric_limits<std::int32_t>::min()), "**********");
  // The magnitude of this value does not fit in a signed 64-bit integer, so negating it as one
  // would overflow. Its 19 digits and the sign fill the 20 columns exactly.
  EXPECT_EQ(integer(20, std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  // Four fields are appended to one string, which also shows that earlier content is kept. In
  // order they are "  007", five blanks since a zero with a minimum of 0 digits prints none,
  // "-007", and "***" because the sign and three digits need four columns.
  std::string out;
  appendInteger(out, 5, 3, 7);
  appendInteger(out, 5, 0, 0);
  appendInteger(out, 4, 3, -7);
  appendInteger(out, 3, 3, -7);
  EXPECT_EQ(out, "  007     -007***");
}

}  // namespace
}  // namespace varnostelk
