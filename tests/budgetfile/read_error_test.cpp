// A budget file on a disk that fails to read at one position: everything before it is read as
// from a sound file, and the failure is reported where the data is needed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "bad_block_read.h"
#include "budgetfile/byte_source.h"
#include "common/limits.h"
#include "common/run_failure.h"
#include "reader_test_support.h"
#include "tools/budget_writer/budget_file_writer.h"

namespace varnostelk::testing {
namespace {

class BudgetFileReadError : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove(path_); }

  // The bytes of `budget` in a file, opened to fail at `failingOffset`.
  std::unique_ptr<ByteSource> open(const BudgetFileWriter& budget, std::uint64_t failingOffset) {
    std::ofstream(path_, std::ios::binary) << budget.bytes();
    return openFileByteSource(path_, budgetFileUnit, badBlockAt(failingOffset));
  }

  std::string path_ = ::testing::TempDir() + std::to_string(::getpid()) + "-read-error.bud";
};

std::vector<float> ramp(std::size_t count) {
  std::vector<float> values(count);
  std::iota(values.begin(), values.end(), 1.0f);
  return values;
}

TEST_F(BudgetFileReadError, RecordsBeforeTheFailingPositionAreReadWhole) {
  // Small records, all inside the reader's first buffer, and grids larger than the buffer.
  for (const std::int32_t columns : {3, 1000}) {
    SCOPED_TRACE(columns);
    const GridSize grid = gridOf(columns, 1000, 1);
    const std::vector<float> values = ramp(static_cast<std::size_t>(grid.cellCount));
    BudgetFileWriter budget(BudgetFileWriter::Grid{columns, 1000, 1});
    budget.writeCompactGrid(1, 1, "         STORAGE", values);
    budget.writeCompactGrid(1, 1, "           WELLS", values);
    const std::uint64_t thirdRecord = budget.bytes().size();
    // Layer indicators and values are read whole, large ones straight into place.
    const std::vector<std::int32_t> layers(values.size(), 1);
    budget.writeLayerIndicatorGrid(2, 1, "        RECHARGE", layers, values);
    // Halfway through its values, off the boundary of a value.
    const std::uint64_t failingOffset = thirdRecord + 36 + 16 + 6 * values.size() + 2;

    auto source = open(budget, failingOffset);
    BudgetReader reader(*source);
    reader.setGrid(grid);
    RecordForm form;
    for (int record = 1; record <= 3; ++record) {
      SCOPED_TRACE(record);
      const auto header = reader.readRecordHeader();
      ASSERT_TRUE(header.has_value());
      reader.readRecordForm(*header, form);
      if (record < 3) {
        EXPECT_EQ(readGrid(reader, grid, form.storageForm), values);
      }
    }
    const std::string message = "cannot read the budget file: Input/output error (unit 12, file " +
                                path_ + ", byte offset " + std::to_string(failingOffset) + ")";
    try {
      readGrid(reader, grid, form.storageForm);
      ADD_FAILURE() << "no failure";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.what(), message);
    }
  }
}

TEST_F(BudgetFileReadError, AFailureAtTheFirstByteIsReportedThere) {
  BudgetFileWriter budget(BudgetFileWriter::Grid{3, 1, 1});
  budget.writeCompactGrid(1, 1, "         STORAGE", std::vector<float>{1, 2, 3});
  auto source = open(budget, 0);
  BudgetReader reader(*source);
  try {
    reader.readRecordHeader();
    ADD_FAILURE() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.what(), "cannot read the budget file: Input/output error (unit 12, file " +
                                  path_ + ", byte offset 0)");
  }
}

}  // namespace
}  // namespace varnostelk::testing
