// A record whose layer indicators or list entries cannot be used is refused where they are
// read: after the time-step bookkeeping, so the time step before it is reported first.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/conformance/whole_run_support.h"

namespace varnostelk::testing {
namespace {

using Writer = BudgetFileWriter;

TEST(RecordFailure, UnusableDataOfANewTimeStepFailsAfterThePreviousStepIsReported) {
  struct Case {
    const char* what;
    std::function<void(Writer&)> secondRecord;
  };
  // Three columns, two layers; the first record belongs to time step 1.
  const std::vector<Case> cases = {
      {"layer indicator 3 in a grid of 2 layers",
       [](Writer& budget) {
         budget.appendHeader(2, 1, storageLabel, 3, 1, -2);
         budget.appendCompactHeader(3);
         for (const std::int32_t layer : {1, 3, 2}) budget.appendInt(layer);
         for (int value = 0; value < 3; ++value) budget.appendReal(1.0f);
       }},
      {"list entry naming cell 7 of 6",
       [](Writer& budget) {
         budget.writeList(2, 1, wellsLabel, std::vector<Writer::Entry>{{1, {1.0f}}, {7, {1.0f}}});
       }},
  };
  for (const Case& c : cases) {
    Writer budget(Writer::Grid{3, 1, 2});
    budget.writeCompactGrid(1, 1, storageLabel, std::vector<float>{1, 0, 0, 0, 0, 0});
    c.secondRecord(budget);
    const RunResult result =
        runProgram(budget.bytes(), "2 1 3\nCONSTANT           1\nCONSTANT           1\n");

    EXPECT_EQ(result.status, 1) << c.what;
    EXPECT_EQ(pageHeadings(result.listing),
              std::vector<std::string>{
                  "     Flow Budget for Zone  1 at Time Step  1 of Stress Period  1"})
        << c.what;
    EXPECT_TRUE(
        result.listing.ends_with("               Percent Discrepancy =              200.00\r\n"))
        << c.what;
    EXPECT_EQ(result.console, "") << c.what;
    // One line, naming the unit, the file and a byte offset.
    EXPECT_EQ(result.errors.find('\n'), result.errors.size() - 1) << result.errors;
    EXPECT_NE(result.errors.find("unit 12, file M2.BUD, byte offset "), std::string::npos)
        << c.what << ": " << result.errors;
  }
}

}  // namespace
}  // namespace varnostelk::testing
