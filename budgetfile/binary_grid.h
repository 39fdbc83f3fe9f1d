#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/large_table.h"

namespace varnostelk {

// How the cells of a binary grid file lie: rows and columns in every layer; cells in plan
// given by their vertices, the same in every layer; or nodes alone, with no layers (an
// unstructured grid).
enum class GridKind { structured, vertex, unstructured };

// The cells of a model and their connections, as its binary grid file gives them. Cells are
// numbered from 0 here (cell number n of the files is cell n - 1), removed ones included. The
// connections of cell n are positions rowStart(n) .. rowStart(n + 1) - 1 of the model's
// connection list, the first being the cell itself, the others its neighbours in ascending
// order; a removed or pass-through cell has none.
//
// A neighbour is held as its distance from the cell in one byte naming one of a few distances
// (a structured grid has few), or as its cell number where the distances are too many.
class BinaryGrid {
 public:
  GridKind kind = GridKind::structured;
  std::int32_t cellCount = 0;
  std::int32_t layers = 0;
  // A vertex grid has one row of cellsPerLayer columns; an unstructured grid one layer of one
  // row of all its nodes, as its zone file gives them.
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  std::int32_t connectionCount = 0;  // positions of the connection list, diagonals included
  // The grid file's name as it was given, for messages that set another file beside it.
  std::string fileName;

  std::uint32_t rowStart(std::size_t cell) const { return rowStarts_[cell]; }
  bool isActive(std::size_t cell) const { return rowStarts_[cell + 1] > rowStarts_[cell]; }
  // The neighbour at `position`, one of the positions of `cell`'s row.
  std::int64_t neighbour(std::size_t cell, std::size_t position) const {
    if (wide_) return wideNeighbours_[position];
    return static_cast<std::int64_t>(cell) + distances_[codes_[position]];
  }

  // The neighbours for a walk over many rows: the tables' addresses are read once, when it is
  // made, rather than from the grid at every position.
  class Neighbours {
   public:
    explicit Neighbours(const BinaryGrid& grid)
        : rowStarts_(grid.rowStarts_.data()),
          wide_(grid.wide_ ? grid.wideNeighbours_.data() : nullptr),
          codes_(grid.codes_.data()),
          distances_(grid.distances_.data()) {}
    std::uint32_t rowStart(std::size_t cell) const { return rowStarts_[cell]; }
    std::int64_t operator()(std::size_t cell, std::size_t position) const {
      if (wide_ != nullptr) return wide_[position];
      return static_cast<std::int64_t>(cell) + distances_[codes_[position]];
    }

   private:
    const std::uint32_t* rowStarts_;
    const std::int32_t* wide_;
    const std::uint8_t* codes_;
    const std::int64_t* distances_;
  };
  Neighbours neighbours() const { return Neighbours(*this); }

  // For the reader: the row starts (cellCount + 1), and the neighbours one position at a time,
  // by distance once the rows are known, else by number.
  void startRows(std::size_t cellCount);
  std::uint32_t* rowStarts() { return rowStarts_.data(); }
  void startNeighbours(std::size_t positions, bool rowsKnown);
  void setNeighbour(std::size_t cell, std::size_t position, std::int64_t neighbourCell) {
    // The few distances of a structured grid come round again and again.
    if (!wide_) {
      const std::int64_t distance = neighbourCell - static_cast<std::int64_t>(cell);
      const RecentDistance& recent = recent_[recentSlot(distance)];
      if (recent.codePlusOne != 0 && recent.distance == distance) {
        codes_[position] = static_cast<std::uint8_t>(recent.codePlusOne - 1);
        return;
      }
    }
    setNeighbourSlowly(cell, position, neighbourCell);
  }
  bool neighboursByDistance() const { return !wide_; }
  // With neighbours by distance: the distances, and the code of each position, an index into
  // them.
  std::span<const std::int64_t> distances() const { return distances_; }
  const std::uint8_t* distanceCodes() const { return codes_.data(); }
  // Asks for the neighbours of the row beginning at `position` to be brought into the cache.
  void prefetchNeighbours(std::size_t position) const {
    if (wide_) {
      __builtin_prefetch(wideNeighbours_.data() + position);
    } else {
      __builtin_prefetch(codes_.data() + position);
    }
  }

 private:
  // Where a distance is remembered: its bits spread, so that d and -d rarely meet.
  static std::size_t recentSlot(std::int64_t distance) {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(distance) * 0x9E3779B97F4A7C15u) >>
                                    59);
  }
  void setNeighbourSlowly(std::size_t cell, std::size_t position, std::int64_t neighbourCell);
  void widen();

  struct RecentDistance {
    std::int64_t distance = 0;
    std::uint16_t codePlusOne = 0;  // 0: none
  };
  std::array<RecentDistance, 32> recent_{};
  LargeTable<std::uint32_t> rowStarts_;
  std::vector<std::int64_t> distances_;
  LargeTable<std::uint8_t> codes_;
  LargeTable<std::int32_t> wideNeighbours_;
  bool wide_ = false;
};

}  // namespace varnostelk
