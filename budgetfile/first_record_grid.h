#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "budgetfile/budget_record.h"
#include "common/grid_size.h"

namespace varnostelk {

// The grid the first record's header gives, as the listing's grid line shows it: its layers
// are the magnitude of the layer count (a negative count only announces a compact header).
struct FirstRecordSizes {
  std::int64_t columns = 0;
  std::int64_t rows = 0;
  std::int64_t layers = 0;

  // "400 columns, 500 rows and 30 layers"
  std::string text() const;
};
FirstRecordSizes sizesOfFirstRecord(const BudgetRecordHeader& first);

// The grid of the run, checked: at least one column, row and layer, and no more than
// `cellLimit` cells (the capacity of the run's tables). Throws RunFailure naming unit 12, the
// file and the offset of the column count otherwise.
GridSize gridOfFirstRecord(const BudgetRecordHeader& first, std::int32_t cellLimit,
                           std::string_view fileName);

}  // namespace varnostelk
