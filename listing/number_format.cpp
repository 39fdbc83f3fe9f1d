#include "listing/number_format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace varnostelk {

namespace {

// The fields are written into field[0 .. width - 1] (width above 0); the appenders make room
// for them at the end of a string.

void putAsterisks(char* field, int width) {
  std::fill_n(field, static_cast<std::size_t>(width), '*');
}

void appendAsterisks(std::string& out, int width) {
  out.append(static_cast<std::size_t>(width), '*');
}

char* putText(char* at, std::string_view text) {
  std::copy(text.begin(), text.end(), at);
  return at + text.size();
}

// NaN and the infinities: one blank, the word, blanks to the end of the field.
void putNonFinite(char* field, int width, double value) {
  std::string_view word = std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
  if (word.size() + 1 > static_cast<std::size_t>(width)) return putAsterisks(field, width);
  *field = ' ';
  char* at = putText(field + 1, word);
  std::fill(at, field + width, ' ');
}

// Room for the digits of any double (at most 309 before the point) plus `fraction` digits.
// Small precisions, the usual case, stay on the stack.
class DigitBuffer {
 public:
  explicit DigitBuffer(std::int64_t fraction) {
    std::size_t size = static_cast<std::size_t>(fraction) + 330;
    if (size <= sizeof(local_)) {
      begin_ = local_;
      end_ = local_ + sizeof(local_);
    } else {
      heap_ = std::make_unique<char[]>(size);
      begin_ = heap_.get();
      end_ = begin_ + size;
    }
  }
  // The correctly rounded decimal text of a non-negative finite value.
  std::string_view format(double value, std::chars_format form, int precision) {
    std::to_chars_result result = std::to_chars(begin_, end_, value, form, precision);
    if (result.ec != std::errc()) throw std::logic_error("decimal conversion buffer too small");
    return std::string_view(begin_, static_cast<std::size_t>(result.ptr - begin_));
  }

 private:
  char local_[400];
  std::unique_ptr<char[]> heap_;
  char* begin_ = nullptr;
  char* end_ = nullptr;
};

// Powers of ten as doubles, each its literal correctly rounded (exact up to 10^22).
constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10,
                                  1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21,
                                  1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31, 1e32,
                                  1e33, 1e34, 1e35, 1e36, 1e37, 1e38, 1e39, 1e40};
constexpr int maxQuickDigits = 9;
constexpr int maxQuickPower = 40;

// The `digits` significant digits of `magnitude` (finite, above zero) correctly rounded, and
// the decimal exponent of the first, worked out in double arithmetic: the value is scaled to
// 10^(d-1) <= y < 10^d by one power of ten, which puts an error of at most two roundings on y.
// Where that error could change the rounding (y too near a half, or near either bound) it
// gives up, and the caller converts exactly; so the digits are always those of the exact value.
bool quickSignificantDigits(double magnitude, int digits, char* out, int& exponent) {
  if (digits > maxQuickDigits || !(magnitude >= 1e-30 && magnitude <= 1e30)) return false;
  const double lowest = powersOfTen[digits - 1];
  const double bound = powersOfTen[digits];
  // floor(log10) of the power of two below the value: the exponent of the first digit, or one
  // less (78913 / 2^18 is log10(2) closely enough for every binary exponent of a double).
  const int binaryExponent =
      static_cast<int>((std::bit_cast<std::uint64_t>(magnitude) >> 52) & 0x7FF) - 1023;
  int e = (binaryExponent * 78913) >> 18;
  double y = 0;
  for (int attempt = 0;; ++attempt) {
    const int power = digits - 1 - e;
    if (power > maxQuickPower || -power > maxQuickPower) return false;
    y = power >= 0 ? magnitude * powersOfTen[power] : magnitude / powersOfTen[-power];
    if (y >= lowest && y < bound) break;
    if (attempt == 1) return false;
    e += y < lowest ? -1 : 1;
  }
  // Two roundings of at most half a unit in the last place each, with room to spare.
  const double margin = y * 1e-15;
  if (y - lowest <= margin || bound - y <= margin) return false;
  const double whole = std::floor(y);
  const double fraction = y - whole;
  if (std::fabs(fraction - 0.5) <= margin) return false;
  auto n = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  if (n == static_cast<std::uint64_t>(bound)) {
    n = static_cast<std::uint64_t>(lowest);
    ++e;
  }
  for (int k = digits - 1; k >= 0; --k) {
    out[k] = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  exponent = e;
  return true;
}

// Room for `width` columns at the end of `out`, to be written in place: a field is put
// together where it stands rather than appended piece by piece.
char* appendField(std::string& out, int width) {
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(width));
  return out.data() + start;
}

