/*
 * Cuts the line that opens a layer into its fixed columns and, for a line typed in free style,
 * builds the text that a message adds. Both paths pass columns 1-10 through
 * normaliseZoneArrayMethod first, so the keyword comparisons see capitals from the first character
 * on. The hint works from the raw line alone and needs no record.
 */
#include "zones/zone_array_control_record.h"

#include "common/message_text.h"
#include "textin/fixed_fields.h"

namespace varnostelk {

// The literals carry two trailing blanks because the method keeps its ten-column width. A field
// such as "CONSTANT 1" therefore matches none of them and comes out as unknown.
ZoneArrayMethod ZoneArrayControlRecord::kind() const {
  if (method == "CONSTANT  ") return ZoneArrayMethod::constant;
  if (method == "INTERNAL  ") return ZoneArrayMethod::internal;
  if (method == "EXTERNAL  ") return ZoneArrayMethod::external;
  return ZoneArrayMethod::unknown;
}

ZoneArrayControlRecord readZoneArrayControlRecord(std::string_view line,
                                                  const LineSource& zoneFile) {
  ZoneArrayControlRecord record;
  record.method = normaliseZoneArrayMethod(readTextField(line, 1, 10));
  record.constantZone = readIntegerField(line, 11, 10, zoneFile);
  record.rowFormat = readTextField(line, 21, 20);
  record.echoFlag = readIntegerField(line, 41, 10, zoneFile);
  return record;
}

std::string freeStyleControlRecordHint(std::string_view line) {
  constexpr std::size_t keywordLength = 8;
  const std::string method = normaliseZoneArrayMethod(readTextField(line, 1, 10));
  const std::string_view keyword = std::string_view(method).substr(0, keywordLength);
  if (keyword != "CONSTANT" && keyword != "INTERNAL" && keyword != "EXTERNAL") return {};
  // The keyword, a blank or tab, and more within the ten columns.
  if (method.size() <= keywordLength ||
      (method[keywordLength] != ' ' && method[keywordLength] != '\t') ||
      method.find_first_not_of(" \t", keywordLength) == std::string::npos) {
    return {};
  }
  const std::string fixedColumns =
      ": the control record is read in fixed columns, with the keyword alone in columns 1-10";
  if (keyword != "CONSTANT") {
    return fixedColumns + ", the row layout in columns 21-40 and the echo flag in columns 41-50";
  }
  std::string hint = fixedColumns + " and the zone number of a CONSTANT layer in columns 11-20";
  // The zone number as typed after the keyword, right-justified in its field.
  const std::size_t start = line.find_first_not_of(' ');
  // Taken from the raw line, so the example keeps the letters as typed. The keyword match above
  // ensures that start is a real position.
  const std::string_view typedKeyword = line.substr(start, keywordLength);
  std::string_view zone = line.substr(start + keywordLength);
  const std::size_t first = zone.find_first_not_of(" \t");
  zone = first == std::string_view::npos ? std::string_view() : zone.substr(first);
  zone = zone.substr(0, zone.find_last_not_of(" \t") + 1);
  const std::size_t digits = zone.starts_with('-') || zone.starts_with('+') ? 1 : 0;
  // A lone sign fails the first test, and the bound of 10 keeps 10 - zone.size() from wrapping
  // below. For "CONSTANT 12" the example is the keyword, two blanks for columns 9-10, eight blanks
  // and 12, which ends in column 20.
  const bool wholeNumber = zone.size() > digits && zone.size() <= 10 &&
                           zone.find_first_not_of("0123456789", digits) == std::string_view::npos;
  if (wholeNumber) {
    hint += " (" +
            quotedForMessage(std::string(typedKeyword) + "  " + std::string(10 - zone.size(), ' ') +
                             std::string(zone)) +
            ")";
  }
  return hint;
}

std::string normaliseZoneArrayMethod(std::string_view field) {
  std::string method;
  method.reserve(field.size());
  const std::size_t firstNonBlank = field.find_first_not_of(' ');
  if (firstNonBlank != std::string_view::npos) {
    for (const char c : field.substr(firstNonBlank)) {
      method += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    }
  }
  // The text is never longer than the field here, so this only pads: "  internal" becomes
  // "INTERNAL  ", and a blank field stays blank.
  method.resize(field.size(), ' ');
  return method;
}

}  // namespace varnostelk
