/*
 * Fills the neighbour tables of a BinaryGrid, holding each neighbour as a one-byte code for its
 * distance from its cell until a 257th distance turns up. setNeighbourSlowly takes the neighbours
 * that the recent distances do not answer; when the codes run out, widen turns the whole table
 * into cell numbers, and setNeighbourSlowly stores numbers from then on. startNeighbours chooses
 * the form afresh.
 */
#include "budgetfile/binary_grid.h"

#include <algorithm>

namespace varnostelk {

namespace {

constexpr std::size_t maxDistances = 256;

}  // namespace

void BinaryGrid::startRows(std::size_t cells) { rowStarts_ = LargeTable<std::uint32_t>(cells + 1); }

void BinaryGrid::startNeighbours(std::size_t positions, bool rowsKnown) {
  distances_.clear();
  recent_ = {};
  // Without the row starts the cell of a position is unknown, so no distance can be formed and
  // cell numbers are stored from the beginning.
  wide_ = !rowsKnown;
  if (wide_) {
    codes_ = LargeTable<std::uint8_t>();
    wideNeighbours_ = LargeTable<std::int32_t>(positions);
  } else {
    codes_ = LargeTable<std::uint8_t>(positions);
    wideNeighbours_ = LargeTable<std::int32_t>();
  }
}

void BinaryGrid::setNeighbourSlowly(std::size_t cell, std::size_t position,
                                    std::int64_t neighbourCell) {
  if (!wide_) {
    const std::int64_t distance = neighbourCell - static_cast<std::int64_t>(cell);
    const auto known = std::find(distances_.begin(), distances_.end(), distance);
    std::size_t code = static_cast<std::size_t>(known - distances_.begin());
    if (known == distances_.end() && distances_.size() < maxDistances) {
      distances_.push_back(distance);
      code = distances_.size() - 1;
    }
    // A new distance when 256 are held leaves code at 256, equal to the size, and falls through to
    // widen; codes 0 to 255 fit the byte.
    if (code < distances_.size()) {
      recent_[recentSlot(distance)] = {distance, static_cast<std::uint16_t>(code + 1)};
      codes_[position] = static_cast<std::uint8_t>(code);
      return;
    }
    widen();
  }
  // Cell numbers that do not fit 32 bits are caught by the reader before they get here.
  wideNeighbours_[position] = static_cast<std::int32_t>(neighbourCell);
}

void BinaryGrid::widen() {
  // Only the positions already set are converted; their cells are those of the rows.
  LargeTable<std::int32_t> wide(codes_.size());
  const std::size_t cells = rowStarts_.size() == 0 ? 0 : rowStarts_.size() - 1;
  for (std::size_t cell = 0; cell < cells; ++cell) {
    const std::size_t end = std::min<std::size_t>(rowStarts_[cell + 1], codes_.size());
    for (std::size_t p = rowStarts_[cell]; p < end; ++p) {
      wide[p] = static_cast<std::int32_t>(static_cast<std::int64_t>(cell) + distances_[codes_[p]]);
    }
  }
  wideNeighbours_ = std::move(wide);
  codes_ = LargeTable<std::uint8_t>();
  wide_ = true;
}

}  // namespace varnostelk
