/*
 * Drives a BudgetReader through whole records and collects what it yields, so that tests can
 * compare complete results. For every record the header is read first, then the form, then the
 * grid values or list entries that the form calls for; each step takes up where the reader's last
 * one stopped. Grid pieces are checked with non-fatal expectations while they are assembled, so a
 * bad piece marks the test failed but still returns a vector. The printing functions at the end
 * give readable values in failure messages.
 */
#include "reader_test_support.h"

#include <algorithm>
#include <ostream>

#include "budgetfile/byte_source.h"
#include "common/run_failure.h"

namespace varnostelk::testing {

// The products are taken in 32-bit arithmetic, so the cell count must fit: 1000 x 1000 x 1 gives
// 1000000.
GridSize gridOf(std::int32_t columns, std::int32_t rows, std::int32_t layers) {
  return GridSize{columns, rows, layers, columns * rows, columns * rows * layers};
}

std::vector<float> readGrid(BudgetReader& reader, const GridSize& grid, std::int32_t storageForm) {
  const auto cellCount = static_cast<std::size_t>(grid.cellCount);
  reader.startGridValues(storageForm);
  std::vector<float> cellValues;
  GridChunk<float> chunk;
  std::size_t covered = 0;
  while (reader.nextGridChunk(chunk)) {
    // Sized at the first piece only, so a form that gives no pieces returns an empty vector, not a
    // grid of zeros.
    cellValues.resize(cellCount, 0.0f);
    EXPECT_GE(chunk.firstCell, covered) << "pieces overlap or go back";
    EXPECT_FALSE(chunk.values.empty());
    EXPECT_LE(chunk.firstCell + chunk.values.size(), cellCount) << "a piece beyond the grid";
    // Leave before the copy, which would write past the end of the vector.
    if (chunk.firstCell + chunk.values.size() > cellCount) break;
    std::copy(chunk.values.begin(), chunk.values.end(), cellValues.begin() + chunk.firstCell);
    covered = chunk.firstCell + chunk.values.size();
  }
  // Asking again after the end must still give nothing.
  EXPECT_FALSE(reader.nextGridChunk(chunk)) << "pieces after the last";
  return cellValues;
}

std::vector<ReadRecord> readAllRecords(BudgetReader& reader, const GridSize& grid,
                                       ListReading lists) {
  std::vector<ReadRecord> records;
  RecordForm form;
  while (const auto header = reader.readRecordHeader()) {
    ReadRecord record;
    record.header = *header;
    reader.readRecordForm(*header, form);
    record.form = form;
    if (!isListForm(form.storageForm)) {
      record.cellValues = readGrid(reader, grid, form.storageForm);
    } else if (lists == ListReading::entryByEntry) {
      for (std::int32_t i = 0; i < form.listEntryCount; ++i) {
        record.entries.push_back(reader.readListEntry(form.valuesPerEntry));
      }
    } else {
      reader.skipListEntries(form.listEntryCount, form.valuesPerEntry);
    }
    // Taken once the values or entries are consumed, so it is where the next header should start.
    record.endOffset = reader.offset();
    records.push_back(std::move(record));
  }
  return records;
}

std::vector<ReadRecord> readAllRecords(const std::string& bytes, const GridSize& grid,
                                       ListReading lists) {
  auto source = makeMemoryByteSource(bytes, testFileName);
  BudgetReader reader(*source);
  reader.setGrid(grid);
  return readAllRecords(reader, grid, lists);
}

::testing::AssertionResult failsAt(const std::function<void()>& action, std::uint64_t byteOffset,
                                   const std::string& fragment) {
  try {
    action();
  } catch (const RunFailure& failure) {
    const std::string message = failure.what();
    // The closing parenthesis keeps offset 52 from matching 520. Exceptions other than RunFailure
    // pass through to the test.
    const std::string place = "(unit 12, file " + std::string(testFileName) + ", byte offset " +
                              std::to_string(byteOffset) + ")";
    if (message.find(place) == std::string::npos || message.find(fragment) == std::string::npos) {
      return ::testing::AssertionFailure()
             << "message \"" << message << "\" lacks \"" << place << "\" or \"" << fragment << "\"";
    }
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "no RunFailure thrown";
}

}  // namespace varnostelk::testing

namespace varnostelk {

// GoogleTest finds these by argument-dependent lookup, so they must stay in the namespace of the
// types they print.
void PrintTo(const ListEntry& entry, std::ostream* out) {
  *out << "{cell " << entry.cellNumber << ", " << entry.value << "}";
}

void PrintTo(const RecordForm& form, std::ostream* out) {
  *out << "{form " << form.storageForm << ", " << form.valuesPerEntry << " values per entry, "
       << form.listEntryCount << " entries";
  if (form.totalTime) *out << ", total time " << form.totalTime->value;
  *out << "}";
}

void PrintTo(const BudgetRecordHeader& header, std::ostream* out) {
  *out << "{step " << header.timeStep << ", period " << header.stressPeriod << ", \""
       << labelText(header.termLabel) << "\", " << header.columnCount << " x " << header.rowCount
       << " x " << header.layerCount << "}";
}

}  // namespace varnostelk
