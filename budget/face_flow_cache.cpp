#include "budget/face_flow_cache.h"

#include <algorithm>
#include <cstring>

#include "budget/flagged_cell_scan.h"
#include "budget/flow_parts.h"
#include "budget/side_by_side_sums.h"

namespace varnostelk {

// Until placeKeptValues, keptStart holds the index of the range's exchange.
void DirectionFaces::keepBoundaryFaces(const ZoneBoundaryRun& run, std::uint32_t firstCell,
                                       std::uint32_t count) {
  // Pass 1 takes the faces whose upper cell lies in the lower-numbered zone.
  const bool fromUpper = run.upperZone < run.zone;
  const std::uint16_t lo = fromUpper ? run.upperZone : run.zone;
  const std::uint16_t hi = fromUpper ? run.zone : run.upperZone;
  const std::uint32_t negated = fromUpper ? 0 : 1;
  const auto [at, added] = exchangeOfZones_.try_emplace(
      std::uint32_t{lo} << 16 | hi, static_cast<std::uint32_t>(exchanges_.size()));
  if (added) {
    exchanges_.push_back({0, 0, lo, hi});
    passCounts_.push_back({0, 0});
  }
  const std::uint32_t exchange = at->second;
  exchanges_[exchange].count += count;
  passCounts_[exchange][negated] += count;
  keptCount_ += count;
  if (!ranges_.empty()) {
    KeptRange& last = ranges_.back();
    if (last.keptStart == exchange && last.negated == negated &&
        last.firstCell + last.count == firstCell) {
      // Counts never reach 2^31: they are counts of cells.
      last.count = (last.count + count) & 0x7FFFFFFFu;
      return;
    }
  }
  ranges_.push_back({firstCell, count & 0x7FFFFFFFu, negated & 1u, exchange});
}

void DirectionFaces::placeKeptValues() {
  std::vector<std::uint32_t> order(exchanges_.size());
  for (std::uint32_t e = 0; e < order.size(); ++e) order[e] = e;
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return exchanges_[a].count != exchanges_[b].count ? exchanges_[a].count > exchanges_[b].count
                                                      : a < b;
  });
  // Where each exchange's pass-1 and pass-2 values go next.
  std::vector<std::array<std::uint32_t, 2>> next(exchanges_.size());
  std::uint32_t keptStart = 0;
  for (const std::uint32_t e : order) {
    exchanges_[e].keptStart = keptStart;
    next[e] = {keptStart, keptStart + passCounts_[e][0]};
    keptStart += exchanges_[e].count;
  }
  for (KeptRange& range : ranges_) {
    std::uint32_t& at = next[range.keptStart][range.negated];
    range.keptStart = at;
    at += range.count;
  }
  std::vector<Exchange> sorted;
  sorted.reserve(exchanges_.size());
  for (const std::uint32_t e : order) sorted.push_back(exchanges_[e]);
  exchanges_.swap(sorted);
  exchangeOfZones_.clear();
  std::vector<std::array<std::uint32_t, 2>>().swap(passCounts_);
}

std::size_t DirectionFaces::exchangeBytes() const {
  return boundaryBytes_ + ranges_.size() * sizeof(KeptRange) +
         exchanges_.size() * sizeof(Exchange) + keptCount_ * valueBytes_;
}

template <typename Zone>
bool DirectionFaces::findForFlags(const FaceWalk& walk, const Zone* zones,
                                  const std::vector<ZoneBoundaryRun>& boundaries,
                                  const ConstantHeadCells& constantHead, std::size_t limitBytes,
                                  std::size_t valueBytes) {
  valueBytes_ = valueBytes;
  kept_.release();
  boundaryBytes_ = boundaries.size() * sizeof(ZoneBoundaryRun);
  // A range for each run at most, but where constant-head cells split one: room for all at once.
  std::vector<KeptRange>().swap(ranges_);
  ranges_.reserve(boundaries.size());
  exchanges_.clear();
  exchangeOfZones_.clear();
  passCounts_.clear();
  keptCount_ = 0;
  const ConstantHeadFlag* flags = constantHead.flags();
  const bool anyFlagged = constantHead.count() > 0;
  const std::size_t stride = walk.stride;
  for (const ZoneBoundaryRun& run : boundaries) {
    if (!anyFlagged) {
      keepBoundaryFaces(run, run.firstCell, run.count);
    } else {
      // A face between two constant-head cells counts nowhere.
      std::uint32_t start = run.firstCell;
      const std::uint32_t end = run.firstCell + run.count;
      for (std::uint32_t face = start; face < end; ++face) {
        if (flags[face] != 0 && flags[face + stride] != 0) {
          if (face > start) keepBoundaryFaces(run, start, face - start);
          start = face + 1;
        }
      }
      if (end > start) keepBoundaryFaces(run, start, end - start);
    }
    if (exchangeBytes() > limitBytes) return false;
  }
  placeKeptValues();
  kept_.resize(keptCount_, valueBytes_);
  return findConstantHeadFaces(walk, zones, constantHead, limitBytes - exchangeBytes());
}

