#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varnostelk::fuzz {

// The same records with every real widened to 8 bytes: the double-precision file of the same
// values. The storage forms and sizes are taken as the reader takes them (data parts sized by
// the first record's grid); nothing when a record does not fit (a storage form outside 0..5, a
// negative count, a record cut short). Trailing bytes too few for a header are kept as they are.
std::optional<std::string> widenedToDoublePrecision(std::string_view singlePrecision);

}  // namespace varnostelk::fuzz
