/*
 * Escapes bytes of input text for error messages; both functions share one loop and differ in
 * which bytes they escape.
 */
#include "common/message_text.h"

namespace varnostelk {

namespace {

// Appends the bytes of `text` to `shown`, those for which escaped(byte) holds as \xNN.
template <typename Escaped>
void appendEscaped(std::string& shown, std::string_view text, Escaped escaped) {
  static constexpr char hexDigits[] = "0123456789ABCDEF";
  for (const char c : text) {
    // Where char is signed, a byte above 127 would be negative and index outside hexDigits.
    const auto byte = static_cast<unsigned char>(c);
    if (escaped(byte)) {
      shown += "\\x";
      shown += hexDigits[byte >> 4];
      shown += hexDigits[byte & 0xF];
    } else {
      shown += c;
    }
  }
}

}  // namespace

std::string quotedForMessage(std::string_view text, std::size_t maxShown) {
  std::string quoted = "\"";
  // The limit counts input bytes before escaping: 40 control bytes are shown as 160 characters.
  const std::size_t shown = text.size() < maxShown ? text.size() : maxShown;
  appendEscaped(quoted, text.substr(0, shown),
                [](unsigned char byte) { return byte < 0x20 || byte >= 0x7F || byte == '\\'; });
  quoted += '"';
  if (shown < text.size()) quoted += "...";
  return quoted;
}

std::string fileNameForMessage(std::string_view name) {
  std::string shown;
  appendEscaped(shown, name, [](unsigned char byte) { return byte < 0x20 || byte == 0x7F; });
  return shown;
}

}  // namespace varnostelk
