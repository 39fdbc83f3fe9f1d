#include "fuzz/naive_free_format_reader.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "common/message_text.h"
#include "common/run_failure.h"
#include "textin/byte_order_mark.h"
#include "textin/integer_text.h"

namespace varnostelk::fuzz {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool endsValue(char c) { return isBlank(c) || c == ',' || c == '/'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::int32_t wholeNumber(std::string_view text, std::string_view token, const LineSource& source) {
  const IntegerText parsed = parseIntegerText(text);
  if (!text.empty() && parsed.fault == IntegerTextFault::none) return parsed.value;
  const char* why =
      parsed.fault == IntegerTextFault::outOfRange ? "is outside 32 bits" : "is not a whole number";
  throw fileFailureAtLine("free-format value " + quotedForMessage(token) + " " + why, source.unit(),
                          source.name(), source.lineNumber());
}

// The r of an r*v or r* value: digits only, 1 to 2147483647.
std::int32_t repeatCount(std::string_view text, std::string_view token, const LineSource& source) {
  const bool digitsOnly = !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
  const IntegerText parsed = parseIntegerText(text);
  if (!digitsOnly || parsed.fault != IntegerTextFault::none || parsed.value < 1) {
    throw fileFailureAtLine("free-format value " + quotedForMessage(token) +
                                " has a repeat count that is not a whole number from 1 to "
                                "2147483647",
                            source.unit(), source.name(), source.lineNumber());
  }
  return parsed.value;
}

}  // namespace

void readFreeFormatNaively(LineSource& source, std::span<std::int32_t> values) {
  std::size_t next = 0;
  // A comma seen since the last value (or the start of the read): another comma, with
  // nothing but blanks between, stands for an empty value.
  bool afterComma = true;
  for (;;) {
    const std::optional<std::string_view> line = source.nextLine();
    if (!line) {
      throw fileFailureAtLine("the file ends after " + std::to_string(next) + " of " +
                                  std::to_string(values.size()) + " values of a free-format read",
                              source.unit(), source.name(), lineAtEndOfFile(source));
    }
    if (next == values.size()) return;
    const std::string_view text = *line;
    std::size_t position = 0;
    while (position < text.size()) {
      const char c = text[position];
      if (isBlank(c)) {
        ++position;
        continue;
      }
      if (c == '/') return;
      if (c == ',') {
        if (afterComma) ++next;  // an empty value keeps what the item held
        afterComma = true;
        ++position;
        if (next == values.size()) return;
        continue;
      }
      std::size_t end = position;
      while (end < text.size() && !endsValue(text[end])) ++end;
      const std::string_view token = text.substr(position, end - position);
      // The mark some editors put before the first line is named, not read as a number.
      if (beginsWithByteOrderMark(token, position + 1, source)) throw byteOrderMarkFailure(source);
      position = end;
      afterComma = false;
      const std::size_t star = token.find('*');
      const std::size_t remaining = values.size() - next;
      if (star == std::string_view::npos) {
        values[next++] = wholeNumber(token, token, source);
      } else {
        // Never more copies than items are left, however large r is.
        const std::size_t copies = std::min<std::size_t>(
            remaining, static_cast<std::size_t>(repeatCount(token.substr(0, star), token, source)));
        const std::string_view valueText = token.substr(star + 1);
        if (!valueText.empty()) {
          const std::int32_t value = wholeNumber(valueText, token, source);
          std::fill_n(values.begin() + static_cast<std::ptrdiff_t>(next), copies, value);
        }
        next += copies;
      }
      if (next == values.size()) return;
    }
  }
}

}  // namespace varnostelk::fuzz
