#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/large_table.h"

namespace varnostelk {

// The zone number of every cell (index 0 = cell 1), all 0 when made. It takes one byte per
// cell while every zone number stored fits one, and two bytes from the first that does not:
// the run's largest table holds no more than its zone numbers need. Zone numbers are 0..65535;
// a larger one is held as 65535, which shows the same in every 3-column field.
class ZoneGrid {
 public:
  ZoneGrid() = default;
  // Throws std::bad_alloc when the memory cannot be had.
  explicit ZoneGrid(std::size_t cellCount) : narrow_(cellCount), size_(cellCount) {}

  std::size_t size() const { return size_; }
  std::size_t bytesPerCell() const { return wide_ ? 2 : 1; }

  std::int32_t operator[](std::size_t cell) const {
    return wide_ ? wideZones_[cell] : narrow_[cell];
  }
  // Stores zones[k] in cell firstCell + k; a negative number is stored as 0.
  void store(std::size_t firstCell, std::span<const std::int32_t> zones);
  // Stores `zone` in cells firstCell .. firstCell + count - 1.
  void fill(std::size_t firstCell, std::size_t count, std::int32_t zone);

  // Calls visit with the zone numbers as a span of std::uint8_t or of std::uint16_t.
  template <typename Visit>
  decltype(auto) visit(Visit&& visit) const {
    if (wide_) return visit(std::span<const std::uint16_t>(wideZones_.data(), size_));
    return visit(std::span<const std::uint8_t>(narrow_.data(), size_));
  }

 private:
  void widen();

  LargeTable<std::uint8_t> narrow_;
  LargeTable<std::uint16_t> wideZones_;
  std::size_t size_ = 0;
  bool wide_ = false;
};

}  // namespace varnostelk
