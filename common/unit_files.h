#pragma once

#include <string>

#include "common/limits.h"

namespace varnostelk {

// How messages name the file a unit reads or writes: "cannot open the zone file: ...".
inline std::string fileOfUnit(int unit) {
  switch (unit) {
    case zoneFileUnit:
      return "the zone file";
    case externalFileUnit:
      return "the zone-array file";
    case budgetFileUnit:
      return "the budget file";
    case listingFileUnit:
      return "the listing file";
    default:
      return "the file";
  }
}

}  // namespace varnostelk
