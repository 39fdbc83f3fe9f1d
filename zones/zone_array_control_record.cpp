/*
 * Cuts the opening line of a zone layer into its fixed-column fields and settles the method word's
 * spelling and width, which kind() then relies on.
 */
#include "zones/zone_array_control_record.h"

#include "textin/fixed_fields.h"

namespace varnostelk {

// Each literal carries its padding because the comparison covers the length too: "CONSTANT"
// without its two blanks comes out as unknown.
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

std::string normaliseZoneArrayMethod(std::string_view field) {
  std::string method;
  method.reserve(field.size());
  const std::size_t firstNonBlank = field.find_first_not_of(' ');
  if (firstNonBlank != std::string_view::npos) {
    for (const char c : field.substr(firstNonBlank)) {
      method += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    }
  }
  // Restores the width lost with the leading blanks, so "  internal" ends as "INTERNAL  " and a
  // blank field stays blank.
  method.resize(field.size(), ' ');
  return method;
}

}  // namespace varnostelk
