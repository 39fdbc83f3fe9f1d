#include "textin/integer_text.h"

namespace varnostelk {

IntegerText parseIntegerText(std::string_view text) {
  constexpr std::int64_t limit = std::int64_t{1} << 31;  // magnitude of the most negative value
  bool negative = false;
  bool signSeen = false;
  bool digitSeen = false;
  std::int64_t magnitude = 0;
  for (const char c : text) {
    if (c == ' ') continue;
    if ((c == '+' || c == '-') && !signSeen && !digitSeen) {
      signSeen = true;
      negative = c == '-';
      continue;
    }
    if (c < '0' || c > '9') return {0, IntegerTextFault::notAnInteger};
    digitSeen = true;
    magnitude = magnitude * 10 + (c - '0');
    // Stop growing once out of range; the rest must still be digits or blanks.
    if (magnitude > limit) magnitude = limit + 1;
  }
  if (signSeen && !digitSeen) return {0, IntegerTextFault::notAnInteger};
  if (magnitude > (negative ? limit : limit - 1)) return {0, IntegerTextFault::outOfRange};
  const std::int64_t value = negative ? -magnitude : magnitude;
  return {static_cast<std::int32_t>(value), IntegerTextFault::none};
}

}  // namespace varnostelk
