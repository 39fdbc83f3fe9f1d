#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "common/grid_size.h"
#include "driver/budgetfile/budget_record.h"
#include "driver/budgetfile/byte_source.h"

namespace varnostelk {

// Reads the budget file (unit 12) record by record through one buffer of its own. Every
// failure throws RunFailure naming unit 12, the file and the byte offset where it happened.
class BudgetReader {
 public:
  explicit BudgetReader(ByteSource& source);

  // The next header, or nothing when the file ends before all 36 bytes of one are read.
  std::optional<BudgetRecordHeader> readRecordHeader();

  // Fixes the grid that every later record is read with and checked against.
  void setGrid(const GridSize& grid);

  // Reads the compact header and the further header fields of forms 2 and 5. Rejects a
  // record whose sizes differ from the grid, a storage form outside 0..5, a negative
  // listEntryCount and a form-5 valuesPerEntry below 1.
  void readRecordForm(const BudgetRecordHeader& header, RecordForm& form);

  // Reads the data part of forms 0, 1, 3 and 4 and leaves the value of every cell in
  // cellValues (zero where the record gives none); other forms read nothing. Rejects a
  // layer indicator outside 1..layers.
  void readGridValues(std::int32_t storageForm, std::span<float> cellValues,
                      std::span<std::int32_t> layerIndicators);

  // One list entry of `valuesPerEntry` values; the values after the first are read and
  // dropped. The cell number is not checked here.
  ListEntry readListEntry(std::int32_t valuesPerEntry);
  void skipListEntries(std::int32_t listEntryCount, std::int32_t valuesPerEntry);

  void rewind();
  // Bytes consumed from the start of the file.
  std::uint64_t offset() const;
  [[noreturn]] void fail(std::string_view what, std::uint64_t atOffset) const;

 private:
  std::size_t fill(std::byte* destination, std::size_t count);
  void readExactly(std::byte* destination, std::size_t count, std::string_view what);

  ByteSource& source_;
  GridSize grid_{};
  std::vector<std::byte> buffer_;
  std::size_t bufferStart_ = 0;
  std::size_t bufferEnd_ = 0;
  std::uint64_t consumed_ = 0;
};

}  // namespace varnostelk
