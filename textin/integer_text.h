#pragma once

#include <cstdint>
#include <string_view>

namespace varnostelk {

enum class IntegerTextFault {
  none,
  notAnInteger,  // a character other than blanks, one leading sign and digits
  outOfRange,    // a whole number outside 32 bits
};

struct IntegerText {
  std::int32_t value = 0;
  IntegerTextFault fault = IntegerTextFault::none;
};

// The whole number that `text` spells: blanks anywhere are ignored, all blanks read as 0, a sign
// may come before the first digit. A sign without digits is not a number.
IntegerText parseIntegerText(std::string_view text);

}  // namespace varnostelk
