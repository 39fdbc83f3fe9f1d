/*
 * Sizes a record's data part by multiplying the cells or list entries its storage form covers by
 * the bytes each one takes.
 */
#include "budgetfile/budget_file_format.h"

namespace varnostelk {

FileExtent dataPartBytes(StorageForm form, const GridCounts& grid, std::size_t realBytes,
                         std::int64_t valuesPerEntry, std::int64_t listEntryCount) {
  using budgetFileFormat::integerBytes;
  // A negative count becomes 0 here; cast directly to the unsigned type it would turn into an
  // enormous size.
  const auto count = [](std::int64_t n) { return n > 0 ? static_cast<FileExtent>(n) : 0; };
  const FileExtent cellsPerLayer = count(grid.columns) * count(grid.rows);
  const FileExtent cellCount = cellsPerLayer * count(grid.layers);
  switch (form) {
    case StorageForm::fullGrid:
    case StorageForm::compactGrid:
      return cellCount * realBytes;
    case StorageForm::layerIndicators:
      return cellsPerLayer * (integerBytes + realBytes);
    case StorageForm::layerOne:
      return cellsPerLayer * realBytes;
    case StorageForm::list:
      return count(listEntryCount) * (integerBytes + realBytes);
    case StorageForm::multiValueList:
      // With 3 values of 8 bytes an entry takes 4 + 24 = 28 bytes; the value names are not
      // counted.
      return count(listEntryCount) * (integerBytes + count(valuesPerEntry) * realBytes);
  }
  return 0;
}

}  // namespace varnostelk
