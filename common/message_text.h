#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varnostelk {

// Input text as it is shown in an error message: in double quotes, bytes outside printable
// ASCII (and the backslash) as \xNN, and no more than `maxShown` characters of it followed by
// "...".
std::string quotedForMessage(std::string_view text, std::size_t maxShown = 40);

}  // namespace varnostelk
