#include "budgetfile/budget_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "budgetfile/record_messages.h"
#include "common/limits.h"
#include "common/message_text.h"
#include "common/run_failure.h"
#include "common/stop_request.h"

namespace varnostelk {

static_assert(std::endian::native == std::endian::little,
              "the budget file holds little-endian numbers and is read without conversion");
static_assert(sizeof(float) == 4 && sizeof(std::int32_t) == 4);

namespace {

// Values that lie out of line, or across the end of what the source holds at once, are copied
// into place this many bytes at a time.
constexpr std::size_t alignedCopyBytes = 256 * 1024;

using budgetFileFormat::headerBytes;
using budgetFileFormat::valueNameBytes;
constexpr std::size_t numberBytes = budgetFileFormat::integerBytes;

std::int32_t loadInt(const std::byte* bytes) {
  std::int32_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

template <typename Value>
Value loadReal(const std::byte* bytes) {
  Value value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

std::size_t cellsOf(std::int32_t count) { return count > 0 ? static_cast<std::size_t>(count) : 0; }

// Records are checked to have at least one value per entry before their entries are read.
void requireEntryValues(std::int32_t valuesPerEntry) {
  if (valuesPerEntry < 1) {
    throw std::logic_error("a list entry cannot have " + std::to_string(valuesPerEntry) +
                           " values");
  }
}

}  // namespace

BudgetReader::BudgetReader(ByteSource& source, int realBytes)
    : source_(source),
      alignedCopy_(alignedCopyBytes),
      realBytes_(static_cast<std::size_t>(realBytes)) {
  if (realBytes != 4 && realBytes != 8) {
    throw std::logic_error("reals have 4 or 8 bytes, not " + std::to_string(realBytes));
  }
}

template <typename Value>
void BudgetReader::requireRealsOf() const {
  if (sizeof(Value) != realBytes_) {
    throw std::logic_error("the budget file's reals have " + std::to_string(realBytes_) +
                           " bytes, not " + std::to_string(sizeof(Value)));
  }
}

template <>
BudgetReader::LayerTables<float>& BudgetReader::layerTables<float>() {
  return floatLayers_;
}

template <>
BudgetReader::LayerTables<double>& BudgetReader::layerTables<double>() {
  return doubleLayers_;
}

std::uint64_t BudgetReader::entryBytes(std::int32_t valuesPerEntry) const {
  // At most 2^31 - 1 values of 8 bytes: this fits 64 bits.
  return numberBytes + realBytes_ * static_cast<std::uint64_t>(valuesPerEntry);
}

std::optional<BudgetRecordHeader> BudgetReader::readRecordHeader() {
  // Nothing read after bytes that turned out lost goes into a listing.
  source_.checkHandedOutBytes();
  std::array<std::byte, headerBytes> raw;
  const std::uint64_t start = consumed_;
  // Trailing bytes too few to make a header end the file like its last byte does. (The source
  // checks its size where it ends.)
  if (readAvailable(raw.data(), raw.size()) < raw.size()) return std::nullopt;

  const BudgetRecordHeader header = decodeRecordHeader(raw.data());
  // Bytes a file lost after it was mapped read as zeros in its new last page (and as zeros
  // after a bus error further on): a report of lost bytes can only follow a header of zeros,
  // which is read after them, so the file's size is asked for there, and not at every record.
  if (std::all_of(raw.begin(), raw.end(), [](std::byte b) { return b == std::byte{0}; })) {
    source_.confirmBytesUsed(consumed_);
  }
  record_ = header;
  recordOffset_ = start;
  return header;
}

void BudgetReader::readRecordForm(const BudgetRecordHeader& header, RecordForm& form) {
  checkSizesAgainstGrid(header);
  if (header.layerCount >= 0) {
    form.storageForm = 0;
    form.totalTime.reset();
    return;
  }

  // The storage form, then three time values of 4 or 8 bytes.
  std::array<std::byte, budgetFileFormat::compactHeaderBytes(sizeof(double))> compact;
  const std::uint64_t compactOffset = consumed_;
  readExactly(compact.data(), budgetFileFormat::compactHeaderBytes(realBytes_),
              recordMessage::compactHeader);
  const CompactHeader compactHeader = decodeCompactHeader(compact.data(), realBytes_);
  const std::int32_t storageForm = compactHeader.storageForm;
  if (!isStorageForm(storageForm)) {
    fail(recordMessage::unknownStorageForm(recordName(), storageForm, "the budget file format",
                                           "forms 0 to 5"),
         compactOffset);
  }
  form.storageForm = storageForm;
  form.valuesPerEntry = 1;
  valuesPerEntry_ = 1;
  // Of the three time values that follow the storage form, the budget uses none; the total
  // simulation time, the last of them, is handed on for the budget table.
  form.totalTime = compactHeader.times.back();

  if (storageForm == static_cast<std::int32_t>(StorageForm::multiValueList)) {
    const std::uint64_t countOffset = consumed_;
    const std::int32_t valuesPerEntry = readInt(recordMessage::valuesPerEntryCount);
    if (valuesPerEntry < 1)
      fail(recordMessage::tooFewValuesPerEntry(recordName(), valuesPerEntry), countOffset);
    // The names of the values are not used; skip them without holding them.
    const std::uint64_t nameCount = static_cast<std::uint64_t>(valuesPerEntry) - 1;
    const std::uint64_t namesOffset = consumed_;
    const std::uint64_t present = skipAvailable(nameCount * valueNameBytes);
    if (present < nameCount * valueNameBytes) {
      const std::uint64_t shortName = present / valueNameBytes;
      failEndOfFile(recordMessage::valueName(shortName + 1, nameCount),
                    namesOffset + shortName * valueNameBytes, valueNameBytes,
                    present % valueNameBytes);
    }
    form.valuesPerEntry = valuesPerEntry;
    valuesPerEntry_ = valuesPerEntry;
  }

  if (isListForm(storageForm)) {
    const std::uint64_t countOffset = consumed_;
    const std::int32_t listEntryCount = readInt(recordMessage::listEntryCount);
    if (listEntryCount < 0) {
      fail(recordMessage::negativeEntryCount(recordName(), listEntryCount), countOffset);
    }
    form.listEntryCount = listEntryCount;
  }
}

void BudgetReader::setGrid(const GridSize& grid) {
  grid_ = grid;
  gridSet_ = true;
  const std::size_t cellsPerLayer = cellsOf(grid_.cellsPerLayer);
  if (layerIndicators_.size() < cellsPerLayer) {
    layerIndicators_ = LargeTable<std::int32_t>(cellsPerLayer);
    if (realBytes_ == sizeof(double)) {
      doubleLayers_ = {LargeTable<double>(cellsPerLayer), LargeTable<double>(cellsPerLayer)};
    } else {
      floatLayers_ = {LargeTable<float>(cellsPerLayer), LargeTable<float>(cellsPerLayer)};
    }
  }
}

void BudgetReader::startGridValues(std::int32_t storageForm) {
  gridStream_ = GridStream::none;
  streamNextCell_ = 0;
  if (!isGridForm(storageForm)) return;
  const auto form = static_cast<StorageForm>(storageForm);

  const std::size_t cellCount = cellsOf(grid_.cellCount);
  const std::size_t cellsPerLayer = cellsOf(grid_.cellsPerLayer);
  if (form == StorageForm::layerIndicators) {
    const std::uint64_t indicatorsOffset = consumed_;
    const std::size_t indicatorBytes = cellsPerLayer * numberBytes;
    // Indicators and values are used where they lie when the source holds them whole and in
    // line, as it mostly does; else they are copied into the reader's tables.
    const std::byte* inPlace = nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(view_ + viewStart_);
    if (viewEnd_ - viewStart_ >= indicatorBytes + cellsPerLayer * realBytes_ &&
        start % numberBytes == 0 && (start + indicatorBytes) % realBytes_ == 0) {
      inPlace = view_ + viewStart_;
    }
    if (inPlace != nullptr) {
      streamIndicators_ = reinterpret_cast<const std::int32_t*>(inPlace);
    } else {
      const std::span<std::int32_t> indicators = layerIndicators_.span().first(cellsPerLayer);
      readExactly(reinterpret_cast<std::byte*>(indicators.data()), indicators.size_bytes(),
                  "the layer indicators");
      streamIndicators_ = indicators.data();
    }
    const std::span<const std::int32_t> indicators(streamIndicators_, cellsPerLayer);
    // The values follow the indicators; the indicators are checked before the values are read.
    const auto [lowest, highest] = layerRange(indicators, indicatorsOffset);
    if (inPlace != nullptr) {
      const std::size_t bytes = indicatorBytes + cellsPerLayer * realBytes_;
      viewStart_ += bytes;
      consumed_ += bytes;
      streamLayerValues_ = inPlace + indicatorBytes;
    } else if (realBytes_ == sizeof(double)) {
      readReals(doubleLayers_.values.span().first(cellsPerLayer), recordMessage::data);
      streamLayerValues_ = reinterpret_cast<const std::byte*>(doubleLayers_.values.data());
    } else {
      readReals(floatLayers_.values.span().first(cellsPerLayer), recordMessage::data);
      streamLayerValues_ = reinterpret_cast<const std::byte*>(floatLayers_.values.data());
    }
    gridStream_ = GridStream::layers;
    streamAllOneLayer_ = cellsPerLayer == 0 || lowest == highest;
    streamLayer_ = cellsPerLayer > 0 ? lowest : 1;
    streamLastLayer_ = cellsPerLayer > 0 ? highest : 0;
    return;
  }
  gridStream_ = GridStream::file;
  streamValuesLeft_ = form == StorageForm::layerOne ? cellsPerLayer : cellCount;
  streamDataOffset_ = consumed_;
  streamDataBytes_ = streamValuesLeft_ * realBytes_;
}

void BudgetReader::skipGridValues(std::int32_t storageForm) {
  startGridValues(storageForm);
  if (realBytes_ == sizeof(double)) {
    GridChunk<double> chunk;
    while (nextChunk(chunk)) {
    }
  } else {
    GridChunk<float> chunk;
    while (nextChunk(chunk)) {
    }
  }
}

bool BudgetReader::nextGridChunk(GridChunk<float>& chunk) { return nextChunk(chunk); }

bool BudgetReader::nextGridChunk(GridChunk<double>& chunk) { return nextChunk(chunk); }

template <typename Value>
bool BudgetReader::nextChunk(GridChunk<Value>& chunk) {
  requireRealsOf<Value>();
  switch (gridStream_) {
    case GridStream::file:
      return nextStreamedChunk(chunk);
    case GridStream::layers:
      return nextLayerChunk(chunk);
    case GridStream::none:
      break;
  }
  return false;
}

template <typename Value>
bool BudgetReader::nextStreamedChunk(GridChunk<Value>& chunk) {
  constexpr std::size_t valueBytes = sizeof(Value);
  if (streamValuesLeft_ == 0) {
    gridStream_ = GridStream::none;
    return false;
  }
  if (viewStart_ == viewEnd_) nextView();
  // Values are handed out where they lie in the source, unless a record part of 4 bytes before
  // 8-byte values left them out of line, or a value runs on past what the source holds at once.
  const std::byte* first = view_ + viewStart_;
  std::size_t count = static_cast<std::size_t>(
      std::min<std::uint64_t>(streamValuesLeft_, (viewEnd_ - viewStart_) / valueBytes));
  if (count > 0 && reinterpret_cast<std::uintptr_t>(first) % alignof(Value) == 0) {
    viewStart_ += count * valueBytes;
    consumed_ += count * valueBytes;
  } else {
    const std::size_t wanted = static_cast<std::size_t>(
        std::min<std::uint64_t>(streamValuesLeft_, alignedCopy_.size() / valueBytes));
    count = readAvailable(alignedCopy_.data(), wanted * valueBytes) / valueBytes;
    if (count == 0) {
      failEndOfFile(recordMessage::data, streamDataOffset_, streamDataBytes_,
                    consumed_ - streamDataOffset_);
    }
    first = alignedCopy_.data();
  }
  chunk.firstCell = streamNextCell_;
  chunk.values = {reinterpret_cast<const Value*>(first), count};
  streamValuesLeft_ -= count;
  streamNextCell_ += count;
  return true;
}

template <typename Value>
bool BudgetReader::nextLayerChunk(GridChunk<Value>& chunk) {
  if (streamLayer_ > streamLastLayer_) {
    gridStream_ = GridStream::none;
    return false;
  }
  const std::int32_t layer = streamLayer_++;
  const std::size_t cellsPerLayer = cellsOf(grid_.cellsPerLayer);
  chunk.firstCell = static_cast<std::size_t>(layer - 1) * cellsPerLayer;
  const auto* values = reinterpret_cast<const Value*>(streamLayerValues_);
  if (streamAllOneLayer_) {
    chunk.values = {values, cellsPerLayer};
    return true;
  }
  // The layer's values in place, +0.0 elsewhere: a mask of the bits rather than a branch, so
  // that the compiler works on many cells at once.
  using Bits = std::conditional_t<sizeof(Value) == 4, std::uint32_t, std::uint64_t>;
  const std::int32_t* indicators = streamIndicators_;
  const auto* valueBits = reinterpret_cast<const Bits*>(values);
  Value* piece = layerTables<Value>().piece.data();
  auto* pieceBits = reinterpret_cast<Bits*>(piece);
  for (std::size_t p = 0; p < cellsPerLayer; ++p) {
    pieceBits[p] = valueBits[p] & (Bits{0} - static_cast<Bits>(indicators[p] == layer));
  }
  chunk.values = {piece, cellsPerLayer};
  return true;
}

ListEntry BudgetReader::readListEntry(std::int32_t valuesPerEntry) {
  requireRealsOf<float>();
  // The common entry lies whole in view: take its cell number and first value, step over
  // the rest.
  if (valuesPerEntry >= 1) {
    const std::uint64_t bytes = entryBytes(valuesPerEntry);
    if (viewEnd_ - viewStart_ >= bytes) {
      const std::byte* entry = view_ + viewStart_;
      viewStart_ += bytes;
      consumed_ += bytes;
      return ListEntry{loadInt(entry), loadReal<float>(entry + numberBytes)};
    }
  }
  return readListEntrySlowly<float>(valuesPerEntry);
}

std::size_t BudgetReader::nextListEntries(std::span<ListEntry> entries) {
  return nextEntries(entries);
}

std::size_t BudgetReader::nextListEntries(std::span<BasicListEntry<double>> entries) {
  return nextEntries(entries);
}

template <typename Value>
std::size_t BudgetReader::nextEntries(std::span<BasicListEntry<Value>> entries) {
  requireRealsOf<Value>();
  entriesOffset_ = consumed_;
  // The entries that lie whole in view, or else one read across views.
  const std::uint64_t bytes = entryBytes(valuesPerEntry_);
  const std::size_t whole = static_cast<std::size_t>(
      std::min<std::uint64_t>(entries.size(), (viewEnd_ - viewStart_) / bytes));
  if (whole == 0) {
    if (entries.empty()) return 0;
    entries[0] = readListEntrySlowly<Value>(valuesPerEntry_);
    return 1;
  }
  const std::byte* entry = view_ + viewStart_;
  for (std::size_t n = 0; n < whole; ++n, entry += bytes) {
    entries[n] = BasicListEntry<Value>{loadInt(entry), loadReal<Value>(entry + numberBytes)};
  }
  viewStart_ += whole * bytes;
  consumed_ += whole * bytes;
  return whole;
}

std::uint64_t BudgetReader::entryOffset(std::size_t index) const {
  return entriesOffset_ + index * entryBytes(valuesPerEntry_);
}

template <typename Value>
BasicListEntry<Value> BudgetReader::readListEntrySlowly(std::int32_t valuesPerEntry) {
  requireEntryValues(valuesPerEntry);
  const std::uint64_t entryOffset = consumed_;
  const std::uint64_t bytes = entryBytes(valuesPerEntry);
  std::array<std::byte, numberBytes + sizeof(Value)> used;
  std::uint64_t present = readAvailable(used.data(), used.size());
  if (present == used.size()) present += skipAvailable(bytes - used.size());
  if (present < bytes) failEndOfFile(recordMessage::aListEntry, entryOffset, bytes, present);
  return BasicListEntry<Value>{loadInt(used.data()), loadReal<Value>(used.data() + numberBytes)};
}

void BudgetReader::skipListEntries(std::int32_t listEntryCount, std::int32_t valuesPerEntry) {
  if (listEntryCount <= 0) return;
  requireEntryValues(valuesPerEntry);
  // At most (2^31 - 1) entries of 4 + 8 * (2^31 - 1) bytes: this fits 64 bits.
  const std::uint64_t entryBytes = this->entryBytes(valuesPerEntry);
  const std::uint64_t count = static_cast<std::uint64_t>(listEntryCount);
  const std::uint64_t start = consumed_;
  const std::uint64_t present = skipAvailable(count * entryBytes);
  if (present < count * entryBytes) {
    const std::uint64_t shortEntry = present / entryBytes;
    failEndOfFile(
        recordMessage::listEntry(shortEntry + 1, static_cast<std::uint64_t>(listEntryCount)),
        start + shortEntry * entryBytes, entryBytes, present % entryBytes);
  }
}

void BudgetReader::rewind() {
  source_.rewind();
  gridStream_ = GridStream::none;
  view_ = nullptr;
  viewStart_ = 0;
  viewEnd_ = 0;
  consumed_ = 0;
  record_ = BudgetRecordHeader{};
  recordOffset_ = 0;
}

std::uint64_t BudgetReader::offset() const { return consumed_; }

void BudgetReader::fail(std::string_view what, std::uint64_t atOffset) const {
  // A fault found in bytes that turned out lost is the loss, not the fault.
  source_.confirmBytesUsed(consumed_);
  throw fileFailureAtOffset(what, budgetFileUnit, source_.name(), atOffset);
}

bool BudgetReader::nextView() {
  // A record of a large grid spans many views: a stop signal is seen at the next one.
  stopIfRequested();
  const std::span<const std::byte> view = source_.nextBytes();
  view_ = view.data();
  viewStart_ = 0;
  viewEnd_ = view.size();
  return !view.empty();
}

std::size_t BudgetReader::readAvailable(std::byte* destination, std::size_t count) {
  std::size_t copied = 0;
  while (copied < count) {
    if (viewStart_ == viewEnd_ && !nextView()) break;
    const std::size_t n = std::min(viewEnd_ - viewStart_, count - copied);
    std::memcpy(destination + copied, view_ + viewStart_, n);
    viewStart_ += n;
    consumed_ += n;
    copied += n;
  }
  return copied;
}

std::uint64_t BudgetReader::skipAvailable(std::uint64_t count) {
  std::uint64_t skipped = 0;
  while (skipped < count) {
    if (viewStart_ == viewEnd_ && !nextView()) break;
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(viewEnd_ - viewStart_, count - skipped));
    viewStart_ += n;
    consumed_ += n;
    skipped += n;
  }
  return skipped;
}

void BudgetReader::readExactly(std::byte* destination, std::size_t count, std::string_view item) {
  const std::uint64_t start = consumed_;
  const std::size_t present = readAvailable(destination, count);
  if (present < count) failEndOfFile(item, start, count, present);
}

std::int32_t BudgetReader::readInt(std::string_view item) {
  std::array<std::byte, numberBytes> raw;
  readExactly(raw.data(), raw.size(), item);
  return loadInt(raw.data());
}

template <typename Value>
void BudgetReader::readReals(std::span<Value> values, std::string_view item) {
  readExactly(reinterpret_cast<std::byte*>(values.data()), values.size_bytes(), item);
}

void BudgetReader::checkSizesAgainstGrid(const BudgetRecordHeader& header) const {
  if (!gridSet_) return;
  const auto differs = [&](std::int64_t count, std::int32_t gridCount, const char* what,
                           std::uint64_t fieldOffset) {
    if (count != gridCount) {
      fail(recordMessage::otherSize(recordName(), count, what, "the grid", gridCount),
           recordOffset_ + fieldOffset);
    }
  };
  differs(header.columnCount, grid_.columns, "columns", budgetFileFormat::columnCountOffset);
  differs(header.rowCount, grid_.rows, "rows", budgetFileFormat::rowCountOffset);
  differs(std::llabs(header.layerCount), grid_.layers, "layers",
          budgetFileFormat::layerCountOffset);
}

std::pair<std::int32_t, std::int32_t> BudgetReader::layerRange(
    std::span<const std::int32_t> indicators, std::uint64_t firstOffset) const {
  // The lowest and highest in one pass without an early exit, which the compiler does many
  // cells at a time; the first indicator outside the grid is looked for only when there is one.
  std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
  std::int32_t highest = std::numeric_limits<std::int32_t>::min();
  for (const std::int32_t layer : indicators) {
    lowest = std::min(lowest, layer);
    highest = std::max(highest, layer);
  }
  if (!indicators.empty() && (lowest < 1 || highest > grid_.layers)) {
    for (std::size_t p = 0; p < indicators.size(); ++p) {
      if (indicators[p] < 1 || indicators[p] > grid_.layers) {
        fail("record " + recordName() + " places row-column position " + std::to_string(p + 1) +
                 " in layer " + std::to_string(indicators[p]) + "; the grid has layers 1 to " +
                 std::to_string(grid_.layers),
             firstOffset + p * numberBytes);
      }
    }
  }
  return {lowest, highest};
}

void BudgetReader::failEndOfFile(std::string_view item, std::uint64_t itemOffset,
                                 std::uint64_t needed, std::uint64_t present) const {
  fail(recordMessage::endsInside(item, recordName(), present, needed), itemOffset);
}

std::string BudgetReader::recordName() const { return recordMessage::recordForMessage(record_); }

}  // namespace varnostelk