template <typename Zone>
bool DirectionFaces::findConstantHeadFaces(const FaceWalk& walk, const Zone* zones,
                                           const ConstantHeadCells& constantHead,
                                           std::size_t limitBytes) {
  constantHeadPositions_.clear();
  constantHeadKept_.release();
  constantHeadAdditions_.clear();
  constantHeadRuns_.clear();
  if (constantHead.count() <= 0) return true;
  // A flagged cell takes its place in the list of flagged cells and at most two additions, each
  // with a kept value, its position, a share of a run and, while they are found, its cell and
  // its place among the positions.
  const std::size_t bytesPerFlaggedCell =
      4 + 2 * (valueBytes_ + 4 + 4 + sizeof(ConstantHeadRun) + 4 + 4);
  if (static_cast<std::size_t>(constantHead.count()) > limitBytes / bytesPerFlaggedCell) {
    return false;
  }

  // The flagged cells in cell order, the order of pass 3, found from the flags many at a time.
  const ConstantHeadFlag* flags = constantHead.flags();
  const std::size_t cellCount = walk.blockSize * walk.blockCount;
  flaggedCells_.clear();
  forEachFlaggedCell(flags, cellCount, [&](std::size_t cell) {
    flaggedCells_.push_back(static_cast<std::uint32_t>(cell));
  });

  const std::size_t stride = walk.stride;
  const std::size_t faces = walk.facesPerBlock();
  const auto add = [this](std::uint16_t zone, std::uint32_t addition) {
    constantHeadAdditions_.push_back(addition);
    if (!constantHeadRuns_.empty() && constantHeadRuns_.back().zone == zone) {
      ++constantHeadRuns_.back().count;
    } else {
      constantHeadRuns_.push_back({1, zone});
    }
  };
  // The cells whose values the additions take: a flagged cell's own (its upper face) and its
  // lower neighbour's (its lower face), each kind in ascending order as the cells are.
  std::size_t upperCount = 0;
  std::size_t lowerCount = 0;
  BlockPosition position(walk);
  for (const std::uint32_t cell : flaggedCells_) {
    const auto zone = static_cast<std::int32_t>(zones[cell]);
    if (zone == 0) continue;
    const std::size_t at = position.of(cell);
    // The upper face of the cell, then its lower face, whose value is the lower neighbour's;
    // for now each addition holds its place among the values of its kind.
    if (at < faces && flags[cell + stride] == 0) {
      add(static_cast<std::uint16_t>(zone), static_cast<std::uint32_t>(upperCount++));
      upperCells_.push_back(cell);
    }
    if (at >= stride && flags[cell - stride] == 0) {
      add(static_cast<std::uint16_t>(zone), static_cast<std::uint32_t>(lowerCount++) | reversedBit);
      lowerCells_.push_back(static_cast<std::uint32_t>(cell - stride));
    }
  }
  // Both kinds merged into one ascending list of cells, each once; each addition then names its
  // value's place in it.
  std::vector<std::uint32_t> upperPlace(upperCount);
  std::vector<std::uint32_t> lowerPlace(lowerCount);
  std::size_t u = 0;
  std::size_t l = 0;
  while (u < upperCount || l < lowerCount) {
    const bool takeUpper = l == lowerCount || (u < upperCount && upperCells_[u] <= lowerCells_[l]);
    const std::uint32_t cell = takeUpper ? upperCells_[u] : lowerCells_[l];
    if (constantHeadPositions_.empty() || constantHeadPositions_.back() != cell) {
      constantHeadPositions_.push_back(cell);
    }
    const auto place = static_cast<std::uint32_t>(constantHeadPositions_.size() - 1);
    if (takeUpper) {
      upperPlace[u++] = place;
    } else {
      lowerPlace[l++] = place;
    }
  }
  for (std::uint32_t& addition : constantHeadAdditions_) {
    const std::uint32_t index = addition & ~reversedBit;
    addition = (addition & reversedBit) != 0 ? lowerPlace[index] | reversedBit : upperPlace[index];
  }
  std::vector<std::uint32_t>().swap(flaggedCells_);
  std::vector<std::uint32_t>().swap(upperCells_);
  std::vector<std::uint32_t>().swap(lowerCells_);
  constantHeadKept_.resize(constantHeadPositions_.size(), valueBytes_);
  return true;
}

