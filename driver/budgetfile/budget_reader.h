#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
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
  // Copies up to `count` bytes through the buffer; fewer only at the end of the file. Reads of
  // a buffer's size or more go straight into `destination`.
  std::size_t readAvailable(std::byte* destination, std::size_t count);
  // Discards up to `count` bytes through the buffer; returns how many there were.
  std::uint64_t skipAvailable(std::uint64_t count);
  std::size_t refill();
  // Reads `count` bytes of the current record; the end of the file here is a failure.
  void readExactly(std::byte* destination, std::size_t count, std::string_view item);
  std::int32_t readInt(std::string_view item);
  void readReals(std::span<float> values, std::string_view item);
  ListEntry readListEntrySlowly(std::int32_t valuesPerEntry);
  void checkSizesAgainstGrid(const BudgetRecordHeader& header) const;
  void checkLayerIndicators(std::span<const std::int32_t> indicators,
                            std::uint64_t firstOffset) const;
  [[noreturn]] void failEndOfFile(std::string_view item, std::uint64_t itemOffset,
                                  std::uint64_t needed, std::uint64_t present) const;
  // The current record as messages name it: its label, time step and stress period.
  std::string recordName() const;

  ByteSource& source_;
  GridSize grid_{};
  bool gridSet_ = false;
  std::vector<std::byte> buffer_;
  std::size_t bufferStart_ = 0;
  std::size_t bufferEnd_ = 0;
  std::uint64_t consumed_ = 0;
  // The header last read and where it began, for checks and messages.
  BudgetRecordHeader record_{};
  std::uint64_t recordOffset_ = 0;
};

}  // namespace varnostelk
