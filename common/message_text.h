#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varnostelk {

// Input text as it is shown in an error message: in double quotes, its bytes as the outputs
// show a label (appendShownBytes: bytes outside printable ASCII, and the backslash, as \xNN),
// no more than `maxShown` bytes of it followed by "...".
std::string quotedForMessage(std::string_view text, std::size_t maxShown = 40);

// A file name as an error message shows it: whole and unquoted, its control bytes (codes 0-31
// and 127) as \xNN; every other byte, the backslash and bytes above 127 included, as it is.
std::string fileNameForMessage(std::string_view name);

}  // namespace varnostelk