void DirectionFaces::startGathering() {
  nextRange_ = 0;
  rangeDone_ = 0;
  nextConstantHeadPosition_ = 0;
}

namespace {

// Most ranges of faces along rows are a face or two long: those are copied without a call.
template <typename Value>
void copyKept(Value* kept, const Value* values, std::size_t count, std::uint32_t negated) {
  if (negated != 0) {
    for (std::size_t k = 0; k < count; ++k) kept[k] = -values[k];
  } else if (count <= 4) {
    for (std::size_t k = 0; k < count; ++k) kept[k] = values[k];
  } else {
    std::memcpy(kept, values, count * sizeof(Value));
  }
}

}  // namespace

template <typename Value>
void DirectionFaces::gather(std::size_t firstCell, std::span<const Value> values) {
  const std::size_t end = firstCell + values.size();
  Value* kept = kept_.of<Value>().data();
  // The ranges that lie whole in this piece, most of them, without the care a range cut by the
  // piece's ends needs; ranges of one face, the most common along rows, copied without a loop.
  if (rangeDone_ == 0) {
    const KeptRange* range = ranges_.data() + nextRange_;
    const KeptRange* const last = ranges_.data() + ranges_.size();
    if (range != last && range->firstCell >= firstCell) {
      const Value* piece = values.data() - firstCell;
      for (; range != last && std::size_t{range->firstCell} + range->count <= end; ++range) {
        if (range->count == 1) {
          const Value value = piece[range->firstCell];
          kept[range->keptStart] = range->negated != 0 ? -value : value;
        } else {
          copyKept(kept + range->keptStart, piece + range->firstCell, range->count, range->negated);
        }
      }
      nextRange_ = static_cast<std::size_t>(range - ranges_.data());
    }
  }
  while (nextRange_ < ranges_.size()) {
    const KeptRange& range = ranges_[nextRange_];
    std::size_t cell = range.firstCell + rangeDone_;
    const std::size_t rangeEnd = std::size_t{range.firstCell} + range.count;
    if (cell >= end) break;
    if (cell < firstCell) {
      // Cells before this piece that no piece covered.
      const std::size_t gapEnd = std::min(rangeEnd, firstCell);
      std::fill(kept + range.keptStart + rangeDone_,
                kept + range.keptStart + (gapEnd - range.firstCell), Value{0});
      rangeDone_ = gapEnd - range.firstCell;
      cell = gapEnd;
    }
    if (cell < rangeEnd && cell >= firstCell) {
      const std::size_t copyEnd = std::min(rangeEnd, end);
      copyKept(kept + range.keptStart + rangeDone_, values.data() + (cell - firstCell),
               copyEnd - cell, range.negated);
      rangeDone_ = copyEnd - range.firstCell;
    }
    if (range.firstCell + rangeDone_ < rangeEnd) break;
    ++nextRange_;
    rangeDone_ = 0;
  }

  const std::size_t count = constantHeadPositions_.size();
  const std::uint32_t* positions = constantHeadPositions_.data();
  Value* constantHeadKept = constantHeadKept_.of<Value>().data();
  std::size_t k = nextConstantHeadPosition_;
  for (; k < count && positions[k] < firstCell; ++k) constantHeadKept[k] = Value{0};
  for (; k < count && positions[k] < end; ++k) {
    constantHeadKept[k] = values[positions[k] - firstCell];
  }
  nextConstantHeadPosition_ = k;
}

void DirectionFaces::finishGathering() {
  if (valueBytes_ == sizeof(double)) {
    fillRestWithZeros<double>();
  } else {
    fillRestWithZeros<float>();
  }
}

template <typename Value>
void DirectionFaces::fillRestWithZeros() {
  std::vector<Value>& kept = kept_.of<Value>();
  for (; nextRange_ < ranges_.size(); ++nextRange_) {
    const KeptRange& range = ranges_[nextRange_];
    std::fill(kept.begin() + range.keptStart + static_cast<std::ptrdiff_t>(rangeDone_),
              kept.begin() + range.keptStart + range.count, Value{0});
    rangeDone_ = 0;
  }
  std::vector<Value>& constantHeadKept = constantHeadKept_.of<Value>();
  std::fill(constantHeadKept.begin() + static_cast<std::ptrdiff_t>(nextConstantHeadPosition_),
            constantHeadKept.end(), Value{0});
  nextConstantHeadPosition_ = constantHeadKept.size();
}

