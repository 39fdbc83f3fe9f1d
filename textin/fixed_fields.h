#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "textin/line_source.h"

namespace varnostelk {

// An integer field of `width` columns starting at column `firstColumn` (1-based) of `line`.
// Blanks anywhere in it are ignored, an all-blank field (or one beyond the end of the line)
// reads as 0, a sign may lead the digits. Anything else, or a value outside 32 bits, throws
// RunFailure naming the unit, the file and the line of `source`.
std::int32_t readIntegerField(std::string_view line, std::size_t firstColumn, std::size_t width,
                              const LineSource& source);

// A text field of exactly `width` columns; columns beyond the end of the line read as blanks.
std::string readTextField(std::string_view line, std::size_t firstColumn, std::size_t width);

}  // namespace varnostelk
