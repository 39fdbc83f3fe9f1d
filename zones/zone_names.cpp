/*
 * Checks the names of zones and composite zones, and reads a file of zone names line by line into
 * a map. The checks return the text of a fault or nothing and throw no RunFailure themselves;
 * readZoneNames turns that text into one that carries the line. The first bad line ends the
 * reading, so a map comes back only when the whole source passes.
 */
#include "zones/zone_names.h"

#include <algorithm>
#include <string_view>

#include "common/message_text.h"
#include "common/run_failure.h"
#include "common/utf8_text.h"
#include "textin/byte_order_mark.h"
#include "textin/integer_text.h"

namespace varnostelk {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's text and must not outlive it. Text of blanks alone gives
// an empty view, as last stops at first.
std::string_view trimmed(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && isBlank(text[first])) ++first;
  std::size_t last = text.size();
  while (last > first && isBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

std::optional<std::string> nameFault(std::string_view name, const std::string& whose) {
  if (trimmed(name).empty()) return whose + " has no name";
  // Counts the name as given, so blanks at its ends count towards the limit.
  const std::size_t characters = characterCount(name);
  if (characters > maxZoneNameCharacters) {
    return "the name of " + whose + " has " + std::to_string(characters) +
           " characters; a name has at most " + std::to_string(maxZoneNameCharacters);
  }
  return std::nullopt;
}

// Looks at the form only, without a range: "+12" and a run of digits too long for any integer both
// count, while "-", "1 2" and empty text do not.
bool readsAsZoneNumber(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<std::string> zoneNameFault(std::int64_t zone, std::string_view name,
                                         std::int32_t highestZoneNumber) {
  if (zone < 0 || zone > highestZoneNumber) {
    return "zone " + std::to_string(zone) + " is outside 0 to " + std::to_string(highestZoneNumber);
  }
  return nameFault(name, "zone " + std::to_string(zone));
}

std::optional<std::string> compositeNameFault(std::string_view name) {
  const std::string whose = "the composite zone " + quotedForMessage(name, 20);
  if (readsAsZoneNumber(trimmed(name))) {
    return whose + " is named like a zone number; give it a name that does not read as one";
  }
  return nameFault(name, whose);
}

ZoneNames readZoneNames(LineSource& source, std::int32_t highestZoneNumber) {
  ZoneNames names;
  std::map<std::int32_t, std::int64_t> namedOnLine;
  while (const auto line = source.nextLine()) {
    // Tested before blanks and "#" are looked at, because the bytes of the mark are not blanks and
    // would otherwise count as the start of the text.
    if (beginsWithByteOrderMark(*line, 1, source)) throw byteOrderMarkFailure(source);
    const std::string_view text = trimmed(*line);
    if (text.empty() || text.front() == '#') continue;
    const auto fail = [&](const std::string& what) -> RunFailure {
      return fileFailureAtLine(
          what + ": " + quotedForMessage(*line, 60) + "; a line holds a zone number and a name",
          source.unit(), source.name(), source.lineNumber());
    };
    std::size_t numberEnd = 0;
    while (numberEnd < text.size() && !isBlank(text[numberEnd])) ++numberEnd;
    const std::string_view number = text.substr(0, numberEnd);
    const std::string_view name = trimmed(text.substr(numberEnd));
    const IntegerText zone = parseIntegerText(number);
    if (zone.fault != IntegerTextFault::none)
      throw fail("the line does not start with a zone number");
    // The range check must precede the lookups below: a value from 0 to highestZoneNumber fits the
    // 32-bit map key. A line holding just "12" gets this far with an empty name and is refused
    // here.
    if (const auto fault = zoneNameFault(zone.value, name, highestZoneNumber)) throw fail(*fault);
    if (const auto earlier = namedOnLine.find(zone.value); earlier != namedOnLine.end()) {
      throw fail("zone " + std::to_string(zone.value) + " is named a second time (first on line " +
                 std::to_string(earlier->second) + ")");
    }
    namedOnLine[zone.value] = source.lineNumber();
    // The name is copied because the view points into the line, which lasts for one pass of the
    // loop.
    names[zone.value] = std::string(name);
  }
  return names;
}

}  // namespace varnostelk
