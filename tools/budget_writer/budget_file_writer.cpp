/*
 * Builds budget records in memory and puts them on disk in one go. The public write methods pick a
 * storage form and pass their data to writeGrid, writeLayerIndicators or writeEntries, which check
 * counts and labels first and then append the header and the data to bytes_, piece by piece.
 * beginPiece and endPiece bracket a piece and share pieceStart_, so one piece must be closed
 * before the next is opened. The raw appenders add to the same bytes_ without markers, and save
 * writes out whatever has been gathered so far.
 */
#include "tools/budget_writer/budget_file_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace varnostelk {

// appendNumberBytes reverses bytes only for a big-endian layout and appendReals copies whole
// arrays as they lie in memory, so on a big-endian machine both would produce the wrong order.
static_assert(std::endian::native == std::endian::little,
              "budget files are written from the machine's little-endian numbers");

namespace {

// The messages of requireLabel and writeEntries spell out 16 in their text and must change along
// with this width.
constexpr std::size_t labelBytes = 16;

// The first factor is widened before the multiplication: 50000 columns by 50000 rows is
// 2500000000, more than 32 bits can hold.
std::int64_t cellsPerLayerOf(const BudgetFileWriter::Grid& grid) {
  return std::int64_t{grid.columns} * grid.rows;
}

std::int64_t cellCountOf(const BudgetFileWriter::Grid& grid) {
  return cellsPerLayerOf(grid) * grid.layers;
}

void requireCount(std::size_t actual, std::int64_t expected, const char* what) {
  if (static_cast<std::int64_t>(actual) != expected) {
    throw std::invalid_argument(std::string(what) + ": " + std::to_string(actual) +
                                " given, the grid needs " + std::to_string(expected));
  }
}

// Exactly 16 characters pass; a longer label is refused, not cut.
void requireLabel(std::string_view label) {
  if (label.size() > labelBytes) {
    throw std::invalid_argument("label \"" + std::string(label) +
                                "\" is longer than 16 characters");
  }
}

// A record has no length per entry, so one entry of another size would shift everything after it.
// Entries are numbered from 1 in the message: entries[0] is list entry 1.
template <typename Entry>
void requireEntryValues(std::span<const Entry> entries, std::size_t valuesPerEntry) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].values.size() != valuesPerEntry) {
      throw std::invalid_argument("list entry " + std::to_string(i + 1) + " has " +
                                  std::to_string(entries[i].values.size()) + " values, the " +
                                  "record has " + std::to_string(valuesPerEntry) + " per entry");
    }
  }
}

// The count goes into the file as a 4-byte integer; the check comes before the cast so that a
// larger size cannot wrap.
template <typename Entry>
std::int32_t entryCountOf(std::span<const Entry> entries) {
  if (entries.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::invalid_argument("a list record holds at most 2147483647 entries");
  }
  return static_cast<std::int32_t>(entries.size());
}

}  // namespace

BudgetFileWriter::BudgetFileWriter(Grid grid) : BudgetFileWriter(grid, Layout{}) {}

// Only 4 and 8 may get through, because appendReal treats every size other than 8 as 4.
BudgetFileWriter::BudgetFileWriter(Grid grid, Layout layout) : grid_(grid), layout_(layout) {
  if (layout.realBytes != 4 && layout.realBytes != 8) {
    throw std::invalid_argument("reals have 4 or 8 bytes, not " + std::to_string(layout.realBytes));
  }
}

void BudgetFileWriter::writePlainGrid(std::int32_t timeStep, std::int32_t stressPeriod,
                                      std::string_view label, std::span<const float> values) {
  writeGrid(timeStep, stressPeriod, label, 0, values);
}

void BudgetFileWriter::writePlainGrid(std::int32_t timeStep, std::int32_t stressPeriod,
                                      std::string_view label, std::span<const double> values) {
  writeGrid(timeStep, stressPeriod, label, 0, values);
}

void BudgetFileWriter::writeCompactGrid(std::int32_t timeStep, std::int32_t stressPeriod,
                                        std::string_view label, std::span<const float> values) {
  writeGrid(timeStep, stressPeriod, label, 1, values);
}

void BudgetFileWriter::writeCompactGrid(std::int32_t timeStep, std::int32_t stressPeriod,
                                        std::string_view label, std::span<const double> values) {
  writeGrid(timeStep, stressPeriod, label, 1, values);
}

void BudgetFileWriter::writeLayerOneGrid(std::int32_t timeStep, std::int32_t stressPeriod,
                                         std::string_view label, std::span<const float> values) {
  writeGrid(timeStep, stressPeriod, label, 4, values);
}

void BudgetFileWriter::writeLayerOneGrid(std::int32_t timeStep, std::int32_t stressPeriod,
                                         std::string_view label, std::span<const double> values) {
  writeGrid(timeStep, stressPeriod, label, 4, values);
}

void BudgetFileWriter::writeList(std::int32_t timeStep, std::int32_t stressPeriod,
                                 std::string_view label, std::span<const Entry> entries) {
  // With no names, writeEntries expects 0 + 1 values, so each entry must hold exactly one.
  writeEntries<float>(timeStep, stressPeriod, label, {}, entries, false);
}

