#include "budget/zone_term_sums.h"

#include <algorithm>

#include "budget/flow_parts.h"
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
  for (std::int32_t zone = 1; zone <= maxZoneNumber; ++zone) {
    sums_[zone] = tally.zoneTermFlows[zone][slot];
  }
}

void ZoneTermSums::add(const std::int32_t* zones, std::size_t firstCell,
                       std::span<const float> values) {
  const std::int32_t* chunkZones = zones + firstCell;
  const std::size_t count = values.size();
  std::size_t start = 0;
  while (start < count) {
    const std::size_t end = endOfZoneRun(chunkZones, start, count);
    const std::int32_t zone = chunkZones[start];
    if (zone != 0) addRun(values.data() + start, end - start, sums_[zone]);
    start = end;
  }
}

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
  zoneStart_.fill(0);
  for (const ZoneRun* run = first; run->start < end; ++run) ++zoneStart_[run->zone + 1];
  for (std::size_t zone = 1; zone < zoneStart_.size(); ++zone) {
    zoneStart_[zone] += zoneStart_[zone - 1];
  }
  segments_.resize(zoneStart_.back());
  std::array<std::uint32_t, maxZoneNumber + 1> next;
  std::copy(zoneStart_.begin(), zoneStart_.end() - 1, next.begin());
  std::size_t cell = firstCell;
  for (const ZoneRun* run = first; cell < end; ++run) {
    const std::size_t runEnd = std::min<std::size_t>(run[1].start, end);
    segments_[next[run->zone]++] = {static_cast<std::uint32_t>(cell - firstCell),
                                    static_cast<std::uint32_t>(runEnd - cell)};
    cell = runEnd;
  }
  addInTwoLanes(values.data());
}

void ZoneTermSums::addInTwoLanes(const float* values) {
  // Each zone's sums take its cells in cell order; two zones are added side by side, so that
  // the latency of one addition after the other is paid once for two cells.
  struct Lane {
    std::int32_t zone = 0;
    const Segment* segment = nullptr;
    const Segment* lastSegment = nullptr;
    const float* cursor = nullptr;
    const float* end = nullptr;
  };
  std::int32_t nextZone = 1;
  const auto open = [&](Lane& lane) {
    for (; nextZone <= maxZoneNumber; ++nextZone) {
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

  Lane a;
  Lane b;
  bool haveA = open(a);
  bool haveB = haveA && open(b);
  InOutSum sumA(haveA ? sums_[a.zone] : FlowPair{});
  InOutSum sumB(haveB ? sums_[b.zone] : FlowPair{});
  while (haveA && haveB) {
    const std::size_t count =
        static_cast<std::size_t>(std::min(a.end - a.cursor, b.end - b.cursor));
    for (std::size_t n = 0; n < count; ++n) {
      sumA.add(a.cursor[n]);
      sumB.add(b.cursor[n]);
    }
    a.cursor += count;
    b.cursor += count;
    if (a.cursor == a.end && !nextSegment(a)) {
      sumA.storeTo(sums_[a.zone]);
      haveA = open(a);
      if (haveA) sumA = InOutSum(sums_[a.zone]);
    }
    if (b.cursor == b.end && !nextSegment(b)) {
      sumB.storeTo(sums_[b.zone]);
      haveB = open(b);
      if (haveB) sumB = InOutSum(sums_[b.zone]);
    }
  }
  // The last zone alone.
  Lane& lane = haveA ? a : b;
  InOutSum& sum = haveA ? sumA : sumB;
  if (haveA || haveB) {
    do {
      for (const float* value = lane.cursor; value < lane.end; ++value) sum.add(*value);
    } while (nextSegment(lane));
    sum.storeTo(sums_[lane.zone]);
  }
}

void ZoneTermSums::storeTo(ZoneFlowTally& tally, std::int32_t slot) const {
  for (std::int32_t zone = 1; zone <= maxZoneNumber; ++zone) {
    tally.zoneTermFlows[zone][slot] = sums_[zone];
  }
}

}  // namespace varnostelk
