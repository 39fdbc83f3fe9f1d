/*
 * Splits a zone grid into runs of equal zone numbers in one pass, each run's end being the next
 * one's start.
 */
#include "budget/zone_runs.h"

#include "budget/zone_scan.h"

namespace varnostelk {

template <typename Zone>
std::vector<ZoneRun> findZoneRuns(std::span<const Zone> zoneGrid, std::size_t limit) {
  std::vector<ZoneRun> runs;
  for (std::size_t cell = 0; cell < zoneGrid.size();
       cell = endOfZoneRun(zoneGrid.data(), cell, zoneGrid.size())) {
    // Checked before adding, so a grid with exactly limit runs still succeeds; the end mark is not
    // counted.
    if (runs.size() == limit) return {};
    runs.push_back({static_cast<std::uint32_t>(cell), static_cast<std::int32_t>(zoneGrid[cell])});
  }
  runs.push_back({static_cast<std::uint32_t>(zoneGrid.size()), 0});
  return runs;
}

template std::vector<ZoneRun> findZoneRuns(std::span<const std::uint8_t>, std::size_t);
template std::vector<ZoneRun> findZoneRuns(std::span<const std::uint16_t>, std::size_t);
template std::vector<ZoneRun> findZoneRuns(std::span<const std::int32_t>, std::size_t);

}  // namespace varnostelk
