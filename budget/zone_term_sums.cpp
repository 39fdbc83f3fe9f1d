#include "budget/zone_term_sums.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "budget/flow_parts.h"
#include "budget/side_by_side_sums.h"
#include "budget/zone_scan.h"
#include "common/simd.h"
#include "common/vector_width.h"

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
inline bool allZero(const double* values) {
#if defined(VARNOSTELK_SSE2)
  const __m128d zero = _mm_setzero_pd();
  __m128d notZero = _mm_cmpneq_pd(_mm_loadu_pd(values), zero);
  for (int k = 2; k < 8; k += 2) {
    notZero = _mm_or_pd(notZero, _mm_cmpneq_pd(_mm_loadu_pd(values + k), zero));
  }
  return _mm_movemask_pd(notZero) == 0;
#else
  for (int k = 0; k < 8; ++k) {
    if (values[k] != 0.0) return false;
  }
  return true;
#endif
}

// True when most groups of eight values looked at (one in sixteen, at most about 64 of them
// spread over the piece) are all zero: such pieces are summed visiting only their non-zero
// values rather than zone by zone. Either way gives the same sums; this only picks the faster.
// Each group looked at is a cache miss that the summing pass does not overlap, so few are
// taken: 512 groups cost a large piece a few percent of its whole time.
template <typename Value>
bool mostlyZero(std::span<const Value> values) {
  const std::size_t groupStep = std::max<std::size_t>(16 * 8, values.size() / 64 / 8 * 8);
  std::size_t groups = 0;
  std::size_t zeroGroups = 0;
  for (std::size_t start = 0; start + 8 <= values.size(); start += groupStep) {
    ++groups;
    zeroGroups += allZero(values.data() + start) ? 1 : 0;
  }
  return zeroGroups * 2 > groups;
}

constexpr std::size_t blockSize = 32;

// True when all 32 values are zero: the bits of a zero of either sign are the sign bit alone,
// so the values OR-ed together are a zero exactly when every one is.
inline bool allZeroBlock(const float* values) {
#if defined(VARNOSTELK_SSE2)
  __m128 any = _mm_loadu_ps(values);
  for (std::size_t k = 4; k < blockSize; k += 4) any = _mm_or_ps(any, _mm_loadu_ps(values + k));
  return _mm_movemask_ps(_mm_cmpneq_ps(any, _mm_setzero_ps())) == 0;
#else
  std::uint32_t any = 0;
  for (std::size_t k = 0; k < blockSize; ++k) any |= std::bit_cast<std::uint32_t>(values[k]);
  return (any & 0x7FFFFFFFu) == 0;
#endif
}
inline bool allZeroBlock(const double* values) {
#if defined(VARNOSTELK_SSE2)
  __m128d any = _mm_loadu_pd(values);
  for (std::size_t k = 2; k < blockSize; k += 2) any = _mm_or_pd(any, _mm_loadu_pd(values + k));
  return _mm_movemask_pd(_mm_cmpneq_pd(any, _mm_setzero_pd())) == 0;
#else
  std::uint64_t any = 0;
  for (std::size_t k = 0; k < blockSize; ++k) any |= std::bit_cast<std::uint64_t>(values[k]);
  return (any & 0x7FFFFFFFFFFFFFFFu) == 0;
#endif
}

// Bit k set when values[k] is not a zero, for the 32 values of a block.
inline std::uint32_t nonZeroBits(const float* values) {
  std::uint32_t bits = 0;
#if defined(VARNOSTELK_SSE2)
  const __m128 zero = _mm_setzero_ps();
  for (std::size_t k = 0; k < blockSize; k += 4) {
    const auto four =
        static_cast<std::uint32_t>(_mm_movemask_ps(_mm_cmpneq_ps(_mm_loadu_ps(values + k), zero)));
    bits |= four << k;
  }
#else
  for (std::size_t k = 0; k < blockSize; ++k) {
    bits |= static_cast<std::uint32_t>(values[k] != 0.0f) << k;
  }
#endif
  return bits;
}
inline std::uint32_t nonZeroBits(const double* values) {
  std::uint32_t bits = 0;
#if defined(VARNOSTELK_SSE2)
  const __m128d zero = _mm_setzero_pd();
  for (std::size_t k = 0; k < blockSize; k += 2) {
    const auto two =
        static_cast<std::uint32_t>(_mm_movemask_pd(_mm_cmpneq_pd(_mm_loadu_pd(values + k), zero)));
    bits |= two << k;
  }
#else
  for (std::size_t k = 0; k < blockSize; ++k) {
    bits |= static_cast<std::uint32_t>(values[k] != 0.0) << k;
  }
#endif
  return bits;
}

