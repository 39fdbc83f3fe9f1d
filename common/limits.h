#pragma once

#include <cstdint>

namespace varnostelk {

// The default capacities of a run's tables (RunCapacities raises the first three for one run)
// and the fixed ones of composite zones and list entries.
inline constexpr std::int32_t maxCells = 1000000;
inline constexpr std::int32_t maxZoneNumber = 25;
inline constexpr std::int32_t maxTermSlots = 50;
inline constexpr std::int32_t maxCompositeZones = 25;
inline constexpr std::int32_t maxCompositeMembers = 10;
inline constexpr std::int32_t maxEntryValues = 10;

// Unit numbers named in error reports.
inline constexpr int zoneFileUnit = 10;
inline constexpr int externalFileUnit = 11;
inline constexpr int budgetFileUnit = 12;
inline constexpr int listingFileUnit = 13;
inline constexpr int gridFileUnit = 14;

}  // namespace varnostelk
