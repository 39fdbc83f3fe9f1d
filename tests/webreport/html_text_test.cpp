/*
 * Compares the functions that turn text and numbers into page text with the exact strings expected
 * of them, from escaped markup to table, axis and count formats.
 */
#include "webreport/html_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace varnostelk {
namespace {

// A byte that is not part of valid UTF-8 becomes a reference to its own value, 0xE9 giving &#233;,
// while a control character such as 0x07 is replaced by U+FFFD.
TEST(HtmlText, EscapesMarkupAndKeepsValidUtf8) {
  const struct {
    std::string text;
    std::string html;
  } cases[] = {
      {"a < b & c > d", "a &lt; b &amp; c &gt; d"},
      {"\"quoted\" 'single'", "&quot;quoted&quot; &#39;single&#39;"},
      {"\xC3\x89tang", "\xC3\x89tang"},
      {"\xE9tang", "&#233;tang"},
      {"\xC3", "&#195;"},  // a sequence cut short
      {"bell\x07", "bell&#xFFFD;"},
  };
  for (const auto& c : cases) EXPECT_EQ(html(c.text), c.html) << c.text;
}

TEST(HtmlText, NumbersOfTheTablesAreThoseOfTheListing) {
  EXPECT_EQ(pageNumber(230.36079096794128), "230.36");
  EXPECT_EQ(pageNumber(0.0), "0.0000");
  // The mantissa starts with 0, so the exponent is one higher than in the usual notation:
  // 1.937e-06 becomes 0.19372E-05.
  EXPECT_EQ(pageNumber(1.9371509552001953e-06), "0.19372E-05");
  EXPECT_EQ(pageNumber(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(pageDiscrepancy(3.8779726e-07f), "0.00");
  EXPECT_EQ(pageDiscrepancy(-48.08f), "-48.08");
  EXPECT_EQ(pageDiscrepancy(200.0f), "200.00");
}

TEST(HtmlText, ShortNumbersForAxesAndCells) {
  const struct {
    double value;
    int digits;
    std::string text;
  } cases[] = {
      {0.0, 3, "0"},
      {2510.3, 3, "2510"},
      {152.90894797444344, 3, "153"},
      {0.5, 3, "0.5"},
      {-0.125, 4, "-0.125"},
      {999999.0, 3, "1000000"},
      {1.5e6, 3, "1.5e6"},
      {2e-7, 3, "2e-7"},
      {-4.56789e-5, 3, "-4.57e-5"},
      {0.001, 3, "0.001"},
      {42.0, 4, "42"},
      {std::numeric_limits<double>::infinity(), 3, "Infinity"},
      {std::numeric_limits<double>::quiet_NaN(), 3, "NaN"},
  };
  // The digits are significant ones, but whole digits are not cut: 2510.3 at 3 digits gives 2510.
  // Exponents appear for 1.5e6 and -4.56789e-5, not for 999999 or 0.001.
  for (const auto& c : cases) EXPECT_EQ(shortNumber(c.value, c.digits), c.text) << c.value;
}

TEST(HtmlText, CountsHaveThousandsSeparators) {
  EXPECT_EQ(countText(0), "0");
  EXPECT_EQ(countText(999), "999");
  EXPECT_EQ(countText(1800), "1,800");
  EXPECT_EQ(countText(1000000), "1,000,000");
  EXPECT_EQ(countText(-12345), "-12,345");
}

}  // namespace
}  // namespace varnostelk
