#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "budgetfile/budget_reader.h"
#include "budgetfile/budget_record.h"
#include "common/grid_size.h"

namespace varnostelk::testing {

inline constexpr char testFileName[] = "test.bud";

GridSize gridOf(std::int32_t columns, std::int32_t rows, std::int32_t layers);

enum class ListReading { entryByEntry, skipped };

// One record as the run sees it after reading it whole.
struct ReadRecord {
  BudgetRecordHeader header;
  RecordForm form;
  std::vector<float> cellValues;   // the grid its pieces give, grid forms only
  std::vector<ListEntry> entries;  // list forms read entry by entry only
  std::uint64_t endOffset = 0;
};

// The value of every cell of a grid-form record, from its pieces (0 where none covers a cell),
// checking that the pieces lie in the grid in cell order; nothing for other forms.
std::vector<float> readGrid(BudgetReader& reader, const GridSize& grid, std::int32_t storageForm);

// Reads every record in the order the run does: header, form, grid values, then the entries
// one by one or skipped.
std::vector<ReadRecord> readAllRecords(BudgetReader& reader, const GridSize& grid,
                                       ListReading lists = ListReading::entryByEntry);
std::vector<ReadRecord> readAllRecords(const std::string& bytes, const GridSize& grid,
                                       ListReading lists = ListReading::entryByEntry);

// Runs `action` and checks that it throws the budget file's RunFailure at `byteOffset` with a
// message containing `fragment`.
::testing::AssertionResult failsAt(const std::function<void()>& action, std::uint64_t byteOffset,
                                   const std::string& fragment);

}  // namespace varnostelk::testing

namespace varnostelk {
void PrintTo(const ListEntry& entry, std::ostream* out);
void PrintTo(const RecordForm& form, std::ostream* out);
void PrintTo(const BudgetRecordHeader& header, std::ostream* out);
}  // namespace varnostelk
