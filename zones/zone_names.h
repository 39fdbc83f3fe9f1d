#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "textin/line_source.h"

namespace varnostelk {

// Names that a modeller gives zones, by zone number, for the report to show beside the
// numbers. The listing and the budget table never show them.
using ZoneNames = std::map<std::int32_t, std::string>;

// The most characters a name may have (characterCount: a UTF-8 sequence counts one): enough
// for any caption, and a bound on what a page repeats in every heading, legend and table.
inline constexpr std::size_t maxZoneNameCharacters = 200;

// The rules of a zone's name, wherever the name comes from (a names file, a caller's mapping):
// what keeps `zone` and `name` from naming a zone, or nothing. The number lies in 0 to
// highestZoneNumber; the name is not blank and has at most maxZoneNameCharacters characters.
std::optional<std::string> zoneNameFault(std::int64_t zone, std::string_view name,
                                         std::int32_t highestZoneNumber);

// The rules of the name a caller gives a composite zone, which is shown where zone numbers are:
// those of a zone's name, and not a zone number itself (digits with an optional sign, blanks
// at the ends).
std::optional<std::string> compositeNameFault(std::string_view name);

// Reads lines "NUMBER NAME": the zone number (0 to highestZoneNumber), blanks, then the name,
// which runs to the end of the line without its trailing blanks and may hold blanks itself.
// Blank lines and lines whose first character other than a blank is "#" are skipped. A file
// that begins with a UTF-8 byte-order mark, a line of another form, a zone or a name that
// zoneNameFault refuses, and a zone named twice stop the run with a RunFailure naming the line
// and the file.
ZoneNames readZoneNames(LineSource& source, std::int32_t highestZoneNumber);

}  // namespace varnostelk
