#pragma once

#include <cstdint>
#include <string_view>

#include "varnostelk/error.h"

namespace varnostelk {

// The one error type of the program (the library's Error). Whatever ends a run early throws
// it; the run driver catches it, writes its message on standard error and exits with status 1.
// The listing keeps every line written before the throw.
using RunFailure = Error;

// The unit of a file that has none of its own (the zone names file): messages name the file
// alone.
inline constexpr int noUnit = 0;

// "<what> (unit 12, file M2.BUD, byte offset 40)"
[[nodiscard]] RunFailure fileFailureAtOffset(std::string_view what, int unit, std::string_view file,
                                             std::uint64_t byteOffset);
// "<what> (unit 10, file M2.ZON, line 7)"; "<what> (file names.txt, line 7)" for noUnit
[[nodiscard]] RunFailure fileFailureAtLine(std::string_view what, int unit, std::string_view file,
                                           std::int64_t lineNumber);
// "<what> (unit 13, file M2.BAL)"
[[nodiscard]] RunFailure fileFailure(std::string_view what, int unit, std::string_view file);
// "<what> (file budgets.csv)", for a file that has no unit number
[[nodiscard]] RunFailure fileFailure(std::string_view what, std::string_view file);

}  // namespace varnostelk
