#include "textin/free_format.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/message_text.h"
#include "common/run_failure.h"
#include "common/simd.h"
#include "textin/byte_order_mark.h"
#include "textin/integer_text.h"

namespace varnostelk {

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

// The common values straight from the line: "v", "r*v" and "r*", where v is an optional sign
// and one to nine digits and r one to nine digits from 1 on (neither can leave 32 bits), each
// ended by a blank, a comma, a slash or the line end. Stores what the value stands for and
// returns the position after it, or nothing for any other text, which the general rules read.
inline const char* quickValue(const char* cursor, const char* end, std::int32_t* out,
                              std::size_t& next, std::size_t wanted) {
  const auto scan = [end](const char*& at, std::int32_t& number) {
    bool negative = false;
    if (at < end && (*at == '-' || *at == '+')) negative = *at++ == '-';
    const char* const firstDigit = at;
    const char* const digitLimit = end - at > 9 ? at + 9 : end;
    std::uint32_t magnitude = 0;
    for (; at < digitLimit; ++at) {
      const auto digit = static_cast<std::uint32_t>(static_cast<unsigned char>(*at) - '0');
      if (digit > 9) break;
      magnitude = magnitude * 10 + digit;
    }
    const auto value = static_cast<std::int32_t>(magnitude);
    number = negative ? -value : value;
    return at > firstDigit;
  };
  const auto endsHere = [end](const char* at) { return at == end || endsValue(*at); };
  const char* at = cursor;
  std::int32_t value = 0;
  const bool signedFirst = *at == '-' || *at == '+';
  if (!scan(at, value)) return nullptr;
  if (endsHere(at)) {
    out[next++] = value;
    return at;
  }
  if (*at != '*' || signedFirst || value < 1) return nullptr;
  const std::size_t copies = std::min<std::size_t>(wanted - next, static_cast<std::size_t>(value));
  ++at;
  if (endsHere(at)) {
    next += copies;
    return at;
  }
  if (!scan(at, value) || !endsHere(at)) return nullptr;
  std::fill_n(out + next, copies, value);
  next += copies;
  return at;
}

#if defined(VARNOSTELK_SSE2)
// Sixteen bytes of a line at once, for the common rows of short zone numbers: when the bytes
// up to their last blank hold only blanks, tabs and values of one to three digits, stores those
// values (when at least eight are still wanted) and returns the bytes passed over; 0
// otherwise. `firstOther` receives the position in the sixteen of the first byte that is
// neither a blank nor a digit (16 when there is none), before which no later try can succeed.
inline std::size_t blockOfShortValues(const char* at, std::int32_t* out, std::size_t& next,
                                      std::size_t wanted, std::size_t& firstOther) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
  // Digits: bytes '0'..'9', as signed bytes between '0' - 1 and '9' + 1.
  const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)),
                                      _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1)));
  const auto blanks = static_cast<std::uint32_t>(_mm_movemask_epi8(blank));
  const auto digits = static_cast<std::uint32_t>(_mm_movemask_epi8(digit));
  const std::uint32_t others = ~(blanks | digits) & 0xFFFFu;
  firstOther = others == 0 ? 16 : static_cast<std::size_t>(__builtin_ctz(others));
  // Only whole values: those that end before the last blank ahead of the first other byte.
  const std::uint32_t usable = firstOther == 16 ? 0xFFFFu : (1u << firstOther) - 1;
  const std::uint32_t usableBlanks = blanks & usable;
  if (usableBlanks == 0) return 0;
  const auto span = static_cast<std::size_t>(32 - __builtin_clz(usableBlanks));  // through it
  const std::uint32_t spanDigits = digits & ((1u << span) - 1);
  // The first byte must not continue a value that began before it: callers start at a blank
  // or at a value's first digit.
  const std::uint32_t starts = spanDigits & ~(spanDigits << 1);
  const std::uint32_t ends = spanDigits & ~(spanDigits >> 1);
  // A digit between a value's first and last: one is a value of three digits, two side by
  // side one of four or more.
  const std::uint32_t middles = spanDigits & ~starts & ~ends;
  if ((middles & (middles << 1)) != 0) return 0;
  // Sixteen bytes hold at most eight values; near the end of the read the bytes go one by one.
  if (wanted - next < 8) return 0;
  std::int32_t* target = out + next;
  for (std::uint32_t rest = starts; rest != 0; rest &= rest - 1) {
    const int first = __builtin_ctz(rest);
    std::int32_t value = at[first] - '0';
    if (((ends >> first) & 1u) == 0) {
      value = value * 10 + (at[first + 1] - '0');
      if (((middles >> (first + 1)) & 1u) != 0) value = value * 10 + (at[first + 2] - '0');
    }
    *target++ = value;
  }
  next = static_cast<std::size_t>(target - out);
  return span;
}
#endif

}  // namespace

void readFreeFormat(LineSource& source, std::span<std::int32_t> values) {
  std::int32_t* const out = values.data();
  const std::size_t wanted = values.size();
  std::size_t next = 0;
  // A comma seen since the last value (or the start of the read): another comma, with
  // nothing but blanks between, stands for an empty value.
  bool afterComma = true;
  for (;;) {
    const std::optional<std::string_view> line = source.nextLine();
    if (!line) {
      throw fileFailureAtLine("the file ends after " + std::to_string(next) + " of " +
                                  std::to_string(wanted) + " values of a free-format read",
                              source.unit(), source.name(), lineAtEndOfFile(source));
    }
    if (next == wanted) return;
    const char* const text = line->data();
    const std::size_t size = line->size();
    std::size_t position = 0;
#if defined(VARNOSTELK_SSE2)
    // No run of sixteen bytes is tried that would hold this byte, where one failed.
    std::size_t blocksFrom = 0;
#endif
    while (position < size) {
#if defined(VARNOSTELK_SSE2)
      if (position + 16 <= size && position >= blocksFrom) {
        std::size_t firstOther = 16;
        const std::size_t before = next;
        const std::size_t passed =
            blockOfShortValues(text + position, out, next, wanted, firstOther);
        if (passed > 0) {
          position += passed;
          if (next > before) afterComma = false;
          if (next == wanted) return;
          continue;
        }
        blocksFrom = position + firstOther + 1;
      }
#endif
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
        if (next == wanted) return;
        continue;
      }
      afterComma = false;
      if (const char* after = quickValue(text + position, text + size, out, next, wanted)) {
        position = static_cast<std::size_t>(after - text);
        if (next == wanted) return;
        continue;
      }
      // Everything else by the general rules: long numbers, and the faults they name.
      std::size_t end = position;
      while (end < size && !endsValue(text[end])) ++end;
      const std::string_view token(text + position, end - position);
      if (beginsWithByteOrderMark(token, position + 1, source)) throw byteOrderMarkFailure(source);
      position = end;
      const std::size_t star = token.find('*');
      const std::size_t remaining = wanted - next;
      if (star == std::string_view::npos) {
        out[next++] = wholeNumber(token, token, source);
      } else {
        // Never more copies than items are left, however large r is.
        const std::size_t copies = std::min<std::size_t>(
            remaining, static_cast<std::size_t>(repeatCount(token.substr(0, star), token, source)));
        const std::string_view valueText = token.substr(star + 1);
        if (!valueText.empty()) {
          const std::int32_t value = wholeNumber(valueText, token, source);
          std::fill_n(out + next, copies, value);
        }
        next += copies;
      }
      if (next == wanted) return;
    }
  }
}

}  // namespace varnostelk
