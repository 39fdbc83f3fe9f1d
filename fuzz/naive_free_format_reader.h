#pragma once

#include <cstdint>
#include <span>

#include "textin/line_source.h"

namespace varnostelk::fuzz {

// The free-format read token by token, the slow and obvious way: every value cut out of its
// line and parsed on its own. This is the meaning the program's free-format reader must keep
// while it scans digits in place; the same values, lines and failure messages.
void readFreeFormatNaively(LineSource& source, std::span<std::int32_t> values);

}  // namespace varnostelk::fuzz
