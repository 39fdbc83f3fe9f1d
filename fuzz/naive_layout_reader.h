#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "listing/edit_layout.h"

namespace varnostelk::fuzz {

// What reading rows by a layout gives, as the naive reader works it out.
struct NaiveRowRead {
  std::vector<std::vector<std::int32_t>> rows;  // the values of every row read whole
  std::int64_t linesTaken = 0;
  bool failed = false;  // a field that is no integer, the end of the file, a layout that cannot
                        // read the values
};

// Reads `rowCount` rows of `columns` values from `lines` by `layout` the slow and obvious way:
// every item of the layout, every repeat of it, one after the other. This is the meaning the
// row-layout reader must keep while it works out huge repeat counts and moves at once. Gives
// nothing when the layout takes more than `stepLimit` steps.
std::optional<NaiveRowRead> readRowsNaively(const EditLayout& layout,
                                            const std::vector<std::string>& lines,
                                            std::int64_t columns, std::int64_t rowCount,
                                            std::int64_t stepLimit);

}  // namespace varnostelk::fuzz