// Adds the non-zero values of cells 0 .. count - 1 of `zones` and `values` into sums[zone],
// in cell order, skipping blocks of zeros; the sum of the zone last added to stays in
// registers until another zone's cell comes.
template <VectorWidth W, typename Zone, typename Value>
void addNonZero(const Zone* zones, const Value* values, std::size_t count, FlowPair* sums) {
  using Sum = InOutSumOf<W>;
  std::size_t zone = 0;  // of `sum`; 0 while none is open
  Sum sum(FlowPair{});
  const auto visit = [&](std::size_t cell) {
    const auto cellZone = static_cast<std::size_t>(zones[cell]);
    if (cellZone == 0) return;
    if (cellZone != zone) {
      if (zone != 0) sum.storeTo(sums[zone]);
      zone = cellZone;
      sum = Sum(sums[zone]);
    }
    sum.add(values[cell]);
  };
  std::size_t cell = 0;
  for (; cell + blockSize <= count; cell += blockSize) {
    if (allZeroBlock(values + cell)) continue;
    for (std::uint32_t bits = nonZeroBits(values + cell); bits != 0; bits &= bits - 1) {
      visit(cell + static_cast<std::size_t>(std::countr_zero(bits)));
    }
  }
  for (; cell < count; ++cell) {
    if (values[cell] != 0) visit(cell);
  }
  if (zone != 0) sum.storeTo(sums[zone]);
}

// Adds `count` values in order into pair.
template <VectorWidth W, typename Value>
void addRun(const Value* values, std::size_t count, FlowPair& pair) {
  InOutSumOf<W> sum(pair);
  std::size_t n = 0;
  for (; n + 2 <= count; n += 2) sum.addTwo(values + n);
  if (n < count) sum.add(values[n]);
  sum.storeTo(pair);
}

}  // namespace

ZoneTermSums::ZoneTermSums(std::span<const ZoneRun> runs) : runs_(runs) {
  std::int32_t highest = 0;
  for (const ZoneRun& run : runs) highest = std::max(highest, run.zone);
  const auto zones = static_cast<std::size_t>(highest) + 1;
  zoneFirstRun_.assign(zones + 1, 0);
  for (std::size_t r = 0; r + 1 < runs.size(); ++r) {
    if (runs[r].zone > 0) ++zoneFirstRun_[static_cast<std::size_t>(runs[r].zone) + 1];
  }
  for (std::size_t zone = 1; zone <= zones; ++zone) zoneFirstRun_[zone] += zoneFirstRun_[zone - 1];
  zoneRuns_.resize(zoneFirstRun_.back());
  std::vector<std::uint32_t> next(zoneFirstRun_.begin(), zoneFirstRun_.end() - 1);
  for (std::size_t r = 0; r + 1 < runs.size(); ++r) {
    if (runs[r].zone > 0) {
      zoneRuns_[next[static_cast<std::size_t>(runs[r].zone)]++] = {runs[r].start,
                                                                   runs[r + 1].start};
    }
  }
  nextRun_.resize(zones);
  cellsInPiece_.assign(zones, 0);
  runsInPiece_.assign(zones, 0);
}

void ZoneTermSums::start(const ZoneFlowTally& tally, std::int32_t slot) {
  const auto tallyZones = static_cast<std::size_t>(tally.highestZone()) + 1;
  sums_.assign(std::max(tallyZones, nextRun_.size()), FlowPair{});
  for (std::size_t zone = 1; zone < tallyZones; ++zone)
    sums_[zone] = tally.zoneTermFlows[zone][slot];
  std::copy(zoneFirstRun_.begin(), zoneFirstRun_.end() - 1, nextRun_.begin());
}

template <typename Zone, typename Value>
void ZoneTermSums::add(const Zone* zones, std::size_t firstCell, std::span<const Value> values) {
  if (values.empty()) return;
  withVectorWidth([&](auto width) { addPiece<decltype(width)::value>(zones, firstCell, values); });
}

template <VectorWidth W, typename Zone, typename Value>
void ZoneTermSums::addPiece(const Zone* zones, std::size_t firstCell,
                            std::span<const Value> values) {
  if (mostlyZero(values)) {
    addNonZero<W>(zones + firstCell, values.data(), values.size(), sums_.data());
    return;
  }
  if (!runs_.empty()) {
    addByZoneRuns<W>(firstCell, values);
    return;
  }
  const Zone* chunkZones = zones + firstCell;
  const std::size_t count = values.size();
  std::size_t start = 0;
  while (start < count) {
    const std::size_t end = endOfZoneRun(chunkZones, start, count);
    const auto zone = static_cast<std::size_t>(chunkZones[start]);
    if (zone != 0) addRun<W>(values.data() + start, end - start, sums_[zone]);
    start = end;
  }
}

