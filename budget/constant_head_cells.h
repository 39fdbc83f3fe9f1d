#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/large_table.h"

namespace varnostelk {

// 1 for a constant-head cell, else 0: one byte a cell.
using ConstantHeadFlag = std::uint8_t;

// The constant-head cells of the latest constant-head record, kept from time step to time
// step, with what is known of them: how many there are, while known the list of them, and a
// version that changes whenever the set of cells does, so that what was found from one set
// is known to be stale. Only the two markings below change the cells.
class ConstantHeadCells {
 public:
  explicit ConstantHeadCells(std::size_t cellCount);

  // 1 for a constant-head cell, else 0; index 0 = cell 1.
  const ConstantHeadFlag* flags() const { return flags_.data(); }
  std::size_t cellCount() const { return cellCount_; }
  std::int32_t count() const { return count_; }
  // The flagged cells (index 0 = cell 1), each once, or nullptr when not known (after a
  // grid-form record changed them).
  const std::vector<std::int32_t>* listed() const { return listed_ ? &cells_ : nullptr; }
  // A version of this object's cells; versions of other objects say nothing about them.
  std::uint64_t version() const { return version_; }

  // Rewrites the flags from a grid-form record whose values arrive in pieces, in cell order:
  // a cell is flagged when its value is not zero; cells that no piece covers are not flagged.
  // Until finish() the flags may be half rewritten (a record cut short stops the run there):
  // the version is already a new one and the list unknown.
  class GridMarking {
   public:
    explicit GridMarking(ConstantHeadCells& cells);
    template <typename Value>
    void add(std::size_t firstCell, std::span<const Value> values);
    void finish();

   private:
    void clearUpTo(std::size_t end);

    ConstantHeadCells& cells_;
    std::size_t nextCell_ = 0;
    std::int32_t flagged_ = 0;
    std::int32_t changed_ = 0;
    std::uint64_t oldVersion_;
    bool wasListed_;
  };

  // Rewrites the flags from a list-form record: every flag cleared, then the cell of every
  // entry flagged. From the start the list holds exactly the flagged cells.
  class ListMarking {
   public:
    explicit ListMarking(ConstantHeadCells& cells);
    void flag(std::size_t cell);
    void finish();

   private:
    ConstantHeadCells& cells_;
    std::uint64_t oldVersion_;
    bool wasListed_;
  };

 private:
  std::uint64_t newVersion() { return ++lastVersion_; }
  // The cells are known from the flags alone from here on.
  void forgetList();

  std::size_t cellCount_;
  LargeTable<ConstantHeadFlag> flags_;
  std::int32_t count_ = 0;
  std::vector<std::int32_t> cells_;
  std::vector<std::int32_t> previousCells_;  // scratch of the list marking
  bool listed_ = true;
  std::uint64_t version_ = 0;
  std::uint64_t lastVersion_ = 0;
};

template <typename Value>
void ConstantHeadCells::GridMarking::add(std::size_t firstCell, std::span<const Value> values) {
  clearUpTo(firstCell);
  ConstantHeadFlag* flags = cells_.flags_.data() + firstCell;
  std::int32_t flagged = 0;
  std::int32_t changed = 0;
  for (std::size_t n = 0; n < values.size(); ++n) {
    const ConstantHeadFlag flag = values[n] != Value{0} ? 1 : 0;
    changed |= flags[n] ^ flag;
    flags[n] = flag;
    flagged += flag;
  }
  flagged_ += flagged;
  changed_ |= changed;
  nextCell_ = firstCell + values.size();
}

}  // namespace varnostelk
