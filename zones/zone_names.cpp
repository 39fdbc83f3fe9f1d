/*
 * Turns lines of zone numbers and names into a map, stopping at the first line it cannot accept.
 * Each line is trimmed, split at its first blank or tab, and checked for number, range, name and
 * repetition in that order before it is stored. A second map, local to the call, keeps the line
 * each zone was named on, so a repeat can point back to it.
 */
#include "zones/zone_names.h"

#include <string_view>

#include "common/message_text.h"
#include "common/run_failure.h"
#include "textin/integer_text.h"

namespace varnostelk {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && isBlank(text[first])) ++first;
  std::size_t last = text.size();
  while (last > first && isBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

}  // namespace

ZoneNames readZoneNames(LineSource& source, std::int32_t highestZoneNumber) {
  ZoneNames names;
  std::map<std::int32_t, std::int64_t> namedOnLine;
  while (const auto line = source.nextLine()) {
    const std::string_view text = trimmed(*line);
    if (text.empty() || text.front() == '#') continue;
    // Builds the failure but leaves the throw to each check; it quotes the line as read, not the
    // trimmed text.
    const auto fail = [&](const std::string& what) -> RunFailure {
      return fileFailureAtLine(
          what + ": " + quotedForMessage(*line, 60) + "; a line holds a zone number and a name",
          source.unit(), source.name(), source.lineNumber());
    };
    // For "12  North field" this stops at 2, giving "12" and "North field"; with no blank it
    // reaches text.size(), where substr still yields an empty name.
    std::size_t numberEnd = 0;
    while (numberEnd < text.size() && !isBlank(text[numberEnd])) ++numberEnd;
    const std::string_view number = text.substr(0, numberEnd);
    const std::string_view name = trimmed(text.substr(numberEnd));
    const IntegerText zone = parseIntegerText(number);
    if (zone.fault != IntegerTextFault::none)
      throw fail("the line does not start with a zone number");
    if (zone.value < 0 || zone.value > highestZoneNumber) {
      throw fail("zone " + std::to_string(zone.value) + " is outside 0 to " +
                 std::to_string(highestZoneNumber));
    }
    if (name.empty()) throw fail("zone " + std::to_string(zone.value) + " has no name");
    if (const auto earlier = namedOnLine.find(zone.value); earlier != namedOnLine.end()) {
      throw fail("zone " + std::to_string(zone.value) + " is named a second time (first on line " +
                 std::to_string(earlier->second) + ")");
    }
    namedOnLine[zone.value] = source.lineNumber();
    names[zone.value] = std::string(name);
  }
  return names;
}

}  // namespace varnostelk
