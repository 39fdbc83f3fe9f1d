#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace varnostelk {

// Consecutive cells (in cell order) of one zone, so that an ordinary grid term is summed run
// by run without reading the zone grid again.
struct ZoneRun {
  std::uint32_t start = 0;  // first cell, 0 = cell 1; the run ends where the next begins
  std::int32_t zone = 0;
};

// The runs of the zone grid followed by an end mark (start = cell count, zone 0), or nothing
// when there are more than `limit`.
std::vector<ZoneRun> findZoneRuns(std::span<const std::int32_t> zoneGrid, std::size_t limit);

// The end of the run of cells of zones[start]'s zone that begins at start, at most end.
std::size_t endOfZoneRun(const std::int32_t* zones, std::size_t start, std::size_t end);

}  // namespace varnostelk
