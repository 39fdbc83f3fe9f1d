#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "textin/line_source.h"

namespace varnostelk {

// Names that a modeller gives zones, by zone number, for the report to show beside the
// numbers. The listing and the budget table never show them.
using ZoneNames = std::map<std::int32_t, std::string>;

// Reads lines "NUMBER NAME": the zone number (0 to highestZoneNumber), blanks, then the name,
// which runs to the end of the line without its trailing blanks and may hold blanks itself.
// Blank lines and lines whose first character other than a blank is "#" are skipped. A line of
// another form, a number out of range or a zone named twice stops the run with a RunFailure
// naming the line and the file.
ZoneNames readZoneNames(LineSource& source, std::int32_t highestZoneNumber);

}  // namespace varnostelk