// The text of `magnitude` (finite, not negative) with `decimals` decimals, correctly rounded
// half to even, as std::to_chars writes it, for values that a 32-bit real holds (the percent
// discrepancy): times 10^d for d up to 12 they need at most 24 + 28 significant bits, so the
// product is exact, and rounding it to a whole number needs no decimal conversion. Gives up on
// other values and on products beyond 2^53.
bool quickFixedText(double magnitude, int decimals, char (&out)[32], std::string_view& text) {
  constexpr int maxDecimals = 12;
  if (decimals > maxDecimals || static_cast<double>(static_cast<float>(magnitude)) != magnitude) {
    return false;
  }
  const double scaled = magnitude * powersOfTen[decimals];
  if (!(scaled < 0x1p53)) return false;
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  auto n = static_cast<std::uint64_t>(whole);
  if (fraction > 0.5 || (fraction == 0.5 && (n & 1) != 0)) ++n;
  // The digits, at least one before the point.
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof(digits), n).ptr;
  auto count = static_cast<std::size_t>(end - digits);
  const auto d = static_cast<std::size_t>(decimals);
  char* at = out;
  if (count <= d) {
    *at++ = '0';
    if (d > 0) *at++ = '.';
    at = std::fill_n(at, d - count, '0');
    at = std::copy(digits, end, at);
  } else {
    at = std::copy(digits, end - d, at);
    if (d > 0) {
      *at++ = '.';
      at = std::copy(end - d, end, at);
    }
  }
  text = std::string_view(out, static_cast<std::size_t>(at - out));
  return true;
}

// The G fixed form: `text` right-aligned in w-4 columns, then 4 blanks.
void putGeneralFixed(char* field, int width, bool negative, std::string_view before,
                     std::string_view after) {
  std::size_t length = (negative ? 1 : 0) + before.size() + 1 + after.size();
  if (width < 4 || length > static_cast<std::size_t>(width - 4)) {
    return putAsterisks(field, width);
  }
  char* at = std::fill_n(field, static_cast<std::size_t>(width - 4) - length, ' ');
  if (negative) *at++ = '-';
  at = putText(at, before);
  *at++ = '.';
  at = putText(at, after);
  std::fill_n(at, 4, ' ');
}

}  // namespace

void appendInteger(std::string& out, int width, std::int64_t value) {
  appendInteger(out, width, 1, value);
}

void appendInteger(std::string& out, int width, int minDigits, std::int64_t value) {
  if (width <= 0) return;
  putInteger(appendField(out, width), width, minDigits, value);
}

char* putInteger(char* field, int width, int minDigits, std::int64_t value) {
  // Zone numbers, time steps and stress periods, most fields of a listing: up to three digits.
  if (minDigits == 1 && value >= 0 && value < 1000) {
    const auto v = static_cast<unsigned>(value);
    const int digitCount = v >= 100 ? 3 : (v >= 10 ? 2 : 1);
    if (digitCount <= width) {
      char* at = std::fill_n(field, width - digitCount, ' ');
      if (digitCount == 3) *at++ = static_cast<char>('0' + v / 100);
      if (digitCount >= 2) *at++ = static_cast<char>('0' + v / 10 % 10);
      *at++ = static_cast<char>('0' + v % 10);
      return at;
    }
  }
  bool negative = value < 0;
  // Magnitude in unsigned arithmetic, so the most negative value has one too.
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : value;
  char digits[24];
  std::to_chars_result result = std::to_chars(digits, digits + sizeof(digits), magnitude);
  std::size_t digitCount = static_cast<std::size_t>(result.ptr - digits);
  if (magnitude == 0 && minDigits == 0) digitCount = 0;  // Iw.0 writes no digit for zero
  std::size_t shown = std::max(digitCount, static_cast<std::size_t>(std::max(minDigits, 0)));
  std::size_t length = shown + (negative ? 1 : 0);
  if (length > static_cast<std::size_t>(width)) {
    putAsterisks(field, width);
    return field + width;
  }
  char* at = std::fill_n(field, static_cast<std::size_t>(width) - length, ' ');
  if (negative) *at++ = '-';
  at = std::fill_n(at, shown - digitCount, '0');
  return std::copy(digits, digits + digitCount, at);
}

