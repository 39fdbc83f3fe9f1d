#include "budget/zone_term_sums.h"

#include <algorithm>
#include <utility>

#include "budget/flow_parts.h"
#include "budget/zone_scan.h"
#include "common/simd.h"

namespace varnostelk {

namespace {

// True when all eight values are zero (+0.0 or -0.0).
inline bool allZero(const float* values) {
#if defined(VARNOSTELK_SSE2)
  const __m128 zero = _mm_setzero_ps();
  const __m128 notZero = _mm_or_ps(_mm_cmpneq_ps(_mm_loadu_ps(values), zero),
                                   _mm_cmpneq_ps(_mm_loadu_ps(values + 4), zero));
  return _mm_movemask_ps(notZero) == 0;
#else
  for (int k = 0; k < 8; ++k) {
    if (values[k] != 0.0f) return false;
  }
  return true;
#endif
}

// True when most groups of eight values, of one group in sixteen looked at, are all zero:
// such pieces are summed passing over the zeros rather than two zones at a time. Either way
// gives the same sums; this only picks the faster.
bool mostlyZero(std::span<const float> values) {
  constexpr std::size_t groupStep = 16 * 8;
  std::size_t groups = 0;
  std::size_t zeroGroups = 0;
  for (std::size_t start = 0; start + 8 <= values.size(); start += groupStep) {
    ++groups;
    zeroGroups += allZero(values.data() + start) ? 1 : 0;
  }
  return zeroGroups * 2 > groups;
}

void addRun(const float* values, std::size_t count, FlowPair& pair) {
  InOutSum sum(pair);
  std::size_t cell = 0;
  for (; cell + 8 <= count; cell += 8) {
    if (allZero(values + cell)) continue;
    for (std::size_t k = 0; k < 8; ++k) sum.add(values[cell + k]);
  }
  for (; cell < count; ++cell) sum.add(values[cell]);
  sum.storeTo(pair);
}

}  // namespace

void ZoneTermSums::start(const ZoneFlowTally& tally, std::int32_t slot) {
  const auto zones = static_cast<std::size_t>(tally.highestZone()) + 1;
  sums_.resize(zones);
  zoneStart_.resize(zones + 1);
  nextSegment_.resize(zones);
  for (std::size_t zone = 1; zone < zones; ++zone) sums_[zone] = tally.zoneTermFlows[zone][slot];
}

template <typename Zone>
void ZoneTermSums::add(const Zone* zones, std::size_t firstCell, std::span<const float> values) {
  const Zone* chunkZones = zones + firstCell;
  const std::size_t count = values.size();
  std::size_t start = 0;
  while (start < count) {
    const std::size_t end = endOfZoneRun(chunkZones, start, count);
    const std::size_t zone = static_cast<std::size_t>(chunkZones[start]);
    if (zone != 0) addRun(values.data() + start, end - start, sums_[zone]);
    start = end;
  }
}

template void ZoneTermSums::add(const std::uint8_t*, std::size_t, std::span<const float>);
template void ZoneTermSums::add(const std::uint16_t*, std::size_t, std::span<const float>);
template void ZoneTermSums::add(const std::int32_t*, std::size_t, std::span<const float>);

void ZoneTermSums::add(std::span<const ZoneRun> runs, std::size_t firstCell,
                       std::span<const float> values) {
  // The run that holds firstCell: the last one that starts at or before it.
  const ZoneRun* first =
      std::upper_bound(runs.data(), runs.data() + runs.size() - 1, firstCell,
                       [](std::size_t cell, const ZoneRun& r) { return cell < r.start; }) -
      1;
  const std::size_t end = firstCell + values.size();
  if (mostlyZero(values)) {
    // Run by run, passing over the zeros.
    const ZoneRun* run = first;
    for (std::size_t cell = firstCell; cell < end; ++run) {
      const std::size_t runEnd = std::min<std::size_t>(run[1].start, end);
      if (run->zone != 0) {
        addRun(values.data() + (cell - firstCell), runEnd - cell, sums_[run->zone]);
      }
      cell = runEnd;
    }
    return;
  }
  // The piece's segments grouped by zone (a stable counting sort), then added zone by zone.
  std::fill(zoneStart_.begin(), zoneStart_.end(), 0);
  for (const ZoneRun* run = first; run->start < end; ++run) ++zoneStart_[run->zone + 1];
  for (std::size_t zone = 1; zone < zoneStart_.size(); ++zone) {
    zoneStart_[zone] += zoneStart_[zone - 1];
  }
  segments_.resize(zoneStart_.back());
  std::vector<std::uint32_t>& next = nextSegment_;
  std::copy(zoneStart_.begin(), zoneStart_.end() - 1, next.begin());
  std::size_t cell = firstCell;
  for (const ZoneRun* run = first; cell < end; ++run) {
    const std::size_t runEnd = std::min<std::size_t>(run[1].start, end);
    segments_[next[run->zone]++] = {static_cast<std::uint32_t>(cell - firstCell),
                                    static_cast<std::uint32_t>(runEnd - cell)};
    cell = runEnd;
  }
  addSideBySide(values.data());
}

namespace {

// One zone's walk through its segments of the piece.
struct Lane {
  std::int32_t zone = 0;
  const ZoneTermSums::Segment* segment = nullptr;
  const ZoneTermSums::Segment* lastSegment = nullptr;
  const float* cursor = nullptr;
  const float* end = nullptr;
};

// Adds the next `count` values of each of the first L lanes to its sums, the L zones side by
// side: each sum still takes its values one after the other, but the latency of one addition
// is paid once for L cells.
template <int L>
void addSideBySide(std::array<Lane, 4>& lanes, std::array<InOutSum, 4>& sums, std::size_t count) {
  std::array<InOutSum, L> local = [&]<std::size_t... K>(std::index_sequence<K...>) {
    return std::array<InOutSum, L>{sums[K]...};
  }
  (std::make_index_sequence<L>{});
  std::array<const float*, L> cursor;
  for (int k = 0; k < L; ++k) cursor[k] = lanes[k].cursor;
  for (std::size_t n = 0; n < count; ++n) {
    for (int k = 0; k < L; ++k) local[k].add(cursor[k][n]);
  }
  for (int k = 0; k < L; ++k) {
    sums[k] = local[k];
    lanes[k].cursor += count;
  }
}

}  // namespace

void ZoneTermSums::addSideBySide(const float* values) {
  // Up to four zones at a time, each zone's sums taking its cells in cell order.
  std::int32_t nextZone = 1;
  const auto lastZone = static_cast<std::int32_t>(sums_.size()) - 1;
  const auto open = [&](Lane& lane) {
    for (; nextZone <= lastZone; ++nextZone) {
      if (zoneStart_[nextZone + 1] > zoneStart_[nextZone]) {
        lane.zone = nextZone;
        lane.segment = segments_.data() + zoneStart_[nextZone];
        lane.lastSegment = segments_.data() + zoneStart_[nextZone + 1] - 1;
        lane.cursor = values + lane.segment->offset;
        lane.end = lane.cursor + lane.segment->count;
        ++nextZone;
        return true;
      }
    }
    return false;
  };
  const auto nextSegment = [&](Lane& lane) {
    if (lane.segment == lane.lastSegment) return false;
    ++lane.segment;
    lane.cursor = values + lane.segment->offset;
    lane.end = lane.cursor + lane.segment->count;
    return true;
  };

  std::array<Lane, 4> lanes;
  std::array<InOutSum, 4> sums{InOutSum(FlowPair{}), InOutSum(FlowPair{}), InOutSum(FlowPair{}),
                               InOutSum(FlowPair{})};
  int active = 0;
  while (active < 4 && open(lanes[active])) {
    sums[active] = InOutSum(sums_[lanes[active].zone]);
    ++active;
  }
  while (active > 0) {
    std::size_t count = static_cast<std::size_t>(lanes[0].end - lanes[0].cursor);
    for (int k = 1; k < active; ++k) {
      count = std::min(count, static_cast<std::size_t>(lanes[k].end - lanes[k].cursor));
    }
    switch (active) {
      case 4:
        varnostelk::addSideBySide<4>(lanes, sums, count);
        break;
      case 3:
        varnostelk::addSideBySide<3>(lanes, sums, count);
        break;
      case 2:
        varnostelk::addSideBySide<2>(lanes, sums, count);
        break;
      default:
        varnostelk::addSideBySide<1>(lanes, sums, count);
        break;
    }
    // A lane at the end of its zone takes the next zone, or gives its place to the last lane.
    for (int k = 0; k < active;) {
      Lane& lane = lanes[k];
      if (lane.cursor != lane.end || nextSegment(lane)) {
        ++k;
        continue;
      }
      sums[k].storeTo(sums_[lane.zone]);
      if (open(lane)) {
        sums[k] = InOutSum(sums_[lane.zone]);
        ++k;
        continue;
      }
      --active;
      lanes[k] = lanes[active];
      sums[k] = sums[active];
    }
  }
}

void ZoneTermSums::storeTo(ZoneFlowTally& tally, std::int32_t slot) const {
  for (std::size_t zone = 1; zone < sums_.size(); ++zone)
    tally.zoneTermFlows[zone][slot] = sums_[zone];
}

}  // namespace varnostelk
