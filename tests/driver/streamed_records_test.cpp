// Records larger than what the source holds at once are accumulated while they are read; what a run
// reports and how it fails stays as if each record were read whole first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/run_test_support.h"

namespace varnostelk::testing {
namespace {

using Writer = BudgetFileWriter;

// 400 x 250 x 1 cells: a grid record of 400,000 bytes spans two buffers. Columns 1 to 200
// are zone 1, the rest zone 2.
const Writer::Grid wideGrid{400, 250, 1};
const std::size_t cells = 100000;

std::string wideZoneFile() {
  std::string text = "1 250 400\nINTERNAL                                        -1\n";
  for (int row = 0; row < 250; ++row) text += "200*1 200*2\n";
  return text;
}

std::vector<float> ones() { return std::vector<float>(cells, 1.0f); }

TEST(StreamedRecords, AFaceFlowRecordCutShortInsideItsDataFailsAtItsStart) {
  Writer budget(wideGrid);
  budget.writeCompactGrid(1, 1, "         STORAGE", ones());
  budget.writeCompactGrid(2, 1, "         STORAGE", ones());
  const std::size_t faceRecord = budget.bytes().size();
  budget.writeCompactGrid(2, 1, "FLOW RIGHT FACE ", ones());
  // Cut beyond the first buffer of the record's data.
  const std::string bytes = budget.bytes().substr(0, faceRecord + 52 + 300001);
  const RunResult result = runProgram(bytes, wideZoneFile());
  EXPECT_EQ(result.status, 1);
  // Time step 1 is reported; time step 2, whose record is cut short, is not.
  EXPECT_EQ(positionsOf(result.listing, "Flow Budget for Zone  1 at Time Step  1").size(), 1u);
  EXPECT_TRUE(positionsOf(result.listing, "at Time Step  2").empty());
  EXPECT_NE(result.errors.find("the budget file ends inside the data of record \"FLOW RIGHT FACE "
                               "\" (time step 2, stress period 1): 300001 of 400000 bytes present"),
            std::string::npos)
      << result.errors;
  EXPECT_NE(result.errors.find("byte offset " + std::to_string(faceRecord + 52)), std::string::npos)
      << result.errors;
}

// The slot count is checked once the record's data part is read: a 51st record that is also
// cut short reports the cut.
TEST(StreamedRecords, AFiftyFirstRecordCutShortReportsTheCut) {
  Writer budget(wideGrid);
  for (int term = 1; term <= 51; ++term) budget.writeCompactGrid(1, 1, "         STORAGE", ones());
  std::string bytes = budget.bytes();
  bytes.resize(bytes.size() - 10);
  const RunResult result = runProgram(bytes, wideZoneFile());
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.errors.find("the budget file ends inside the data"), std::string::npos)
      << result.errors;
  EXPECT_EQ(result.errors.find("more than 50 budget terms"), std::string::npos) << result.errors;
}

TEST(StreamedRecords, ExchangesAcrossTheZoneBoundaryOfAWideGrid) {
  Writer budget(wideGrid);
  std::vector<float> right(cells, 0.0f);
  // Every face at the boundary between columns 200 and 201 carries 0.25 from zone 1 into
  // zone 2; faces inside a zone carry other flows that count nowhere.
  for (std::size_t row = 0; row < 250; ++row) {
    for (std::size_t column = 0; column < 400; ++column) {
      right[row * 400 + column] = column == 199 ? 0.25f : 3.0f;
    }
  }
  budget.writeCompactGrid(1, 1, "FLOW RIGHT FACE ", right);
  const RunResult result = runProgram(budget.bytes(), wideZoneFile());
  EXPECT_EQ(result.status, 0) << result.errors;
  // 250 faces of 0.25: 62.5 out of zone 1 into zone 2, and nothing the other way.
  EXPECT_EQ(positionsOf(result.listing, "Zone  1 to  2 =    62.500    \r\n").size(), 2u);
  EXPECT_EQ(positionsOf(result.listing, "Zone  2 to  1 =    0.0000    \r\n").size(), 2u);
}

}  // namespace
}  // namespace varnostelk::testing
