#pragma once

#include <string>
#include <string_view>

namespace varnostelk {

// `text` as a JSON string in double quotes. Valid UTF-8 stays as it is; control characters,
// quotes, backslashes and "<" are escaped (so that the text can stand inside a script
// element); a byte that is not part of valid UTF-8 is written as the character of the same
// code (\u00XX), as Latin-1 reads it.
void appendJsonString(std::string& out, std::string_view text);
// A number as a JSON value: the shortest text that reads back to it, or "nan", "inf", "-inf"
// in quotes.
void appendJsonNumber(std::string& out, double value);
void appendJsonNumber(std::string& out, float value);
// Makes the number text that `out` holds from `start` on a JSON value: "nan", "inf" and "-inf"
// in quotes, any other as it is.
void quoteIfNotFinite(std::string& out, std::size_t start);

}  // namespace varnostelk
