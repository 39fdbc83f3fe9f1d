/*
 * Writes strings and numbers as JSON values at the end of the caller's string. Numbers are first
 * appended as plain text and then put in quotes if JSON has no literal for them.
 */
#include "webreport/json_text.h"

#include "common/utf8_text.h"
#include "varnostelk/statement_rows.h"

namespace varnostelk {

namespace {

void appendCodeEscape(std::string& out, unsigned char code) {
  static constexpr char hex[] = "0123456789abcdef";
  out += "\\u00";
  out += hex[code >> 4];
  out += hex[code & 0xF];
}

template <typename Real>
void appendNumber(std::string& out, Real value) {
  const std::size_t start = out.size();
  appendShortest(out, value);
  quoteIfNotFinite(out, start);
}

}  // namespace

// `start` must be the length of `out` before the number was appended, because the whole rest of
// the string is compared.
void quoteIfNotFinite(std::string& out, std::size_t start) {
  const std::string_view text = std::string_view(out).substr(start);
  if (text != "nan" && text != "inf" && text != "-inf") return;
  // The insert may move the string's storage, so `text` must not be used after it.
  out.insert(start, 1, '"');
  out += '"';
}

void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c >= 0x80) {
      const std::size_t length = utf8SequenceLength(text.substr(at));
      if (length == 0) {
        appendCodeEscape(out, c);
        ++at;
      } else {
        out.append(text.substr(at, length));
        at += length;
      }
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == '<' || c == 0x7F) {
      appendCodeEscape(out, c);
    } else {
      out += static_cast<char>(c);
    }
    ++at;
  }
  out += '"';
}

void appendJsonNumber(std::string& out, double value) { appendNumber(out, value); }
void appendJsonNumber(std::string& out, float value) { appendNumber(out, value); }

}  // namespace varnostelk