void BudgetFileWriter::writeLayerIndicatorGrid(std::int32_t timeStep, std::int32_t stressPeriod,
                                               std::string_view label,
                                               std::span<const std::int32_t> layers,
                                               std::span<const float> values) {
  writeLayerIndicators(timeStep, stressPeriod, label, layers, values);
}

void BudgetFileWriter::writeLayerIndicatorGrid(std::int32_t timeStep, std::int32_t stressPeriod,
                                               std::string_view label,
                                               std::span<const std::int32_t> layers,
                                               std::span<const double> values) {
  writeLayerIndicators(timeStep, stressPeriod, label, layers, values);
}

void BudgetFileWriter::writeMultiValueList(std::int32_t timeStep, std::int32_t stressPeriod,
                                           std::string_view label,
                                           std::span<const std::string> valueNames,
                                           std::span<const Entry> entries) {
  writeEntries<float>(timeStep, stressPeriod, label, valueNames, entries, true);
}

template <typename Real>
void BudgetFileWriter::writeGrid(std::int32_t timeStep, std::int32_t stressPeriod,
                                 std::string_view label, std::int32_t storageForm,
                                 std::span<const Real> values) {
  // Form 4 covers a single layer: a grid of 3 columns, 2 rows and 4 layers needs 6 values here,
  // but 24 in the other forms.
  if (storageForm == 4) {
    requireCount(values.size(), cellsPerLayerOf(grid_), "values of a layer");
  } else {
    requireCount(values.size(), cellCountOf(grid_), "values of a full grid");
  }
  // appendHeader checks the label too, but by then beginPiece may have added its placeholder;
  // checking here keeps a refused label from leaving stray bytes.
  requireLabel(label);
  if (storageForm == 0) {
    writeHeader(timeStep, stressPeriod, label, grid_.layers);
  } else {
    // The sign tells the two kinds of record apart: 4 layers are written as 4 in form 0, and as -4
    // when a compact header follows.
    writeHeader(timeStep, stressPeriod, label, -grid_.layers);
    beginPiece();
    appendCompactHeader(storageForm);
    endPiece();
  }
  beginPiece();
  appendReals(values);
  endPiece();
}

template <typename Real>
void BudgetFileWriter::writeLayerIndicators(std::int32_t timeStep, std::int32_t stressPeriod,
                                            std::string_view label,
                                            std::span<const std::int32_t> layers,
                                            std::span<const Real> values) {
  // The indicators are written as given, so that tests can write ones outside the grid.
  requireCount(layers.size(), cellsPerLayerOf(grid_), "layer indicators");
  requireCount(values.size(), cellsPerLayerOf(grid_), "values of a layer");
  requireLabel(label);
  writeHeader(timeStep, stressPeriod, label, -grid_.layers);
  beginPiece();
  appendCompactHeader(3);
  endPiece();
  // Indicators and values are two separate pieces, so with record markers each array gets its own
  // pair of lengths.
  beginPiece();
  for (const std::int32_t layer : layers) appendInt(layer);
  endPiece();
  beginPiece();
  appendReals(values);
  endPiece();
}

template <typename Real>
void BudgetFileWriter::writeEntries(std::int32_t timeStep, std::int32_t stressPeriod,
                                    std::string_view label, std::span<const std::string> valueNames,
                                    std::span<const BasicEntry<Real>> entries, bool multiValue) {
  // The first value of an entry is the flow; each further one has a name.
  const std::size_t valuesPerEntry = valueNames.size() + 1;
  // The number of values per entry is also stored as a 4-byte integer in form 5.
  if (valuesPerEntry > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::invalid_argument("too many value names");
  }
  for (const std::string& name : valueNames) {
    if (name.size() > labelBytes) {
      throw std::invalid_argument("value name \"" + name + "\" is longer than 16 characters");
    }
  }
  requireEntryValues(entries, valuesPerEntry);
  // Taken before the header is appended, so that a list that is too long throws with bytes_
  // unchanged.
  const std::int32_t count = entryCountOf(entries);
  requireLabel(label);
  writeHeader(timeStep, stressPeriod, label, -grid_.layers);
  beginPiece();
  appendCompactHeader(multiValue ? 5 : 2);
  endPiece();
  if (multiValue) {
    beginPiece();
    // The stored number includes the flow: two names give 3.
    appendInt(static_cast<std::int32_t>(valuesPerEntry));
    endPiece();
    // Without names the piece is left out altogether; an empty one would still add two zero
    // markers in a marked file.
    if (!valueNames.empty()) {
      beginPiece();
      for (const std::string& name : valueNames) appendLabel(name);
      endPiece();
    }
  }
  beginPiece();
  appendInt(count);
  endPiece();
  // Each entry is a piece of its own: with one 4-byte real it is 8 bytes long, or 16 with its
  // markers.
  for (const BasicEntry<Real>& entry : entries) {
    beginPiece();
    appendInt(entry.cellNumber);
    appendReals(std::span<const Real>(entry.values));
    endPiece();
  }
}

