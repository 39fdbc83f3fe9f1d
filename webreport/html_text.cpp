/*
 * Turns text and numbers into what the page shows: escaped HTML, the listing's number forms, short
 * and exact numbers, and counts with separators. Fixed-width fields are formatted first and then
 * stripped of their blanks. The functions share no state; appendHtml adds to the caller's string,
 * while the others return a new one.
 */
#include "webreport/html_text.h"

#include <cmath>
#include <cstdio>

#include "common/utf8_text.h"
#include "listing/number_format.h"
#include "varnostelk/statement_rows.h"

namespace varnostelk {

namespace {

std::string_view trimmedBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  // An all-blank field must return here, as substr throws on a start of npos.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

void appendHtml(std::string& out, std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c >= 0x80) {
      const std::size_t length = utf8SequenceLength(text.substr(at));
      if (length > 0) {
        out.append(text.substr(at, length));
        at += length;
      } else {
        // A byte that starts no valid sequence becomes a reference to its own number, 233 for
        // 0xE9, and only that byte is skipped, so reading resumes at the next.
        out += "&#" + std::to_string(c) + ';';
        ++at;
      }
      continue;
    }
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        // Control characters have no place in a page; they show as the replacement mark.
        if (c < 0x20 || c == 0x7F) {
          out += "&#xFFFD;";
        } else {
          out += static_cast<char>(c);
        }
    }
    ++at;
  }
}

std::string html(std::string_view text) {
  std::string out;
  appendHtml(out, text);
  return out;
}

std::string pageNumber(double value) {
  std::string field;
  appendGeneral(field, 14, 5, value);
  return std::string(trimmedBlanks(field));
}

std::string pageDiscrepancy(float value) {
  std::string field;
  appendFixed(field, 20, 2, static_cast<double>(value));
  return std::string(trimmedBlanks(field));
}

std::string shortNumber(double value, int digits) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Zero leaves before the magnitude test, which would send it to the exponent form; negative zero
  // loses its sign here too.
  if (value == 0.0) return "0";
  char text[64];
  const double magnitude = std::fabs(value);
  if (magnitude >= 1e6 || magnitude < 1e-3) {
    std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
    // "1.500e+06" becomes "1.5e6".
    std::string result(text);
    const std::size_t e = result.find('e');
    std::string mantissa = result.substr(0, e);
    if (mantissa.find('.') != std::string::npos) {
      while (mantissa.back() == '0') mantissa.pop_back();
      if (mantissa.back() == '.') mantissa.pop_back();
    }
    // stoi drops the plus sign and leading zeros: "+06" gives 6 and "-05" gives -5.
    const int exponent = std::stoi(result.substr(e + 1));
    return mantissa + "e" + std::to_string(exponent);
  }
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  std::string result(text);
  // %g also takes the exponent form when a value has more whole digits than `digits`: 12345.6 at 4
  // digits gives 1.235e+04, which is written out as 12350.
  if (result.find('e') != std::string::npos) {
    // %g chose the exponent form for a value it rounds to a power of ten; write it out.
    std::snprintf(text, sizeof text, "%.0f", std::stod(result));
    return text;
  }
  return result;
}

std::string exactNumber(double value) {
  std::string text;
  appendShortest(text, value);
  return text;
}

std::string exactNumber(float value) {
  std::string text;
  appendShortest(text, value);
  return text;
}

std::string countText(long long count) {
  std::string digits = std::to_string(count < 0 ? -count : count);
  // Works from the right, so an insert never shifts the places still to come: 1234567 becomes
  // 1234,567 and then 1,234,567. Stopping at 3 avoids a leading comma.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return count < 0 ? "-" + digits : digits;
}

}  // namespace varnostelk
