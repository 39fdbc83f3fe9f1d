#include "reader_test_support.h"

#include <algorithm>
#include <ostream>

#include "common/run_failure.h"
#include "budgetfile/byte_source.h"

namespace varnostelk::testing {

namespace {

constexpr float guardValue = -7777.0f;
constexpr std::int32_t guardIndicator = -7777;
constexpr std::size_t guardCount = 8;

}  // namespace

GridSize gridOf(std::int32_t columns, std::int32_t rows, std::int32_t layers) {
  return GridSize{columns, rows, layers, columns * rows, columns * rows * layers};
}

std::vector<ReadRecord> readAllRecords(BudgetReader& reader, const GridSize& grid,
                                       ListReading lists) {
  const auto cellCount = static_cast<std::size_t>(grid.cellCount);
  const auto cellsPerLayer = static_cast<std::size_t>(grid.cellsPerLayer);
  std::vector<float> cellValues(cellCount + guardCount, guardValue);
  std::vector<std::int32_t> layerIndicators(cellsPerLayer + guardCount, guardIndicator);
  std::vector<ReadRecord> records;
  RecordForm form;
  while (const auto header = reader.readRecordHeader()) {
    ReadRecord record;
    record.header = *header;
    reader.readRecordForm(*header, form);
    record.form = form;
    reader.readGridValues(form.storageForm, cellValues, layerIndicators);
    if (!isListForm(form.storageForm)) {
      record.cellValues.assign(cellValues.begin(), cellValues.begin() + cellCount);
    } else if (lists == ListReading::entryByEntry) {
      for (std::int32_t i = 0; i < form.listEntryCount; ++i) {
        record.entries.push_back(reader.readListEntry(form.valuesPerEntry));
      }
    } else {
      reader.skipListEntries(form.listEntryCount, form.valuesPerEntry);
    }
    const bool guardsKept =
        std::all_of(cellValues.begin() + cellCount, cellValues.end(),
                    [](float v) { return v == guardValue; }) &&
        std::all_of(layerIndicators.begin() + cellsPerLayer, layerIndicators.end(),
                    [](std::int32_t v) { return v == guardIndicator; });
    EXPECT_TRUE(guardsKept) << "a value was written past the grid";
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

void PrintTo(const ListEntry& entry, std::ostream* out) {
  *out << "{cell " << entry.cellNumber << ", " << entry.value << "}";
}

void PrintTo(const RecordForm& form, std::ostream* out) {
  *out << "{form " << form.storageForm << ", " << form.valuesPerEntry << " values per entry, "
       << form.listEntryCount << " entries}";
}

void PrintTo(const BudgetRecordHeader& header, std::ostream* out) {
  *out << "{step " << header.timeStep << ", period " << header.stressPeriod << ", \""
       << labelText(header.termLabel) << "\", " << header.columnCount << " x " << header.rowCount
       << " x " << header.layerCount << "}";
}

}  // namespace varnostelk
