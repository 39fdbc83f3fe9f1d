#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "budget/constant_head_cells.h"
#include "budget/face_walk.h"
#include "budget/term_labels.h"
#include "budget/zone_flow_tally.h"
#include "budget/zoned_grid.h"
#include "common/vector_width.h"

namespace varnostelk {

// The faces of one direction that a face-flow record can add anything across: faces between
// cells of different zones (unless both are constant-head) for passes 1 and 2, and faces
// between a constant-head cell of a zone and a cell that is not constant-head for pass 3. The
// faces between zones are found once for the zone grid, as runs of consecutive faces; those
// of the constant-head cells again whenever the cells change, from the list of flagged cells.
// A record then costs one read of its values, keeping those at these faces, and exactly the
// additions of the three passes, in their order. The values of the faces between two zones
// are kept together, so that the sums of several pairs of zones are added side by side.
class DirectionFaces {
 public:
  // From the faces between zones in this direction, for records of values of valueBytes (4 or
  // 8); false when everything kept for the direction would take more than limitBytes.
  // Zone is std::uint8_t, std::uint16_t or std::int32_t.
  template <typename Zone>
  bool findForFlags(const FaceWalk& walk, const Zone* zones,
                    const std::vector<ZoneBoundaryRun>& boundaries,
                    const ConstantHeadCells& constantHead, std::size_t limitBytes,
                    std::size_t valueBytes);
  // The size of the values the faces were found for.
  std::size_t valueBytes() const { return valueBytes_; }

  // Keeps the values of a record at the faces while the values arrive in cell order; cells
  // that no piece covers have the value 0. Value is float or double, as found for.
  void startGathering();
  template <typename Value>
  void gather(std::size_t firstCell, std::span<const Value> values);
  void finishGathering();

  // Passes 1 and 2 into the zone exchange matrix, then pass 3 into the constant-head slot.
  void addTo(ZoneFlowTally& tally) const;

  // What is kept for the direction, the faces between zones included.
  std::size_t bytes() const;
  // Gives the memory back; findForFlags must be called again before use.
  void release();

 private:
  // addTo() in the loops of vector width W.
  template <VectorWidth W, typename Value>
  void addTo(ZoneFlowTally& tally) const;
  template <typename Value>
  void fillRestWithZeros();
  // Values of cells firstCell .. firstCell + count - 1 kept from kept index keptStart on,
  // negated when they are added in pass 2.
  // Values kept in the precision of the records, 4-byte or 8-byte: one of the two in use.
  struct KeptValues {
    std::vector<float> narrow;
    std::vector<double> wide;
    template <typename Value>
    std::vector<Value>& of() {
      if constexpr (std::is_same_v<Value, float>) {
        return narrow;
      } else {
        return wide;
      }
    }
    template <typename Value>
    const std::vector<Value>& of() const {
      return const_cast<KeptValues*>(this)->of<Value>();
    }
    void resize(std::size_t count, std::size_t valueBytes) {
      if (valueBytes == sizeof(double)) {
        wide.resize(count);
      } else {
        narrow.resize(count);
      }
    }
    void release() { *this = KeptValues(); }
  };
  // Twelve bytes: on a grid of small zones most ranges along rows are a single face.
  struct KeptRange {
    std::uint32_t firstCell = 0;
    std::uint32_t count : 31 = 0;
    std::uint32_t negated : 1 = 0;
    std::uint32_t keptStart = 0;
  };
  // The kept values of the faces between zones lo and hi, those of pass 1 then those of pass 2
  // (negated, which adds their parts the other way round), each pass's in cell order.
  struct Exchange {
    std::uint32_t keptStart = 0;
    std::uint32_t count = 0;
    std::uint16_t lo = 0;
    std::uint16_t hi = 0;
  };
  // Pass 3: `count` consecutive additions into the constant-head sum of `zone`.
  struct ConstantHeadRun {
    std::uint32_t count = 0;
    std::uint16_t zone = 0;
  };
  template <typename Value>
  class ExchangeLanes;
  static constexpr std::uint32_t reversedBit = std::uint32_t{1} << 31;

  void keepBoundaryFaces(const ZoneBoundaryRun& run, std::uint32_t firstCell, std::uint32_t count);
  void placeKeptValues();
  template <typename Zone>
  bool findConstantHeadFaces(const FaceWalk& walk, const Zone* zones,
                             const ConstantHeadCells& constantHead, std::size_t limitBytes);
  std::size_t exchangeBytes() const;

  std::size_t boundaryBytes_ = 0;
  std::vector<KeptRange> ranges_;  // in cell order
  std::size_t valueBytes_ = sizeof(float);
  KeptValues kept_;
  std::vector<Exchange> exchanges_;  // those of the most faces first
  std::size_t keptCount_ = 0;
  // Scratch of findConstantHeadFaces: the flagged cells, and the cells whose values the
  // upper-face and the lower-face additions take, each ascending.
  std::vector<std::uint32_t> flaggedCells_;
  std::vector<std::uint32_t> upperCells_;
  std::vector<std::uint32_t> lowerCells_;
  std::vector<std::uint32_t> constantHeadPositions_;  // ascending, each once
  KeptValues constantHeadKept_;
  std::vector<std::uint32_t> constantHeadAdditions_;  // kept index, reversedBit for the lower face
  std::vector<ConstantHeadRun> constantHeadRuns_;
  std::unordered_map<std::uint32_t, std::uint32_t> exchangeOfZones_;  // scratch: lo << 16 | hi
  std::vector<std::array<std::uint32_t, 2>> passCounts_;              // scratch, per exchange
  std::size_t nextRange_ = 0;
  std::size_t rangeDone_ = 0;  // cells of ranges_[nextRange_] already kept
  std::size_t nextConstantHeadPosition_ = 0;
};

// The faces of every direction for one zoned grid and one set of constant-head cells, found
// when a face-flow record first needs them and again after the cells have changed.
class FaceFlowCache {
 public:
  // The faces of the direction of a face-flow kind, or nullptr when there are too many. The
  // faces of all directions together take at most zoned.faceLimitBytes() (twice that for
  // 8-byte values, as a record of them takes twice the room); once a direction
  // needs more, the faces of every direction are given up for the rest of the run (see
  // wholeRecordsOnly).
  DirectionFaces* facesFor(TermKind kind, const ZonedGrid& zoned,
                           const ConstantHeadCells& constantHead, std::size_t valueBytes);
  // True once face-flow records are held whole: kept faces would then only add to the memory
  // of the whole record.
  bool wholeRecordsOnly() const { return wholeRecordsOnly_; }

 private:
  struct Direction {
    bool found = false;
    bool usable = false;
    std::uint64_t flagsVersion = 0;
    DirectionFaces faces;
  };

  std::array<Direction, 3> directions_;
  bool wholeRecordsOnly_ = false;
};

}  // namespace varnostelk
