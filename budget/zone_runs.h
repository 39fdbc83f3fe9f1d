#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace varnostelk {

// The zone grid as runs of consecutive cells (in cell order) of one zone, so that an ordinary
// grid term is summed run by run without reading the zone grid again. Found when first needed
// and kept while the same zone grid is used; the zone grid must not be changed in place
// meanwhile (clear() forgets the runs).
class ZoneRuns {
 public:
  struct Run {
    std::uint32_t start = 0;  // first cell, 0 = cell 1; the run ends where the next begins
    std::int32_t zone = 0;
  };

  // At most max(4096, cells / 16) runs are kept, or `fixedLimit` when that is given; a grid
  // with more is summed from the zone grid itself.
  explicit ZoneRuns(std::size_t fixedLimit = 0) : fixedLimit_(fixedLimit) {}

  // The runs of the zone grid followed by an end mark (start = cell count, zone 0), or an
  // empty span when there are too many.
  std::span<const Run> runsOf(std::span<const std::int32_t> zoneGrid);
  void clear();

 private:
  std::size_t fixedLimit_;
  bool found_ = false;
  bool usable_ = false;
  const std::int32_t* zones_ = nullptr;
  std::size_t zoneCount_ = 0;
  std::vector<Run> runs_;
};

// The end of the run of cells of zones[start]'s zone that begins at start, at most end.
std::size_t endOfZoneRun(const std::int32_t* zones, std::size_t start, std::size_t end);

}  // namespace varnostelk
