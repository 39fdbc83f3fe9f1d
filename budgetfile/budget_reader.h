#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "budgetfile/budget_record.h"
#include "budgetfile/byte_source.h"
#include "budgetfile/record_data.h"
#include "common/grid_size.h"
#include "common/large_table.h"

namespace varnostelk {

// Reads the budget file (unit 12) record by record, where the source holds its bytes. Every
// failure throws RunFailure naming unit 12, the file and the byte offset where it happened.
// As RecordData it hands out the data part of the record last read: the grid values after
// startGridValues, the list entries after readRecordForm; as RecordData<float> for a file of
// 4-byte reals, as RecordData<double> for one of 8-byte reals (the other is a logic error).
class BudgetReader final : public RecordData<float>, public RecordData<double> {
 public:
  // realBytes: 4 or 8, the size of every real of the file (the compact header's time values,
  // grid values, list-entry values).
  explicit BudgetReader(ByteSource& source, int realBytes = 4);
  int realBytes() const { return static_cast<int>(realBytes_); }

  // The next header, or nothing when the file ends before all 36 bytes of one are read. A
  // header of zero bytes, as a file cut short hands out, is a failure when the file no longer
  // holds the bytes read so far: the report that a new header may bring holds none of them.
  std::optional<BudgetRecordHeader> readRecordHeader();

  // Fixes the grid that every later record is read with and checked against.
  void setGrid(const GridSize& grid);

  // Reads the compact header and the further header fields of forms 2 and 5. Rejects a
  // record whose sizes differ from the grid, a storage form outside 0..5, a negative
  // listEntryCount and a form-5 valuesPerEntry below 1.
  void readRecordForm(const BudgetRecordHeader& header, RecordForm& form);

  // Begins handing out the data part of a grid-form record (forms 0, 1, 3 and 4) in pieces,
  // in cell order, so that a grid is worked on while its values are still in the cache. Cells
  // no piece covers hold 0 (the lower layers of form 4, layers no form-3 indicator names).
  // Form 3 reads its layer indicators and values here, rejecting an indicator outside
  // 1..layers; forms 0, 1 and 4 stream from where the source holds them, and the end of the file
  // inside the data part is reported when the piece it cuts short is asked for. Other forms
  // give no piece.
  void startGridValues(std::int32_t storageForm);
  // Reads the data part of a grid-form record and drops it; other forms read nothing.
  void skipGridValues(std::int32_t storageForm);

  // One list entry of `valuesPerEntry` values of a file of 4-byte reals; the values after the
  // first are read and dropped. The cell number is not checked here.
  ListEntry readListEntry(std::int32_t valuesPerEntry);
  void skipListEntries(std::int32_t listEntryCount, std::int32_t valuesPerEntry);

  void rewind();

  // RecordData: list entries of the valuesPerEntry of the last readRecordForm.
  bool nextGridChunk(GridChunk<float>& chunk) override;
  bool nextGridChunk(GridChunk<double>& chunk) override;
  std::size_t nextListEntries(std::span<ListEntry> entries) override;
  std::size_t nextListEntries(std::span<BasicListEntry<double>> entries) override;
  std::uint64_t entryOffset(std::size_t index) const override;
  // Bytes consumed from the start of the file.
  std::uint64_t offset() const override;
  [[noreturn]] void fail(std::string_view what, std::uint64_t atOffset) const override;

 private:
  // Copies up to `count` bytes; fewer only at the end of the file.
  std::size_t readAvailable(std::byte* destination, std::size_t count);
  // Discards up to `count` bytes; returns how many there were.
  std::uint64_t skipAvailable(std::uint64_t count);
  // Takes the next bytes of the source once those in view are used; false at the end of the file.
  bool nextView();
  // Reads `count` bytes of the current record; the end of the file here is a failure.
  void readExactly(std::byte* destination, std::size_t count, std::string_view item);
  std::int32_t readInt(std::string_view item);
  template <typename Value>
  void readReals(std::span<Value> values, std::string_view item);
  template <typename Value>
  BasicListEntry<Value> readListEntrySlowly(std::int32_t valuesPerEntry);
  template <typename Value>
  std::size_t nextEntries(std::span<BasicListEntry<Value>> entries);
  template <typename Value>
  bool nextChunk(GridChunk<Value>& chunk);
  // Throws std::logic_error unless the file's reals are Values.
  template <typename Value>
  void requireRealsOf() const;
  std::uint64_t entryBytes(std::int32_t valuesPerEntry) const;
  void checkSizesAgainstGrid(const BudgetRecordHeader& header) const;
  // The lowest and highest layer a form-3 record names; rejects one outside 1..layers.
  std::pair<std::int32_t, std::int32_t> layerRange(std::span<const std::int32_t> indicators,
                                                   std::uint64_t firstOffset) const;
  template <typename Value>
  bool nextStreamedChunk(GridChunk<Value>& chunk);
  template <typename Value>
  bool nextLayerChunk(GridChunk<Value>& chunk);
  [[noreturn]] void failEndOfFile(std::string_view item, std::uint64_t itemOffset,
                                  std::uint64_t needed, std::uint64_t present) const;
  // The current record as messages name it: its label, time step and stress period.
  std::string recordName() const;

  ByteSource& source_;
  GridSize grid_{};
  bool gridSet_ = false;
  // The bytes the source handed out last, and how far they are used.
  const std::byte* view_ = nullptr;
  std::size_t viewStart_ = 0;
  std::size_t viewEnd_ = 0;
  LargeTable<std::byte> alignedCopy_;
  std::uint64_t consumed_ = 0;
  std::size_t realBytes_;
  // Form 3: the layer indicators of a record, its values, and a layer of them in place (in
  // the tables of the file's precision).
  template <typename Value>
  struct LayerTables {
    LargeTable<Value> values;
    LargeTable<Value> piece;
  };
  template <typename Value>
  LayerTables<Value>& layerTables();
  LargeTable<std::int32_t> layerIndicators_;
  LayerTables<float> floatLayers_;
  LayerTables<double> doubleLayers_;
  // The grid record being handed out by nextGridChunk.
  enum class GridStream { none, file, layers };
  GridStream gridStream_ = GridStream::none;
  std::size_t streamNextCell_ = 0;
  std::uint64_t streamValuesLeft_ = 0;  // GridStream::file: values still in the file
  std::uint64_t streamDataOffset_ = 0;
  std::uint64_t streamDataBytes_ = 0;
  // GridStream::layers: the record's indicators and values, in the source or in the tables.
  const std::int32_t* streamIndicators_ = nullptr;
  const std::byte* streamLayerValues_ = nullptr;
  bool streamAllOneLayer_ = false;
  std::int32_t streamLayer_ = 0;
  std::int32_t streamLastLayer_ = 0;
  // The list entries last handed out: where the first began and the size of one.
  std::int32_t valuesPerEntry_ = 1;
  std::uint64_t entriesOffset_ = 0;
  // The header last read and where it began, for checks and messages.
  BudgetRecordHeader record_{};
  std::uint64_t recordOffset_ = 0;
};

}  // namespace varnostelk
