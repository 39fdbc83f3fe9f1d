#include "common/run_failure.h"

namespace varnostelk {

namespace {

std::string describe(std::string_view what, int unit, std::string_view file) {
  static constexpr char hexDigits[] = "0123456789ABCDEF";
  std::string text(what);
  text += " (unit ";
  text += std::to_string(unit);
  text += ", file ";
  // A name taken from a zone file may hold any byte; control bytes are shown as \xNN.
  for (const char c : file) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      text += "\\x";
      text += hexDigits[byte >> 4];
      text += hexDigits[byte & 0xF];
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace

RunFailure fileFailureAtOffset(std::string_view what, int unit, std::string_view file,
                               std::uint64_t byteOffset) {
  return RunFailure(describe(what, unit, file) + ", byte offset " + std::to_string(byteOffset) +
                    ")");
}

RunFailure fileFailureAtLine(std::string_view what, int unit, std::string_view file,
                             std::int64_t lineNumber) {
  return RunFailure(describe(what, unit, file) + ", line " + std::to_string(lineNumber) + ")");
}

RunFailure fileFailure(std::string_view what, int unit, std::string_view file) {
  return RunFailure(describe(what, unit, file) + ")");
}

}  // namespace varnostelk
