#pragma once

#include <cstddef>
#include <string_view>

namespace varnostelk {

// The length of the valid UTF-8 sequence of two to four bytes at the start of `text` (no
// overlong form, no surrogate, nothing beyond U+10FFFF); 0 when there is none there, an ASCII
// byte included.
std::size_t utf8SequenceLength(std::string_view text);

// The characters of `text` as a page in UTF-8 shows them: a valid UTF-8 sequence counts one,
// every other byte one (the report shows such a byte as the character of its code).
std::size_t characterCount(std::string_view text);

}  // namespace varnostelk
