#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "budgetfile/budget_record.h"
#include "budgetfile/byte_source.h"
#include "common/grid_size.h"
#include "common/large_table.h"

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

  // The same data part handed out in pieces, in cell order, so that a grid is worked on while
  // its values are still in the cache: startGridValues, then nextGridChunk until it returns
  // false. The pieces say what readGridValues would leave in cellValues, except that cells no
  // piece covers hold 0 (the lower layers of form 4, layers no form-3 indicator names). Form 3
  // reads its layer indicators and values at the start, into layerIndicators and scratch
  // (sized as readGridValues wants them); forms 0, 1 and 4 stream through the reader's buffer.
  // Failures are the same as readGridValues', the end of the file inside the data part
  // included (reported when the piece it cuts short is asked for). Other forms give no piece.
  struct GridChunk {
    std::size_t firstCell = 0;  // 0 = cell 1
    std::span<const float> values;
  };
  void startGridValues(std::int32_t storageForm, std::span<float> scratch,
                       std::span<std::int32_t> layerIndicators);
  // The next piece, valid until the next call on the reader; false when all are handed out.
  bool nextGridChunk(GridChunk& chunk);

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
  // Moves what is left in the buffer to its start and fills the rest; returns the bytes read.
  std::size_t refill();
  // Reads `count` bytes of the current record; the end of the file here is a failure.
  void readExactly(std::byte* destination, std::size_t count, std::string_view item);
  std::int32_t readInt(std::string_view item);
  void readReals(std::span<float> values, std::string_view item);
  ListEntry readListEntrySlowly(std::int32_t valuesPerEntry);
  void checkSizesAgainstGrid(const BudgetRecordHeader& header) const;
  void checkLayerIndicators(std::span<const std::int32_t> indicators,
                            std::uint64_t firstOffset) const;
  void checkGridTables(std::span<float> cellValues, std::span<std::int32_t> layerIndicators,
                       bool needsIndicators) const;
  // Form 3: the layer indicators (checked) into layerIndicators, the values into cellValues.
  void readLayerIndicatorData(std::span<std::int32_t> indicators, std::span<float> values);
  bool nextStreamedChunk(GridChunk& chunk);
  bool nextLayerChunk(GridChunk& chunk);
  [[noreturn]] void failEndOfFile(std::string_view item, std::uint64_t itemOffset,
                                  std::uint64_t needed, std::uint64_t present) const;
  // The current record as messages name it: its label, time step and stress period.
  std::string recordName() const;

  ByteSource& source_;
  GridSize grid_{};
  bool gridSet_ = false;
  LargeTable<std::byte> buffer_;
  std::size_t bufferStart_ = 0;
  std::size_t bufferEnd_ = 0;
  std::uint64_t consumed_ = 0;
  // The grid record being handed out by nextGridChunk.
  enum class GridStream { none, file, layers };
  GridStream gridStream_ = GridStream::none;
  std::size_t streamNextCell_ = 0;
  std::uint64_t streamValuesLeft_ = 0;  // GridStream::file: values still in the file
  std::uint64_t streamDataOffset_ = 0;
  std::uint64_t streamDataBytes_ = 0;
  std::span<const std::int32_t> streamIndicators_;  // GridStream::layers
  std::span<const float> streamLayerValues_;
  std::span<float> streamLayerPiece_;
  std::int32_t streamLayer_ = 0;
  std::int32_t streamLastLayer_ = 0;
  // The header last read and where it began, for checks and messages.
  BudgetRecordHeader record_{};
  std::uint64_t recordOffset_ = 0;
};

}  // namespace varnostelk
