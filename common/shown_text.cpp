#include "common/shown_text.h"

#include "varnostelk/statement_rows.h"

namespace varnostelk {

void appendByteEscape(std::string& out, unsigned char byte) {
  static constexpr char hexDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out += hexDigits[byte >> 4];
  out += hexDigits[byte & 0xF];
}

namespace {

bool standsAsItIs(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte < 0x7F && byte != '\\';
}

}  // namespace

void appendShownBytes(std::string& out, std::string_view bytes) {
  // Runs of bytes that stand as they are go out whole: labels are mostly such a run.
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = at;
    while (end < bytes.size() && standsAsItIs(bytes[end])) ++end;
    out.append(bytes.substr(at, end - at));
    if (end == bytes.size()) break;
    appendByteEscape(out, static_cast<unsigned char>(bytes[end]));
    at = end + 1;
  }
}

void appendShownLabel(std::string& out, std::string_view label) {
  const std::size_t first = label.find_first_not_of(' ');
  if (first == std::string_view::npos) return;
  const std::string_view trimmed = label.substr(first, label.find_last_not_of(' ') - first + 1);
  // A term must never read as a row of another kind: its first character is escaped, which
  // no label's own bytes can show (a label's backslash shows as \x5C).
  for (const RowKind kind : namedRowKinds) {
    if (trimmed == rowName(kind)) {
      appendByteEscape(out, static_cast<unsigned char>(trimmed[0]));
      out.append(trimmed.substr(1));
      return;
    }
  }
  appendShownBytes(out, trimmed);
}

std::string shownLabel(std::string_view label) {
  std::string shown;
  appendShownLabel(shown, label);
  return shown;
}

}  // namespace varnostelk
