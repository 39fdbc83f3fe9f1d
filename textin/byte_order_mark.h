#pragma once

#include <string>
#include <string_view>

#include "common/run_failure.h"
#include "textin/line_source.h"

namespace varnostelk {

// The three bytes some editors put at the start of a text file saved as UTF-8.
inline constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

// Whether `text`, read from `column` (from 1) of the current line of `source`, begins the file
// with a byte-order mark.
inline bool beginsWithByteOrderMark(std::string_view text, std::size_t column,
                                    const LineSource& source) {
  return source.lineNumber() == 1 && column == 1 && text.starts_with(utf8ByteOrderMark);
}

// The failure of a number read at the mark: the mark is the fault, not the number.
[[nodiscard]] inline RunFailure byteOrderMarkFailure(const LineSource& source) {
  return fileFailureAtLine(
      "the file begins with a UTF-8 byte-order mark (the bytes EF BB BF), which is no part of a "
      "number: save it as plain text without the mark",
      source.unit(), source.name(), 1);
}

}  // namespace varnostelk
