#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "budgetfile/budget_record.h"

namespace varnostelk {

// Cells firstCell .. firstCell + values.size() - 1 of a grid-form record (0 = cell 1).
template <typename Value>
struct GridChunk {
  std::size_t firstCell = 0;
  std::span<const Value> values;
};

// The data part of one budget record as accumulation takes it, whatever holds it: the budget
// file being read, or a grid already in memory. Value is the type of the record's values, 4-byte
// reals in the budget file.
template <typename Value>
class RecordData {
 public:
  // The next piece of a grid-form record's values, in cell order, valid until the next call;
  // false when all are handed out. Cells that no piece covers have the value 0. A list-form
  // record gives no piece.
  virtual bool nextGridChunk(GridChunk<Value>& chunk) = 0;
  // The next entries of a list-form record: at least one and at most entries.size(), which the
  // caller keeps within the entries the record has left; returns how many.
  virtual std::size_t nextListEntries(std::span<BasicListEntry<Value>> entries) = 0;
  // Where entry `index` of those last handed out began.
  virtual std::uint64_t entryOffset(std::size_t index) const = 0;
  // Where the data stands: the end of what has been handed out.
  virtual std::uint64_t offset() const = 0;
  // Stops the run for a fault of the record found at `atOffset`.
  [[noreturn]] virtual void fail(std::string_view what, std::uint64_t atOffset) const = 0;

 protected:
  ~RecordData() = default;
};

}  // namespace varnostelk
