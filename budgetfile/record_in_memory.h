#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "budgetfile/record_data.h"
#include "common/run_failure.h"

namespace varnostelk {

// The data part of a record held in memory: the value of every cell of a grid-form record,
// handed out as one piece, or the entries of a list-form record. Offsets count values or
// entries from the first; a fault stops the run with a RunFailure naming no file.
template <typename Value>
class RecordInMemory final : public RecordData<Value> {
 public:
  static RecordInMemory grid(std::span<const Value> cellValues) {
    return RecordInMemory(cellValues, {});
  }
  static RecordInMemory list(std::span<const BasicListEntry<Value>> entries) {
    return RecordInMemory({}, entries);
  }

  bool nextGridChunk(GridChunk<Value>& chunk) override {
    if (gridGiven_ || cellValues_.empty()) return false;
    gridGiven_ = true;
    chunk = {0, cellValues_};
    return true;
  }
  std::size_t nextListEntries(std::span<BasicListEntry<Value>> entries) override {
    const std::size_t count = std::min(entries.size(), entries_.size() - nextEntry_);
    lastFirstEntry_ = nextEntry_;
    for (std::size_t n = 0; n < count; ++n) entries[n] = entries_[nextEntry_ + n];
    nextEntry_ += count;
    return count;
  }
  std::uint64_t entryOffset(std::size_t index) const override { return lastFirstEntry_ + index; }
  std::uint64_t offset() const override { return gridGiven_ ? cellValues_.size() : nextEntry_; }
  [[noreturn]] void fail(std::string_view what, std::uint64_t) const override {
    throw RunFailure(std::string(what));
  }

 private:
  RecordInMemory(std::span<const Value> cellValues, std::span<const BasicListEntry<Value>> entries)
      : cellValues_(cellValues), entries_(entries) {}

  std::span<const Value> cellValues_;
  std::span<const BasicListEntry<Value>> entries_;
  bool gridGiven_ = false;
  std::size_t nextEntry_ = 0;
  std::size_t lastFirstEntry_ = 0;
};

}  // namespace varnostelk
