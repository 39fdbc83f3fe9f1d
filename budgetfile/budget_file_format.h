#pragma once

#include <cstddef>
#include <cstdint>

namespace varnostelk {

// The byte layout of the budget file: every record is the concatenation of its fields, with no
// markers, padding or alignment; integers have 4 bytes, labels 16, reals 4 or 8 (one size for
// the whole file); numbers are little-endian.
namespace budgetFileFormat {

inline constexpr std::size_t integerBytes = 4;
inline constexpr std::size_t labelBytes = 16;

// The header that opens every record.
inline constexpr std::size_t headerBytes = 36;
inline constexpr std::size_t timeStepOffset = 0;
inline constexpr std::size_t stressPeriodOffset = 4;
inline constexpr std::size_t termLabelOffset = 8;
inline constexpr std::size_t columnCountOffset = 24;
inline constexpr std::size_t rowCountOffset = 28;
inline constexpr std::size_t layerCountOffset = 32;

// The compact header that follows a header with a negative layer count: the storage form, then
// three time values of the model (the last its total simulation time).
inline constexpr std::size_t timeValueCount = 3;
inline constexpr std::size_t storageFormOffset = 0;
inline constexpr std::size_t timeValueOffset(std::size_t index, std::size_t realBytes) {
  return integerBytes + index * realBytes;
}
inline constexpr std::size_t compactHeaderBytes(std::size_t realBytes) {
  return timeValueOffset(timeValueCount, realBytes);
}
// Form 5 names every value of an entry after the first in 16 bytes.
inline constexpr std::size_t valueNameBytes = labelBytes;

// The newer layout: every record has the compact header, with 8-byte reals. Form 1 holds the
// values; form 6 is a list that names its owners first (the model and the package of the
// record, then those of the other side), then the values per entry, the name of every value
// after the first, the entry count, and entries of two integers (the cell, then a second
// number) and their values.
namespace newer {
inline constexpr std::size_t realBytes = 8;
inline constexpr std::int32_t valuesForm = 1;
inline constexpr std::int32_t listForm = 6;
inline constexpr std::size_t compactHeaderBytes = budgetFileFormat::compactHeaderBytes(realBytes);
inline constexpr std::size_t ownerNameCount = 4;
inline constexpr std::size_t ownerNameBytes = labelBytes;
inline constexpr std::size_t entryNumberBytes = 2 * integerBytes;
// Wide enough for any count of 32 bits.
inline constexpr std::uint64_t entryBytes(std::int32_t valuesPerEntry) {
  return entryNumberBytes + realBytes * static_cast<std::uint64_t>(valuesPerEntry);
}
}  // namespace newer

}  // namespace budgetFileFormat

// How a record's data part is stored, as the compact header names it. A record without a
// compact header has a full grid.
enum class StorageForm : std::int32_t {
  fullGrid = 0,         // no compact header: the value of every cell
  compactGrid = 1,      // the value of every cell
  list = 2,             // entries of a cell number and one value
  layerIndicators = 3,  // for every row-column position a layer number, then the values
  layerOne = 4,         // the values of layer 1
  multiValueList = 5,   // entries of a cell number and valuesPerEntry values, names before them
};

// Whether a stored storage form is one the format knows (0..5); the reader refuses others.
inline constexpr bool isStorageForm(std::int32_t storageForm) {
  return storageForm >= 0 && storageForm <= 5;
}
inline constexpr bool isListForm(std::int32_t storageForm) {
  return storageForm == static_cast<std::int32_t>(StorageForm::list) ||
         storageForm == static_cast<std::int32_t>(StorageForm::multiValueList);
}
// Forms 0, 1, 3 and 4: the record gives a value for cells of the grid.
inline constexpr bool isGridForm(std::int32_t storageForm) {
  return isStorageForm(storageForm) && !isListForm(storageForm);
}

// Sizes of a record's data part, which come from the grid of the run (the first record's),
// never from the record's own counts. Wide enough for any counts of 32 bits.
using FileExtent = unsigned __int128;
struct GridCounts {
  std::int64_t columns = 0;
  std::int64_t rows = 0;
  std::int64_t layers = 0;
};
// The bytes of the data part of a record of `form` (0..5), with reals of `realBytes` bytes.
FileExtent dataPartBytes(StorageForm form, const GridCounts& grid, std::size_t realBytes,
                         std::int64_t valuesPerEntry, std::int64_t listEntryCount);

}  // namespace varnostelk
