#pragma once

#include <map>
#include <string>
#include <string_view>

namespace varnostelk::fuzz {

// The input of the zone-file harness: the zone file, then any number of external zone-array
// files, each after a line "%%file NAME" that gives its name:
//   1 1 2
//   EXTERNAL
//   rows.zon
//   %%file rows.zon
//   1 2
struct ZoneFuzzInput {
  std::string zoneFile;
  std::map<std::string, std::string> externalFiles;
};

inline constexpr std::string_view externalFileMarker = "%%file ";

ZoneFuzzInput splitZoneFuzzInput(std::string_view input);

// The inverse, for making seeds.
std::string joinZoneFuzzInput(const ZoneFuzzInput& input);

}  // namespace varnostelk::fuzz