void appendFixed(std::string& out, int width, int decimals, double value) {
  if (width <= 0) return;
  if (!std::isfinite(value)) return putNonFinite(appendField(out, width), width, value);
  decimals = std::max(decimals, 0);
  // At least "0." and the decimals: nothing to convert when even that does not fit.
  if (static_cast<std::int64_t>(decimals) + 2 > width) return appendAsterisks(out, width);
  char quick[32];
  std::string_view text;
  DigitBuffer buffer(decimals);
  if (!quickFixedText(std::fabs(value), decimals, quick, text)) {
    text = buffer.format(std::fabs(value), std::chars_format::fixed, decimals);
  }
  bool roundsToZero = text.find_first_not_of("0.") == std::string_view::npos;
  bool negative = std::signbit(value) && !roundsToZero;
  bool addPoint = decimals == 0;  // the conversion writes no point without decimals
  std::size_t length = (negative ? 1 : 0) + text.size() + (addPoint ? 1 : 0);
  if (length > static_cast<std::size_t>(width)) return appendAsterisks(out, width);
  out.append(static_cast<std::size_t>(width) - length, ' ');
  if (negative) out += '-';
  out += text;
  if (addPoint) out += '.';
}

void appendGeneral(std::string& out, int width, int digits, double value) {
  if (width <= 0) return;
  putGeneral(appendField(out, width), width, digits, value);
}

char* putGeneral(char* field, int width, int digits, double value) {
  char* const end = field + width;
  if (!std::isfinite(value)) {
    putNonFinite(field, width, value);
    return end;
  }
  digits = std::max(digits, 1);
  // The shortest form, "ddddd." in w-4 columns, needs d+5 columns.
  if (static_cast<std::int64_t>(digits) + 5 > width) {
    putAsterisks(field, width);
    return end;
  }
  std::size_t d = static_cast<std::size_t>(digits);

  // The d significant digits, rounded once, and the exponent of the first; a few digits, the
  // usual case, stay on the stack.
  char local[maxQuickDigits];
  std::unique_ptr<char[]> heap;
  char* significant = local;
  if (d > sizeof(local)) {
    heap = std::make_unique<char[]>(d);
    significant = heap.get();
  }
  if (value == 0) {
    significant[0] = '0';
    std::fill_n(significant + 1, d - 1, '0');
    putGeneralFixed(field, width, false, "0", std::string_view(significant + 1, d - 1));
    return end;
  }
  int exponent = 0;
  if (!quickSignificantDigits(std::fabs(value), digits, significant, exponent)) {
    // "D.DDDDe+XX" (just "De+XX" when d is 1).
    DigitBuffer buffer(digits);
    std::string_view text =
        buffer.format(std::fabs(value), std::chars_format::scientific, digits - 1);
    significant[0] = text[0];
    std::size_t e = text.find('e');
    if (d > 1) putText(significant + 1, text.substr(2, d - 1));
    std::from_chars(text.data() + e + 2, text.data() + text.size(), exponent);
    if (text[e + 1] == '-') exponent = -exponent;
  }
  // The rounded value is 0.DDDDD x 10^k.
  int k = exponent + 1;
  bool negative = std::signbit(value);
  std::string_view all(significant, d);

  if (k >= 0 && static_cast<std::size_t>(k) <= d) {
    if (k == 0) {
      putGeneralFixed(field, width, negative, "0", all);
    } else {
      const std::size_t before = static_cast<std::size_t>(k);
      putGeneralFixed(field, width, negative, all.substr(0, before), all.substr(before));
    }
    return end;
  }

  int magnitude = std::abs(k);
  bool withLetter = magnitude <= 99;
  std::size_t length = (negative ? 1 : 0) + 2 + d + 4;
  if (magnitude > 999 || length > static_cast<std::size_t>(width)) {
    putAsterisks(field, width);
    return end;
  }
  char* at = std::fill_n(field, static_cast<std::size_t>(width) - length, ' ');
  if (negative) *at++ = '-';
  at = putText(at, "0.");
  at = putText(at, all);
  if (withLetter) *at++ = 'E';
  *at++ = k < 0 ? '-' : '+';
  if (!withLetter) *at++ = static_cast<char>('0' + magnitude / 100);
  *at++ = static_cast<char>('0' + magnitude / 10 % 10);
  *at = static_cast<char>('0' + magnitude % 10);
  return end;
}

}  // namespace varnostelk
