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
// when there are more than `limit`. Zone is std::uint8_t, std::uint16_t or std::int32_t.
template <typename Zone>
std::vector<ZoneRun> findZoneRuns(std::span<const Zone> zoneGrid, std::size_t limit);

}  // namespace varnostelk
