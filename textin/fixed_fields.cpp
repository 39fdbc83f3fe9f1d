/*
 * Cuts fixed-width fields out of a line and turns them into integers or padded text. Both readers
 * get their columns from fieldColumns, which yields fewer characters, or none, when the line is
 * short. The integer reader leaves the number to parseIntegerText and turns its faults into
 * failures that name the place in the file.
 */
#include "textin/fixed_fields.h"

#include "common/message_text.h"
#include "common/run_failure.h"
#include "textin/byte_order_mark.h"
#include "textin/integer_text.h"

namespace varnostelk {

namespace {

// Columns firstColumn .. firstColumn + width - 1 of the line that exist.
std::string_view fieldColumns(std::string_view line, std::size_t firstColumn, std::size_t width) {
  // Column 0 would wrap around in the subtraction below, and a start beyond the end could make
  // substr throw. The width needs no check, as substr clips it: columns 3 to 7 of a four-character
  // line give two characters.
  if (firstColumn == 0 || firstColumn > line.size()) return {};
  return line.substr(firstColumn - 1, width);
}

std::string columnRange(std::size_t firstColumn, std::size_t width) {
  if (width <= 1) return "column " + std::to_string(firstColumn);
  return "columns " + std::to_string(firstColumn) + "-" + std::to_string(firstColumn + width - 1);
}

}  // namespace

std::int32_t readIntegerField(std::string_view line, std::size_t firstColumn, std::size_t width,
                              const LineSource& source) {
  const std::string_view field = fieldColumns(line, firstColumn, width);
  const IntegerText parsed = parseIntegerText(field);
  switch (parsed.fault) {
    case IntegerTextFault::none:
      return parsed.value;
    case IntegerTextFault::notAnInteger:
      // A field over the mark that begins the file (its columns are counted from the mark).
      if (firstColumn <= utf8ByteOrderMark.size() && beginsWithByteOrderMark(line, 1, source)) {
        // Only a field starting in columns 1 to 3 overlaps the mark; a bad one from column 4 on
        // gets the ordinary message.
        throw byteOrderMarkFailure(source);
      }
      throw fileFailureAtLine("integer field in " + columnRange(firstColumn, width) + " holds " +
                                  quotedForMessage(field) + ", which is not a whole number",
                              source.unit(), source.name(), source.lineNumber());
    case IntegerTextFault::outOfRange:
      break;
  }
  throw fileFailureAtLine("integer field in " + columnRange(firstColumn, width) + " holds " +
                              quotedForMessage(field) + ", which is outside 32 bits",
                          source.unit(), source.name(), source.lineNumber());
}

std::string readTextField(std::string_view line, std::size_t firstColumn, std::size_t width) {
  std::string text(fieldColumns(line, firstColumn, width));
  text.resize(width, ' ');
  return text;
}

}  // namespace varnostelk
