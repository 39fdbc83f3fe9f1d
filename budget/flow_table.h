#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace varnostelk {

// Inflow and outflow, both sums of non-negative amounts.
struct FlowPair {
  double in = 0.0;
  double out = 0.0;
  friend bool operator==(const FlowPair&, const FlowPair&) = default;
};

// Flow pairs indexed table[row][column], with the sizes of one run; all zero when made.
class FlowTable {
 public:
  FlowTable() = default;
  FlowTable(std::size_t rows, std::size_t columns) : columns_(columns), pairs_(rows * columns) {}

  std::span<FlowPair> operator[](std::size_t row) {
    return {pairs_.data() + row * columns_, columns_};
  }
  std::span<const FlowPair> operator[](std::size_t row) const {
    return {pairs_.data() + row * columns_, columns_};
  }
  std::size_t rows() const { return columns_ == 0 ? 0 : pairs_.size() / columns_; }
  std::size_t columns() const { return columns_; }

  // Rows 0 .. rowCount - 1, columns 0 .. columnCount - 1 back to zero.
  void clear(std::size_t rowCount, std::size_t columnCount) {
    for (std::size_t row = 0; row < rowCount; ++row) {
      const std::span<FlowPair> pairs = (*this)[row].first(columnCount);
      std::fill(pairs.begin(), pairs.end(), FlowPair{});
    }
  }

 private:
  std::size_t columns_ = 0;
  std::vector<FlowPair> pairs_;
};

}  // namespace varnostelk
