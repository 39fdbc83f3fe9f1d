// Whole runs on budget files of layouts the program does not read: written with record-length
// markers or in big-endian byte order. Each fails at once, before the grid line, with one
// message that says what the file looks like, at byte offset 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "damaged_run_support.h"

namespace varnostelk::testing {
namespace {

using Writer = BudgetFileWriter;

std::string budgetFileIn(Writer::Layout layout) {
  Writer w({3, 2, 2}, layout);
  const std::vector<float> values{1.5f, -2.0f, 0.0f,  4.0f,  -0.5f, 3.0f,
                                  2.0f, 0.0f,  -1.0f, 0.25f, 5.0f,  -3.0f};
  w.writeCompactGrid(1, 1, "         STORAGE", values);
  w.writeList(1, 1, "           WELLS", std::vector<Writer::Entry>{{2, {-4.0f}}, {9, {1.0f}}});
  w.writePlainGrid(2, 1, "         STORAGE", values);
  return w.bytes();
}

TEST(ForeignLayout, IsNamedAtOffsetZeroBeforeTheGridLine) {
  const std::string reads =
      "; this program reads budget files without record markers, in little-endian byte order, "
      "with 4-byte or 8-byte reals (unit 12, file M2.BUD, byte offset 0)";
  const std::string markers = "with record-length markers (4 bytes before and after every record)";
  const struct {
    Writer::Layout layout;
    std::string looks;
  } cases[] = {
      {{.recordMarkers = true}, markers},
      {{.realBytes = 8, .recordMarkers = true}, markers},
      {{.bigEndian = true, .recordMarkers = true}, markers + ", in big-endian byte order"},
      {{.bigEndian = true}, "in big-endian byte order (with 4-byte reals)"},
      {{.realBytes = 8, .bigEndian = true}, "in big-endian byte order (with 8-byte reals)"},
  };
  for (const auto& c : cases) {
    const RunResult result =
        runProgram(budgetFileIn(c.layout), "2 2 3\nCONSTANT           1\nCONSTANT           2\n");
    EXPECT_TRUE(failsWith(result, "the file looks like a budget file written " + c.looks + reads))
        << c.looks;
    EXPECT_EQ(result.listing,
              bannerLines() + fileNameLines(" The cell-by-cell budget file is:", "M2.BUD"))
        << c.looks;
  }
}

}  // namespace
}  // namespace varnostelk::testing
