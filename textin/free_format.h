#pragma once

#include <cstdint>
#include <span>

#include "textin/line_source.h"

namespace varnostelk {

// One free-format read of whole numbers into `values`, starting on the next line of
// `source`: values separated by blanks, tabs, commas or line ends; r*v for r copies of v;
// an empty value between commas (or before the first comma), r* for r empty values, and the
// values after a slash keep what `values` held. The read spans as many lines as it needs
// and skips the rest of its last line; r copies never run past the values wanted. The end of
// the file before every value is read, or a value that is not a whole number, throws
// RunFailure.
void readFreeFormat(LineSource& source, std::span<std::int32_t> values);

}  // namespace varnostelk
