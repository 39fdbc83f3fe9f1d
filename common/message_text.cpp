/*
 * Turns input text and file names into message text whose control bytes are escaped.
 */
#include "common/message_text.h"

#include "common/shown_text.h"

namespace varnostelk {

std::string quotedForMessage(std::string_view text, std::size_t maxShown) {
  std::string quoted = "\"";
  // The limit counts input bytes before escaping, so no escape is cut in half and 40 zero bytes
  // show as 160 characters.
  const std::size_t shown = text.size() < maxShown ? text.size() : maxShown;
  appendShownBytes(quoted, text.substr(0, shown));
  quoted += '"';
  if (shown < text.size()) quoted += "...";
  return quoted;
}

std::string fileNameForMessage(std::string_view name) {
  std::string shown;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      appendByteEscape(shown, byte);
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace varnostelk
