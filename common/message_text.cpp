#include "common/message_text.h"

namespace varnostelk {

std::string quotedForMessage(std::string_view text, std::size_t maxShown) {
  static constexpr char hexDigits[] = "0123456789ABCDEF";
  std::string quoted = "\"";
  const std::size_t shown = text.size() < maxShown ? text.size() : maxShown;
  for (std::size_t i = 0; i < shown; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      quoted += static_cast<char>(byte);
    } else {
      quoted += "\\x";
      quoted += hexDigits[byte >> 4];
      quoted += hexDigits[byte & 0xF];
    }
  }
  quoted += '"';
  if (shown < text.size()) quoted += "...";
  return quoted;
}

}  // namespace varnostelk