// Hands the lanes the zones of a piece, those with the most cells first, each along its runs
// in the piece.
template <typename V>
class ZoneTermSums::ZoneLanes {
 public:
  using Value = V;
  using Lane = BasicSumLane<Value>;

  ZoneLanes(ZoneTermSums& sums, std::size_t firstCell, std::size_t end, const Value* values)
      : sums_(sums), firstCell_(firstCell), end_(end), values_(values) {}

  bool open(Lane& lane) {
    if (nextZone_ == sums_.zonesInPiece_.size()) return false;
    const std::uint32_t zone = sums_.zonesInPiece_[nextZone_++];
    lane.target = &sums_.sums_[zone];
    lane.next = sums_.nextRun_[zone];
    lane.last = lane.next + sums_.runsInPiece_[zone];
    place(lane);
    return true;
  }
  bool nextPiece(Lane& lane) {
    if (++lane.next == lane.last) return false;
    place(lane);
    return true;
  }

 private:
  void place(Lane& lane) const {
    const CellRange& run = sums_.zoneRuns_[lane.next];
    lane.cursor = values_ + (std::max<std::size_t>(run.start, firstCell_) - firstCell_);
    lane.end = values_ + (std::min<std::size_t>(run.end, end_) - firstCell_);
  }

  ZoneTermSums& sums_;
  std::size_t firstCell_;
  std::size_t end_;
  const Value* values_;
  std::size_t nextZone_ = 0;
};

template <VectorWidth W, typename Value>
void ZoneTermSums::addByZoneRuns(std::size_t firstCell, std::span<const Value> values) {
  const std::size_t end = firstCell + values.size();
  // The run that holds firstCell: the last one that starts at or before it.
  const ZoneRun* run =
      std::upper_bound(runs_.data(), runs_.data() + runs_.size() - 1, firstCell,
                       [](std::size_t cell, const ZoneRun& r) { return cell < r.start; }) -
      1;
  // The zones of the piece, and how many of their cells and runs it holds.
  zonesInPiece_.clear();
  for (; run->start < end; ++run) {
    if (run->zone <= 0) continue;
    const auto zone = static_cast<std::size_t>(run->zone);
    const std::size_t from = std::max<std::size_t>(run->start, firstCell);
    const std::size_t to = std::min<std::size_t>(run[1].start, end);
    if (cellsInPiece_[zone] == 0) {
      zonesInPiece_.push_back(static_cast<std::uint32_t>(zone));
      runsInPiece_[zone] = 0;
      // Runs in cells that no piece covered are passed over.
      while (zoneRuns_[nextRun_[zone]].end <= from) ++nextRun_[zone];
    }
    cellsInPiece_[zone] += static_cast<std::uint32_t>(to - from);
    ++runsInPiece_[zone];
  }
  std::sort(zonesInPiece_.begin(), zonesInPiece_.end(), [&](std::uint32_t a, std::uint32_t b) {
    return cellsInPiece_[a] != cellsInPiece_[b] ? cellsInPiece_[a] > cellsInPiece_[b] : a < b;
  });
  ZoneLanes<Value> lanes(*this, firstCell, end, values.data());
  addSideBySide<W>(lanes);
  // Each zone goes on from its last run here when that run goes on past the piece.
  for (const std::uint32_t zone : zonesInPiece_) {
    const std::uint32_t last = nextRun_[zone] + runsInPiece_[zone] - 1;
    nextRun_[zone] = zoneRuns_[last].end > end ? last : last + 1;
    cellsInPiece_[zone] = 0;
  }
}

void ZoneTermSums::storeTo(ZoneFlowTally& tally, std::int32_t slot) const {
  const auto tallyZones = static_cast<std::size_t>(tally.highestZone()) + 1;
  for (std::size_t zone = 1; zone < tallyZones; ++zone)
    tally.zoneTermFlows[zone][slot] = sums_[zone];
}

template void ZoneTermSums::add(const std::uint8_t*, std::size_t, std::span<const float>);
template void ZoneTermSums::add(const std::uint16_t*, std::size_t, std::span<const float>);
template void ZoneTermSums::add(const std::int32_t*, std::size_t, std::span<const float>);
template void ZoneTermSums::add(const std::uint8_t*, std::size_t, std::span<const double>);
template void ZoneTermSums::add(const std::uint16_t*, std::size_t, std::span<const double>);
template void ZoneTermSums::add(const std::int32_t*, std::size_t, std::span<const double>);

}  // namespace varnostelk
