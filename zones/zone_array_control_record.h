#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "textin/line_source.h"

namespace varnostelk {

enum class ZoneArrayMethod { constant, internal, external, unknown };

// The line that opens every layer of the zone file, in fixed columns.
struct ZoneArrayControlRecord {
  std::string method;             // columns 1-10, normalised (see normaliseZoneArrayMethod)
  std::int32_t constantZone = 0;  // columns 11-20
  std::string rowFormat;          // columns 21-40, as read; all blank = free format
  std::int32_t echoFlag = 0;      // columns 41-50; 0 or more = echo the layer

  ZoneArrayMethod kind() const;
};

// Reads every field of the record before the method is looked at, so a bad integer field is a
// read failure whatever the method.
ZoneArrayControlRecord readZoneArrayControlRecord(std::string_view line,
                                                  const LineSource& zoneFile);

// What the message of a control record typed in free style adds, a keyword followed within
// columns 1-10 by more ("CONSTANT 1", "INTERNAL (15I3)"): where the fields go, and for a
// CONSTANT layer the record as it would stand. Empty for any other method field.
std::string freeStyleControlRecordHint(std::string_view line);

// Small letters a-z made capitals, the text moved left past its leading blanks and padded with
// blanks to its length again.
std::string normaliseZoneArrayMethod(std::string_view field);

}  // namespace varnostelk
