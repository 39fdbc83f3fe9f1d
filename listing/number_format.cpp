#include "listing/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace varnostelk {

namespace {

void appendAsterisks(std::string& out, int width) {
  out.append(static_cast<std::size_t>(width), '*');
}

// NaN and the infinities: one blank, the word, blanks to the end of the field.
void appendNonFinite(std::string& out, int width, double value) {
  std::string_view word = std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
  if (word.size() + 1 > static_cast<std::size_t>(width)) return appendAsterisks(out, width);
  out += ' ';
  out += word;
  out.append(static_cast<std::size_t>(width) - word.size() - 1, ' ');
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

// The G fixed form: `text` right-aligned in w-4 columns, then 4 blanks.
void appendGeneralFixed(std::string& out, int width, bool negative, std::string_view before,
                        std::string_view after) {
  std::size_t length = (negative ? 1 : 0) + before.size() + 1 + after.size();
  if (width < 4 || length > static_cast<std::size_t>(width - 4)) {
    return appendAsterisks(out, width);
  }
  out.append(static_cast<std::size_t>(width - 4) - length, ' ');
  if (negative) out += '-';
  out += before;
  out += '.';
  out += after;
  out.append(4, ' ');
}

}  // namespace

void appendInteger(std::string& out, int width, std::int64_t value) {
  appendInteger(out, width, 1, value);
}

void appendInteger(std::string& out, int width, int minDigits, std::int64_t value) {
  if (width <= 0) return;
  bool negative = value < 0;
  // Magnitude in unsigned arithmetic, so the most negative value has one too.
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : value;
  char digits[24];
  std::to_chars_result result = std::to_chars(digits, digits + sizeof(digits), magnitude);
  std::size_t digitCount = static_cast<std::size_t>(result.ptr - digits);
  if (magnitude == 0 && minDigits == 0) digitCount = 0;  // Iw.0 writes no digit for zero
  std::size_t shown = std::max(digitCount, static_cast<std::size_t>(std::max(minDigits, 0)));
  std::size_t length = shown + (negative ? 1 : 0);
  if (length > static_cast<std::size_t>(width)) return appendAsterisks(out, width);
  out.append(static_cast<std::size_t>(width) - length, ' ');
  if (negative) out += '-';
  out.append(shown - digitCount, '0');
  out.append(digits, digitCount);
}

void appendFixed(std::string& out, int width, int decimals, double value) {
  if (width <= 0) return;
  if (!std::isfinite(value)) return appendNonFinite(out, width, value);
  decimals = std::max(decimals, 0);
  // At least "0." and the decimals: nothing to convert when even that does not fit.
  if (static_cast<std::int64_t>(decimals) + 2 > width) return appendAsterisks(out, width);
  DigitBuffer buffer(decimals);
  std::string_view text = buffer.format(std::fabs(value), std::chars_format::fixed, decimals);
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
  if (!std::isfinite(value)) return appendNonFinite(out, width, value);
  digits = std::max(digits, 1);
  // The shortest form, "ddddd." in w-4 columns, needs d+5 columns.
  if (static_cast<std::int64_t>(digits) + 5 > width) return appendAsterisks(out, width);
  std::size_t d = static_cast<std::size_t>(digits);

  if (value == 0) {
    std::string zeros(d - 1, '0');
    return appendGeneralFixed(out, width, false, "0", zeros);
  }

  // The d significant digits, rounded once: "D.DDDDe+XX" (just "De+XX" when d is 1).
  DigitBuffer buffer(digits);
  std::string_view text =
      buffer.format(std::fabs(value), std::chars_format::scientific, digits - 1);
  std::string significant;
  significant.reserve(d);
  significant += text[0];
  std::size_t e = text.find('e');
  if (d > 1) significant.append(text.substr(2, d - 1));
  int exponent = 0;
  std::from_chars(text.data() + e + 2, text.data() + text.size(), exponent);
  if (text[e + 1] == '-') exponent = -exponent;
  // The rounded value is 0.DDDDD x 10^k.
  int k = exponent + 1;
  bool negative = std::signbit(value);
  std::string_view all = significant;

  if (k >= 0 && static_cast<std::size_t>(k) <= d) {
    if (k == 0) return appendGeneralFixed(out, width, negative, "0", all);
    std::size_t before = static_cast<std::size_t>(k);
    return appendGeneralFixed(out, width, negative, all.substr(0, before), all.substr(before));
  }

  int magnitude = std::abs(k);
  bool withLetter = magnitude <= 99;
  std::size_t length = (negative ? 1 : 0) + 2 + d + 4;
  if (magnitude > 999 || length > static_cast<std::size_t>(width)) {
    return appendAsterisks(out, width);
  }
  out.append(static_cast<std::size_t>(width) - length, ' ');
  if (negative) out += '-';
  out += "0.";
  out += all;
  if (withLetter) out += 'E';
  out += k < 0 ? '-' : '+';
  if (!withLetter) out += static_cast<char>('0' + magnitude / 100);
  out += static_cast<char>('0' + magnitude / 10 % 10);
  out += static_cast<char>('0' + magnitude % 10);
}

}  // namespace varnostelk