// The double overloads in the header call this template from other source files, where its body is
// not visible; without this instantiation they would not link. The float version is instantiated
// by the calls above.
template void BudgetFileWriter::writeEntries<double>(std::int32_t, std::int32_t, std::string_view,
                                                     std::span<const std::string>,
                                                     std::span<const DoubleEntry>, bool);

void BudgetFileWriter::writeHeader(std::int32_t timeStep, std::int32_t stressPeriod,
                                   std::string_view label, std::int32_t layerCount) {
  beginPiece();
  appendHeader(timeStep, stressPeriod, label, grid_.columns, grid_.rows, layerCount);
  endPiece();
}

// The sizes come from the caller and not from grid_, so a raw header may disagree with the grid.
// It takes 4 + 4 + 16 + 3 * 4 = 36 bytes.
void BudgetFileWriter::appendHeader(std::int32_t timeStep, std::int32_t stressPeriod,
                                    std::string_view label, std::int32_t columns, std::int32_t rows,
                                    std::int32_t layerCount) {
  // Checked before the first append, so that a bad label does not leave half a header behind.
  requireLabel(label);
  appendInt(timeStep);
  appendInt(stressPeriod);
  appendLabel(label);
  appendInt(columns);
  appendInt(rows);
  appendInt(layerCount);
}

void BudgetFileWriter::appendCompactHeader(std::int32_t storageForm) {
  appendCompactHeader(storageForm, timeValues_[0], timeValues_[1], timeValues_[2]);
}

// Takes 16 bytes with 4-byte reals and 28 with 8-byte ones, as the form number stays a 4-byte
// integer.
void BudgetFileWriter::appendCompactHeader(std::int32_t storageForm, double time1, double time2,
                                           double time3) {
  appendInt(storageForm);
  appendReal(time1);
  appendReal(time2);
  appendReal(time3);
}

void BudgetFileWriter::appendInt(std::int32_t value) { appendNumberBytes(&value, sizeof value); }

void BudgetFileWriter::appendReal(double value) {
  if (layout_.realBytes == 8) {
    appendNumberBytes(&value, sizeof value);
  } else {
    const float single = static_cast<float>(value);
    appendNumberBytes(&single, sizeof single);
  }
}

void BudgetFileWriter::appendLabel(std::string_view label) {
  // Also keeps the subtraction below from wrapping around: "FLOW" gets 12 blanks, a label of 16
  // none.
  requireLabel(label);
  bytes_.append(label);
  bytes_.append(labelBytes - label.size(), ' ');
}

void BudgetFileWriter::appendBytes(std::string_view bytes) { bytes_.append(bytes); }

void BudgetFileWriter::save(const std::string& path) const {
  // Binary mode keeps the library from translating bytes that happen to equal a line feed; an
  // existing file is replaced.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) throw std::runtime_error("cannot create the budget file " + path);
  file.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
  // Closing flushes what the stream still buffers, so a write that fails only then is seen by the
  // check below.
  file.close();
  if (!file) throw std::runtime_error("cannot write the budget file " + path);
}

void BudgetFileWriter::beginPiece() {
  if (!layout_.recordMarkers) return;
  // An offset and not a pointer, because bytes_ may move as it grows.
  pieceStart_ = bytes_.size();
  appendInt(0);  // replaced by the length at the end of the piece
}

void BudgetFileWriter::endPiece() {
  if (!layout_.recordMarkers) return;
  // The opening marker is not counted: a header piece starting at offset 0 ends at 40, which gives
  // 40 - 0 - 4 = 36.
  const std::size_t length = bytes_.size() - pieceStart_ - sizeof(std::int32_t);
  if (length > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::invalid_argument("a marked piece holds at most 2147483647 bytes");
  }
  const std::size_t end = bytes_.size();
  appendInt(static_cast<std::int32_t>(length));
  // Copying the closing marker over the placeholder gives both the same bytes, already in the
  // layout's byte order.
  std::memcpy(bytes_.data() + pieceStart_, bytes_.data() + end, sizeof(std::int32_t));
}

template <typename Real>
void BudgetFileWriter::appendReals(std::span<const Real> values) {
  // Both conditions are needed: the size must match and no bytes may need reversing. Otherwise the
  // values go one by one through appendReal, which converts and orders them.
  if (layout_.realBytes == sizeof(Real) && !layout_.bigEndian) {
    // The common case, a grid in the machine's own layout: one copy.
    const std::size_t start = bytes_.size();
    bytes_.resize(start + values.size_bytes());
    // An empty span may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!values.empty()) std::memcpy(bytes_.data() + start, values.data(), values.size_bytes());
    return;
  }
  for (const Real value : values) appendReal(value);
}

// Takes at most 8 bytes, the size of the local buffer. Reversing that copy leaves the caller's
// value alone; in big-endian order the integer 1 becomes 00 00 00 01.
void BudgetFileWriter::appendNumberBytes(const void* value, std::size_t size) {
  char raw[sizeof(double)];
  std::memcpy(raw, value, size);
  if (layout_.bigEndian) std::reverse(raw, raw + size);
  bytes_.append(raw, size);
}

}  // namespace varnostelk