template void DirectionFaces::gather(std::size_t, std::span<const float>);
template void DirectionFaces::gather(std::size_t, std::span<const double>);

// Hands the lanes the kept values of one exchange after another.
template <typename V>
class DirectionFaces::ExchangeLanes {
 public:
  using Value = V;
  ExchangeLanes(const DirectionFaces& faces, ZoneFlowTally& tally) : faces_(faces), tally_(tally) {}
  bool open(BasicSumLane<Value>& lane) {
    if (next_ == faces_.exchanges_.size()) return false;
    const Exchange& exchange = faces_.exchanges_[next_++];
    lane.target = &tally_.zoneExchangeMatrix[exchange.lo][exchange.hi];
    lane.cursor = faces_.kept_.of<Value>().data() + exchange.keptStart;
    lane.end = lane.cursor + exchange.count;
    return true;
  }
  bool nextPiece(BasicSumLane<Value>&) { return false; }

 private:
  const DirectionFaces& faces_;
  ZoneFlowTally& tally_;
  std::size_t next_ = 0;
};

void DirectionFaces::addTo(ZoneFlowTally& tally) const {
  withVectorWidth([&](auto width) {
    if (valueBytes_ == sizeof(double)) {
      addTo<decltype(width)::value, double>(tally);
    } else {
      addTo<decltype(width)::value, float>(tally);
    }
  });
}

template <VectorWidth W, typename Value>
void DirectionFaces::addTo(ZoneFlowTally& tally) const {
  using Sum = InOutSumOf<W>;
  // Passes 1 and 2, each exchange's sum taking its values in their order.
  ExchangeLanes<Value> lanes(*this, tally);
  addSideBySide<W>(lanes);
  const std::int32_t slot = tally.constantHeadSlot;
  const Value* constantHeadKept = constantHeadKept_.of<Value>().data();
  const std::uint32_t* addition = constantHeadAdditions_.data();
  for (const ConstantHeadRun& run : constantHeadRuns_) {
    FlowPair& target = tally.zoneTermFlows[run.zone][slot];
    Sum sum(target);
    for (std::uint32_t n = 0; n < run.count; ++n, ++addition) {
      sum.add(constantHeadKept[*addition & ~reversedBit], *addition >> 31);
    }
    sum.storeTo(target);
  }
}

std::size_t DirectionFaces::bytes() const {
  return exchangeBytes() + flaggedCells_.size() * sizeof(std::uint32_t) +
         constantHeadPositions_.size() * sizeof(std::uint32_t) +
         constantHeadPositions_.size() * valueBytes_ +
         constantHeadAdditions_.size() * sizeof(std::uint32_t) +
         constantHeadRuns_.size() * sizeof(ConstantHeadRun);
}

void DirectionFaces::release() { *this = DirectionFaces(); }

DirectionFaces* FaceFlowCache::facesFor(TermKind kind, const ZonedGrid& zoned,
                                        const ConstantHeadCells& constantHead,
                                        std::size_t valueBytes) {
  if (wholeRecordsOnly_) return nullptr;
  const std::vector<ZoneBoundaryRun>* boundaries = zoned.boundaries(kind);
  if (boundaries == nullptr) {
    wholeRecordsOnly_ = true;
  } else {
    Direction& direction = directions_[directionIndex(kind)];
    if (!direction.found || direction.flagsVersion != constantHead.version() ||
        direction.faces.valueBytes() != valueBytes) {
      direction.found = true;
      direction.flagsVersion = constantHead.version();
      // What the other directions keep counts against the same room.
      std::size_t others = 0;
      for (const Direction& other : directions_) {
        if (&other != &direction && other.found && other.usable) others += other.faces.bytes();
      }
      // The room is that of a record of 4-byte values; values twice as wide take twice as much.
      const std::size_t room = zoned.faceLimitBytes() / sizeof(float) * valueBytes;
      const std::size_t limit = room > others ? room - others : 0;
      zoned.zones().visit([&](const auto* zones) {
        direction.usable = direction.faces.findForFlags(
            faceWalkFor(kind, zoned.grid()), zones, *boundaries, constantHead, limit, valueBytes);
      });
      if (!direction.usable) wholeRecordsOnly_ = true;
    }
    if (!wholeRecordsOnly_) return &direction.faces;
  }
  for (Direction& direction : directions_) {
    direction.faces.release();
    direction.found = false;
    direction.usable = false;
  }
  return nullptr;
}

}  // namespace varnostelk
